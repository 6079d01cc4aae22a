// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/PortEntryText.h"

#include "platform/PortSurvey.h"
#include "platform/Settings.h"
#include "texts/ToolTexts.h"

namespace {
// Turns what the system reports about a serial device into the words shown for it. portEntries()
// walks the port map, has the survey identify each path and hands path and identity to
// portEntryText(), which joins port name, path and device with this separator. The device part
// comes from identityText(), which names USB adapters through adapterText() and gives most other
// kinds a translated word through kindText(). identityDetails() is the longer form of the same
// identity and falls back on identityText() when the device tells nothing.
const QString separator = QStringLiteral(" — ");

// An adapter's name: its product, else its maker, else its USB ids, with the
// serial number that tells two alike adapters apart.
QString adapterText(const PortIdentity& identity) {
    // The fallbacks run from the most to the least telling name. With an empty description and
    // manufacturer the result is "USB " and the ids.
    QString name = identity.description;
    if (name.isEmpty()) name = identity.manufacturer;
    if (name.isEmpty()) name = QStringLiteral("USB ") + identity.usbIds();
    // Without this return an adapter that has no serial number would end in an empty pair of
    // brackets.
    if (identity.serialNumber.isEmpty()) return name;
    return name + QStringLiteral(" (") + identity.serialNumber + QLatin1Char(')');
}

// Maps a kind to its text. The switch has no default, so a compiler that checks enumerations can
// point out a kind added later without a case.
ToolText kindText(PortIdentity::Kind kind) {
    switch (kind) {
    case PortIdentity::Kind::pseudoTerminal:
        return ToolText::portPseudoTerminal;
    case PortIdentity::Kind::onBoard:
        return ToolText::portOnBoard;
    case PortIdentity::Kind::onBoardNoUart:
        return ToolText::portOnBoardNoUart;
    case PortIdentity::Kind::serialDevice:
        return ToolText::portSerialDevice;
    case PortIdentity::Kind::unknownDevice:
        return ToolText::portUnknownDevice;
    // Both leave the switch for the return below. identityText() answers for a USB adapter before
    // it calls this, so from there the fallback serves absent devices.
    case PortIdentity::Kind::absent:
    case PortIdentity::Kind::usbAdapter:
        break;
    }
    // Also the answer for a value outside the enumeration, so that the function returns a text on
    // every path.
    return ToolText::portAbsent;
}
} // namespace

QString identityText(const Edition& chosen, const PortIdentity& identity) {
    // Must come before the call of kindText(), which has no word for a USB adapter and would call
    // it absent.
    if (identity.kind == PortIdentity::Kind::usbAdapter) return adapterText(identity);
    // A serial port other than a USB one may still report a product (a
    // Bluetooth link, a USB gadget).
    if (identity.kind == PortIdentity::Kind::serialDevice && !identity.description.isEmpty())
        return identity.description;
    // A serial device without a description ends here too and gets the general word for its kind.
    return toolText(chosen, kindText(identity.kind));
}

QString identityDetails(const Edition& chosen, const PortIdentity& identity) {
    // Each part is added only when the device reports it, so the joined text has no empty places
    // between commas. A device with just a product and a serial number gives, in English, "FT232R
    // USB UART, serial number A50285BI".
    QStringList parts;
    if (!identity.description.isEmpty()) parts.append(identity.description);
    if (!identity.manufacturer.isEmpty()) parts.append(identity.manufacturer);
    if (!identity.serialNumber.isEmpty())
        parts.append(toolText(chosen, ToolText::portSerialNumber).arg(identity.serialNumber));
    // Asks hasUsbIds and not the kind, so a device of another kind that carries ids shows them as
    // well.
    if (identity.hasUsbIds) parts.append(QStringLiteral("USB ") + identity.usbIds());
    // A device that reports none of these, such as an on-board port, still gets a text: the one
    // its list entry shows.
    if (parts.isEmpty()) return identityText(chosen, identity);
    return parts.join(QStringLiteral(", "));
}

QString portEntryText(const Edition& chosen, int index, const QString& path,
                      const PortIdentity& identity) {
    // Returns before the numbering below, which would turn index 256 into "com257". Path and
    // identity are not used for this entry, so portEntries() passes empty ones.
    if (index == notOpenEntryIndex) return QStringLiteral("not open");
    // The index counts from 0 and the port names from 1: index 0 gives "com1", index 255 gives
    // "com256".
    QString text = QStringLiteral("com%1").arg(index + 1);
    // A device that is there is shown by its own node, which differs from the mapped path when
    // that path is a link. For an absent one the mapped path is all there is to show.
    const QString shown = identity.present() ? identity.node : path;
    // An unmapped port has no path. Leaving the middle part out gives "com7 — absent" rather than
    // two separators in a row.
    if (!shown.isEmpty()) text += separator + shown;
    return text + separator + identityText(chosen, identity);
}

QList<PortEntry> portEntries(const Edition& chosen, const AppSettings& settings,
                             const PortSurvey& survey, const DeviceFolders& folders) {
    // Keeps one entry for each index, mapped or not, so that the position in the list equals the
    // port index and "not open" lands at notOpenEntryIndex.
    QList<PortEntry> entries;
    // Room for the 256 ports and the closing "not open" entry, so the list does not grow step by
    // step while it is filled.
    entries.reserve(portEntryTotal);
    for (int index = 0; index < notOpenEntryIndex; ++index) {
        PortEntry entry;
        // portPath() takes the port number from 1, while adapterLinks and portEntryText() below
        // take the index from 0. For com1 that is 1 here and 0 there.
        entry.path = settings.portPath(index + 1, folders);
        // Identity comes before the text, which is built from it. An unmapped port's empty path is
        // passed on as well, without a special case.
        entry.identity = survey.identify(entry.path);
        entry.text = portEntryText(chosen, index, entry.path, entry.identity);
        // Depends on the stored link alone and not on the identity, so a port can be remembered
        // while its adapter is unplugged. The cast avoids mixing a signed index with the
        // container's unsigned one.
        entry.remembered = !settings.adapterLinks[static_cast<std::size_t>(index)].isEmpty();
        entries.append(entry);
    }
    // The values are positional: empty path, default identity, text. The member remembered is left
    // out and keeps its default, false.
    entries.append({{}, {}, portEntryText(chosen, notOpenEntryIndex, {}, {})});
    return entries;
}
