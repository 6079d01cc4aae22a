// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortList.h"

#include "platform/DeviceHolders.h"
#include "platform/PortProblem.h"
#include "platform/PortSurvey.h"
#include "texts/PortEntryText.h"
#include "texts/PortProblemText.h"
#include "texts/ToolTexts.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace PortList {

// Builds the port map as rows under fixed field names, then, for a person, puts the same rows into
// the words of an edition. A port's state is the first that fits: absent without a device, denied
// or failed when access() refuses the node, busy when a holder is found, else free. Translation
// comes last and works on a finished table, so code that compares states has to use the one with
// the plain names.
FieldTable table(const AppSettings& settings, const Edition& words) {
    FieldTable table({QStringLiteral("port"), QStringLiteral("path"), QStringLiteral("state"),
                      QStringLiteral("device"), QStringLiteral("reason")});
    const QList<PortEntry> entries =
        portEntries(words, settings, PortSurvey::now(), DeviceFolders{});
    // The index is the port number less one and also picks the override, so entries must keep port
    // order: index 0 is com1.
    for (int index = 0; index < AppSettings::portCount && index < entries.size(); ++index) {
        const PortEntry& entry = entries[index];
        const bool mapped = !settings.portOverrides[static_cast<std::size_t>(index)].isEmpty();
        // A port without a device is worth a row only when it was mapped by hand.
        if (entry.path.isEmpty() || (!entry.identity.present() && !mapped)) continue;
        QString state = QStringLiteral("free");
        QString reason;
        if (!entry.identity.present()) {
            state = QStringLiteral("absent");
        } else if (::access(QFile::encodeName(entry.identity.node).constData(), R_OK | W_OK) != 0) {
            state = errno == EACCES ? QStringLiteral("denied") : QStringLiteral("failed");
            reason = portProblemText(words, PortProblem::diagnose(entry.path, errno));
        } else if (!DeviceHolders::locking(entry.identity.node).isEmpty()) {
            state = QStringLiteral("busy");
            // No call has failed here, so EBUSY is handed in to get the text of a port in use.
            reason = portProblemText(words, PortProblem::diagnose(entry.path, EBUSY));
        }
        table.add({QStringLiteral("com%1").arg(index + 1),
                   entry.identity.present() ? entry.identity.node : entry.path, state,
                   identityText(words, entry.identity), reason});
    }
    return table;
}

// Makes a new table and leaves the given one as it is. The "answer" head is known here although
// table() does not make that column, so a table extended by it can be shown too.
FieldTable shown(const FieldTable& ports, const Edition& words) {
    static const struct {
        const char* key;
        ToolText text;
    } columns[] =
        {
            {"port", ToolText::cliColumnPort},     {"path", ToolText::cliColumnPath},
            {"state", ToolText::cliColumnState},   {"device", ToolText::cliColumnDevice},
            {"reason", ToolText::cliColumnReason}, {"answer", ToolText::cliColumnAnswer},
        },
      states[] = {
          {"free", ToolText::cliPortFree},     {"absent", ToolText::cliPortAbsent},
          {"denied", ToolText::cliPortDenied}, {"failed", ToolText::cliPortFailed},
          {"busy", ToolText::cliPortBusy},
      };
    // A key missing from the list comes back unchanged, so a new column or state shows its plain
    // name until it gets a text.
    const auto word = [&words](const auto& list, const QString& key) {
        for (const auto& entry : list)
            if (key == QLatin1String(entry.key)) return toolText(words, entry.text);
        return key;
    };
    QStringList names;
    for (const QString& name : ports.names())
        names << word(columns, name);
    FieldTable table(names);
    const qsizetype state = ports.names().indexOf(QStringLiteral("state"));
    for (QStringList row : ports.rows()) {
        if (state >= 0 && state < row.size()) row[state] = word(states, row[state]);
        table.add(std::move(row));
    }
    return table;
}

} // namespace PortList
