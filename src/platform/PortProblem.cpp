// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PortProblem.h"

#include "platform/DeviceHolders.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>

namespace {
// The name of the group that owns path (numeric when the group has no name).
bool owningGroup(const QString& path, QString& name, bool& isRoot) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) return false;
    isRoot = info.st_gid == 0;
    group entry{};
    group* found = nullptr;
    std::array<char, 4096> buffer{};
    if (getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        name = QString::fromLocal8Bit(found->gr_name);
    else
        name = QString::number(info.st_gid);
    return true;
}
} // namespace

PortProblem PortProblem::diagnose(const QString& path, int error) {
    PortProblem problem;
    problem.error = error;
    problem.systemMessage = qt_error_string(error);
    const QString node = QFileInfo(path).canonicalFilePath();
    problem.device = node.isEmpty() ? path : node;
    if (error == EACCES && owningGroup(problem.device, problem.group, problem.rootOnly)) {
        problem.kind = Kind::accessDenied;
    } else if (error == EBUSY) {
        problem.kind = Kind::inUse;
        // The lock names the one process that keeps the port; without one,
        // the port is marked for exclusive use by whoever has it open.
        problem.holders = DeviceHolders::locking(problem.device);
        if (problem.holders.isEmpty()) problem.holders = DeviceHolders::of(problem.device);
        if (problem.holders.isEmpty()) problem.likely = DeviceHolders::usualSuspectsRunning();
    }
    return problem;
}
