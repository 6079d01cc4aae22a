#include "Application.h"

#include "MainWindow.h"
#include "platform/Settings.h"
#include "texts/Edition.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

namespace {
QString withSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}
} // namespace

QString Application::findProgramFolder(const QString& executableFolder) {
    const QFileInfo folder(executableFolder);
    if (!executableFolder.isEmpty() && folder.isDir() && folder.isWritable())
        return withSlash(folder.absoluteFilePath());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Without a data folder the data folders are relative to the current one.
    if (data.isEmpty() || !QDir().mkpath(data)) return {};
    return withSlash(data);
}

int Application::run(int argc, char** argv, const Edition& chosen) {
    QApplication app(argc, argv);
    // One name for both editions: they share the settings and the data folder.
    QApplication::setApplicationName(QStringLiteral("velaconf"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velaconf/velaconf.png")));
    QApplication::setDesktopFileName(chosen.language == Edition::Language::czech
                                         ? QStringLiteral("velaconf")
                                         : QStringLiteral("velaconf-en"));
    WindowSetup setup;
    setup.edition = &chosen;
    setup.settings = AppSettings::load();
    setup.programFolder = findProgramFolder(QApplication::applicationDirPath());
    MainWindow window(setup);
    window.exec();
    return 0;
}
