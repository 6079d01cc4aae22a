// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitsWindow.h"

#include "AccessKeys.h"
#include "MessageArea.h"
#include "device/BackupStore.h"
#include "device/UnitBlocks.h"
#include "texts/ToolTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

namespace {
// Shows the registry's units and, for the chosen one, its backups and journal, and hands chosen
// backups to callbacks the main window supplies. A search fills found_ and the unit list in the
// same order, and choosing a unit fills shownBackups_ and shownJournal_ beside their lists, so a
// row's index is also its record's index. The lists must therefore stay unsorted. Buttons stay
// hidden until setTools() brings their callbacks, and their handlers check the selection again
// before calling one. Registry failures pass through report() into the message area, which the
// next success clears.
constexpr int matchedColumn = 5;

// A registry time as local "yyyy-MM-dd HH:mm". The list shows three for each
// of thousands of units: the zone's offset is looked up once per hour of UTC
// (zones change their offset on the hour), and the digits are put together
// without a format parser.
QString timeText(const QDateTime& time) {
    // A time that was never set becomes an empty cell.
    if (!time.isValid()) return {};
    // The cache has no lock, so this function belongs on the GUI thread, and an offset once stored
    // is kept until the program ends.
    static QHash<qint64, qint64> offsets; // ms of UTC hour -> seconds east of UTC
    constexpr qint64 hourMs = 3600 * 1000;
    const qint64 ms = time.toMSecsSinceEpoch();
    // Rounds down to the hour for times before 1970 too, where % gives a negative remainder: for
    // ms = -1 the inner sum is 3599999, and hour becomes -3600000, not 0.
    const qint64 hour = ms - ((ms % hourMs) + hourMs) % hourMs;
    auto offset = offsets.constFind(hour);
    if (offset == offsets.constEnd())
        offset = offsets.insert(hour, time.toLocalTime().offsetFromUtc());
    // The offset is added by hand and the result labelled UTC, so that date() and time() read it
    // back without another zone lookup. With an offset of 7200, 12:30 UTC reads as 14:30.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms + *offset * 1000, Qt::UTC);
    const QDate date = local.date();
    const QTime clock = local.time();
    char text[32];
    // A four-digit year makes 16 characters, and the buffer leaves room for longer years. The
    // returned size is used as the text's length, so the format must never outgrow the buffer.
    const int size = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year(),
                                   date.month(), date.day(), clock.hour(), clock.minute());
    return QString::fromLatin1(text, size);
}

// The blocks of a journal entry as the edition names them; a key this
// program does not know (a newer one wrote it) as it is stored.
QString blockNamesIn(const Edition& chosen, const QStringList& keys) {
    QStringList names;
    for (const QString& key : keys) {
        QString name = key;
        for (UnitBlocks::Block block : UnitBlocks::order)
            if (UnitRegistry::blockKey(block) == key) name = UnitBlocks::name(chosen, block);
        names << name;
    }
    return names.join(QStringLiteral(", "));
}

// Gives the three lists the same behaviour. The captions fix the number and order of the columns,
// which the code that fills the rows has to follow; name is heard by assistive tools, not seen.
QTreeWidget* listOf(const Edition& chosen, ToolText name, std::initializer_list<ToolText> heads,
                    QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setAccessibleName(toolText(chosen, name));
    list->setRootIsDecorated(false);
    // Lets the view measure one row and take its height for the rest, which holds only while no
    // row is taller than another.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList captions;
    for (ToolText head : heads)
        captions << toolText(chosen, head);
    list->setHeaderLabels(captions);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Columns fit the rows in view: measuring ten thousand units' texts
    // would cost more than listing them.
    list->header()->setResizeContentsPrecision(0);
    return list;
}

// A list under its caption, the caption naming the list for the keyboard too.
QWidget* captioned(const Edition& chosen, ToolText caption, QTreeWidget* list, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(toolText(chosen, caption), box);
    label->setBuddy(list);
    // The list was made as a child of the window; from here the box owns it and deletes it.
    list->setParent(box);
    layout->addWidget(label);
    layout->addWidget(list);
    return box;
}
} // namespace

// Builds and connects the widgets before opening the registry, because a failed open needs
// message_ and a good one runs search() at once. The edition is kept by reference and must outlive
// the window. Qt::Window makes this a window of its own even with a parent.
UnitsWindow::UnitsWindow(const Edition& chosen, const QString& url, QWidget* parent)
    : QWidget(parent, Qt::Window), edition_(chosen) {
    setObjectName(QStringLiteral("UnitsWindow"));
    setWindowTitle(toolText(chosen, ToolText::unitsTitle));

    auto* layout = new QVBoxLayout(this);
    message_ = new MessageArea(chosen, this);
    message_->setObjectName(QStringLiteral("unitsMessage"));
    auto* caption = new QLabel(toolText(chosen, ToolText::unitsSearch), this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("unitsSearch"));
    search_->setClearButtonEnabled(true);
    search_->setAccessibleName(toolText(chosen, ToolText::unitsSearch));
    caption->setBuddy(search_);

    // search() fills the cells in this order, and matchedColumn relies on the last caption being
    // the sixth, index 5.
    units_ = listOf(chosen, ToolText::unitsList,
                    {ToolText::unitsColumnName, ToolText::unitsColumnPlace,
                     ToolText::unitsColumnImei, ToolText::unitsColumnLastBackup,
                     ToolText::unitsColumnLastWrite, ToolText::unitsColumnMatched},
                    this);
    units_->setObjectName(QStringLiteral("unitList"));
    backups_ = listOf(
        chosen, ToolText::unitsBackups,
        {ToolText::unitsColumnTime, ToolText::unitsColumnReason, ToolText::unitsColumnWho}, this);
    backups_->setObjectName(QStringLiteral("unitBackups"));
    journal_ =
        listOf(chosen, ToolText::unitsJournal,
               {ToolText::unitsColumnTime, ToolText::unitsColumnWho, ToolText::unitsColumnBlocks,
                ToolText::unitsColumnVerified, ToolText::unitsColumnInterrupted},
               this);
    journal_->setObjectName(QStringLiteral("unitJournal"));

    // Two backups chosen compare with each other; one compares with the
    // unit or goes back to it.
    backups_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* history = new QSplitter(Qt::Horizontal, this);
    QWidget* backupBox = captioned(chosen, ToolText::unitsBackups, backups_, history);
    // Two buttons a row, so that the journal beside keeps room for its columns.
    auto* backupButtons = new QGridLayout;
    int placed = 0;
    // Places the buttons in the order of the calls below: placed runs from 0 to 3 and gives the
    // cells (0,0), (0,1), (1,0) and (1,1).
    const auto button = [&](const char* name, ToolText caption) {
        auto* made = new QPushButton(toolText(chosen, caption), backupBox);
        made->setObjectName(QLatin1String(name));
        made->setAutoDefault(false);
        made->hide(); // until the main window gives its tools
        backupButtons->addWidget(made, placed / 2, placed % 2);
        ++placed;
        return made;
    };
    compareBackups_ = button("compareBackups", ToolText::unitsCompareBackups);
    compareWithUnit_ = button("compareBackupWithUnit", ToolText::unitsCompareWithUnit);
    restore_ = button("restoreBackup", ToolText::unitsRestoreToUnit);
    export_ = button("exportBackup", ToolText::unitsExportBackup);
    // Column 2 holds no button and takes the spare width, which keeps the buttons together at the
    // left.
    backupButtons->setColumnStretch(2, 1);
    // The cast relies on captioned() giving its box a QVBoxLayout; another kind of layout there
    // would make it invalid.
    static_cast<QVBoxLayout*>(backupBox->layout())->addLayout(backupButtons);
    history->addWidget(backupBox);
    QWidget* journalBox = captioned(chosen, ToolText::unitsJournal, journal_, history);
    // What the chosen write changed, field by field: the journal's answer to
    // "what did we change there, and was it verified".
    writeChanges_ = new QPlainTextEdit(journalBox);
    writeChanges_->setObjectName(QStringLiteral("journalChanges"));
    writeChanges_->setReadOnly(true);
    writeChanges_->setAccessibleName(toolText(chosen, ToolText::unitsJournalChanges));
    writeChanges_->setPlaceholderText(toolText(chosen, ToolText::unitsJournalChanges));
    // Six lines of text at most, so that long changes scroll instead of squeezing the journal
    // above.
    writeChanges_->setMaximumHeight(writeChanges_->fontMetrics().lineSpacing() * 6);
    journalBox->layout()->addWidget(writeChanges_);
    history->addWidget(journalBox);
    // The journal has the more columns.
    history->setStretchFactor(0, 2);
    history->setStretchFactor(1, 3);
    auto* parts = new QSplitter(Qt::Vertical, this);
    parts->addWidget(units_);
    parts->addWidget(history);

    layout->addWidget(message_);
    layout->addWidget(caption);
    // Beside the search: reach the unit chosen in the list.
    connect_ = new QPushButton(toolText(chosen, ToolText::unitsConnect), this);
    connect_->setObjectName(QStringLiteral("connectUnit"));
    connect_->setAutoDefault(false);
    connect_->hide(); // until the main window gives its tools
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(connect_);
    layout->addLayout(searchRow);
    layout->addWidget(parts, 1);
    // Wide enough for every column of both lists, as far as the screen allows.
    const QRect room = screen()->availableGeometry();
    // An available area of 1920 by 1080 gives 1000 by 600; one of 800 by 600 gives 776 by 560.
    resize(qMin(1000, room.width() - 24), qMin(600, room.height() - 40));

    connect(search_, &QLineEdit::textChanged, this, [this] { search(); });
    connect(units_, &QTreeWidget::itemSelectionChanged, this, [this] { showSelected(); });
    connect(backups_, &QTreeWidget::itemSelectionChanged, this, [this] { showAvailability(); });
    connect(journal_, &QTreeWidget::itemSelectionChanged, this, [this] { showWriteChanges(); });
    connect(compareBackups_, &QPushButton::clicked, this, [this] { compareChosen(); });
    connect(compareWithUnit_, &QPushButton::clicked, this, [this] { compareChosenWithUnit(); });
    connect(restore_, &QPushButton::clicked, this, [this] { restoreChosen(); });
    connect(connect_, &QPushButton::clicked, this, [this] { connectChosen(); });
    connect(export_, &QPushButton::clicked, this, [this] { exportChosen(); });
    // Connected after showSelected() on the same signal. Qt runs the slots in the order of
    // connection, so the buttons are judged once the lists hold the new unit's records.
    connect(units_, &QTreeWidget::itemSelectionChanged, this, [this] { showAvailability(); });
    applyAccessKeys(*this, chosen);
    showAvailability();
    // After a failed open the lists stay empty and the failure stays in the message area.
    if (report(registry_.open(url))) search();
}

// isHidden() asks about the message area itself, so a failure from the constructor counts even
// before the window is on screen, when isVisible() would still be false.
QString UnitsWindow::failureText() const {
    return message_->isHidden() ? QString() : message_->text();
}

// Success clears whatever the message area held. A message that has to stay must therefore be
// shown after the last registry call, and a caller that meets a failure should make no further
// one.
bool UnitsWindow::report(const UnitRegistry::Status& status) {
    if (status.ok()) {
        message_->clearMessage();
        return true;
    }
    message_->showMessage(registry_.text(status, edition_), {});
    return false;
}

// Empties the lists and found_ before asking the registry, so a failed search leaves no rows of an
// earlier one behind.
void UnitsWindow::search() {
    units_->clear();
    backups_->clear();
    journal_->clear();
    found_.clear();
    // isOpen() is asked first so that a registry that could not be opened keeps its message:
    // report() is then not reached.
    if (!registry_.isOpen() || !report(registry_.findUnitSummaries(search_->text(), found_)))
        return;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(found_.size()));
    // Three words for thousands of rows: each made once.
    const QString yes = matchedText(true);
    const QString no = matchedText(false);
    const QString unknown = matchedText(std::nullopt);
    for (const UnitRegistry::UnitSummary& summary : found_) {
        // The optional is tested before it is read: empty gives unknown, otherwise its value picks
        // yes or no. The reference binds to one of the three strings made above.
        const QString& matched = !summary.matched ? unknown : *summary.matched ? yes : no;
        auto* row = new QTreeWidgetItem(QStringList{summary.unit.name, summary.unit.place,
                                                    summary.unit.imei, timeText(summary.lastBackup),
                                                    timeText(summary.lastWrite), matched});
        if (summary.matchedAt.isValid())
            row->setToolTip(
                matchedColumn,
                toolText(edition_, ToolText::unitsMatchedTip).arg(timeText(summary.matchedAt)));
        rows << row;
    }
    // Adding the rows in one call spares the view an update for each row, and hands their
    // ownership to the list.
    units_->addTopLevelItems(rows);
}

QString UnitsWindow::matchedText(const std::optional<bool>& matched) const {
    if (!matched) return toolText(edition_, ToolText::unitsMatchedUnknown);
    return toolText(edition_, *matched ? ToolText::unitsYes : ToolText::unitsNo);
}

// Clears both lists, their records and the changes text first, so that each early return leaves
// nothing of the unit shown before.
void UnitsWindow::showSelected() {
    backups_->clear();
    journal_->clear();
    writeChanges_->clear();
    shownBackups_.clear();
    shownJournal_.clear();
    // Without a current item the index is -1, which the check below turns into empty lists.
    const int row = units_->indexOfTopLevelItem(units_->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= found_.size()) return;
    const qint64 unitId = found_[static_cast<std::size_t>(row)].unit.id;

    // Stops before the journal is read, since a successful read there would clear this failure's
    // message.
    if (!report(registry_.backups(unitId, shownBackups_))) return;
    for (const UnitRegistry::Backup& backup : shownBackups_)
        backups_->addTopLevelItem(new QTreeWidgetItem(
            QStringList{timeText(backup.made), UnitRegistry::reasonText(backup.reason, edition_),
                        backup.takenBy}));

    // When only the journal fails, the backups already listed stay in view.
    if (!report(registry_.journal(unitId, shownJournal_))) return;
    const auto yesNo = [this](bool yes) {
        return toolText(edition_, yes ? ToolText::unitsYes : ToolText::unitsNo);
    };
    for (const UnitRegistry::JournalEntry& entry : shownJournal_)
        journal_->addTopLevelItem(new QTreeWidgetItem(QStringList{
            timeText(entry.written), entry.writtenBy, blockNamesIn(edition_, entry.blocks),
            yesNo(entry.verified), yesNo(entry.interrupted)}));
}

// Works from the entries showSelected() loaded and asks the registry nothing, so moving through
// the journal leaves the message area alone.
void UnitsWindow::showWriteChanges() {
    const int row = journal_->indexOfTopLevelItem(journal_->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= shownJournal_.size()) {
        writeChanges_->clear();
        return;
    }
    const UnitRegistry::JournalEntry& entry = shownJournal_[static_cast<std::size_t>(row)];
    // A copy, so the lines added below do not get into the stored entry.
    QStringList lines = entry.changes;
    if (lines.isEmpty()) lines << toolText(edition_, ToolText::unitsJournalNoFields);
    // The place is added only for a write that was not verified and has one recorded: two changed
    // fields then give three lines.
    if (!entry.verified && !entry.place.isEmpty())
        lines << toolText(edition_, ToolText::unitsJournalDiffersAt).arg(entry.place);
    writeChanges_->setPlainText(lines.join(u'\n'));
}

// An empty std::function converts to false, so a tool left out keeps its button hidden. A later
// call replaces the whole set and can hide buttons again.
void UnitsWindow::setTools(Tools tools) {
    tools_ = std::move(tools);
    compareBackups_->setVisible(static_cast<bool>(tools_.compareBackups));
    compareWithUnit_->setVisible(static_cast<bool>(tools_.compareWithUnit));
    restore_->setVisible(static_cast<bool>(tools_.restoreToUnit));
    connect_->setVisible(static_cast<bool>(tools_.connect));
    export_->setVisible(static_cast<bool>(tools_.exportBackup));
    showAvailability();
}

// Comparing two backups needs exactly two chosen; the other backup actions need exactly one. With
// none or three chosen, all four are disabled.
void UnitsWindow::showAvailability() {
    const std::size_t chosen = chosenBackups().size();
    compareBackups_->setEnabled(chosen == 2);
    compareWithUnit_->setEnabled(chosen == 1);
    restore_->setEnabled(chosen == 1);
    export_->setEnabled(chosen == 1);
    // Both are asked because an item can stay current after it has been deselected, and
    // connectChosen() goes by the current item.
    connect_->setEnabled(units_->currentItem() != nullptr && !units_->selectedItems().isEmpty());
}

void UnitsWindow::exportChosen() {
    const std::vector<UnitRegistry::Backup> chosen = chosenBackups();
    if (chosen.size() != 1 || !tools_.exportBackup) return;
    const std::optional<SettingsImage> image = imageOf(chosen[0]);
    if (image) tools_.exportBackup(*image);
}

// Shows the callback's reason directly, since it is text and not a registry status that report()
// could take.
void UnitsWindow::connectChosen() {
    const int row = units_->indexOfTopLevelItem(units_->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= found_.size() || !tools_.connect) return;
    // The unit is passed by reference into found_, so the callback must not start a search, which
    // would clear found_ under it.
    const QString failed = tools_.connect(found_[static_cast<std::size_t>(row)].unit);
    if (failed.isEmpty())
        message_->clearMessage();
    else
        message_->showMessage(failed, {});
}

// Returns copies, which stay valid when the lists are filled again. With rows 0 (the newest), 1
// and 2 and rows 0 and 2 selected, the result is row 2, then row 0.
std::vector<UnitRegistry::Backup> UnitsWindow::chosenBackups() const {
    std::vector<UnitRegistry::Backup> chosen;
    // The list shows the newest first: from its end, the oldest come first.
    for (int row = backups_->topLevelItemCount() - 1; row >= 0; --row)
        if (backups_->topLevelItem(row)->isSelected() &&
            static_cast<std::size_t>(row) < shownBackups_.size())
            chosen.push_back(shownBackups_[static_cast<std::size_t>(row)]);
    return chosen;
}

// Reads the blocks only when an action needs them; the list itself carries just the backup's
// record.
std::optional<SettingsImage> UnitsWindow::imageOf(const UnitRegistry::Backup& backup) {
    std::optional<SettingsImage> image;
    if (!report(registry_.backupImage(backup.id, image))) return std::nullopt;
    return image;
}

QString UnitsWindow::nameOf(const UnitRegistry::Backup& backup) const {
    const int row = units_->indexOfTopLevelItem(units_->currentItem());
    const QString unit = row >= 0 && static_cast<std::size_t>(row) < found_.size()
                             ? found_[static_cast<std::size_t>(row)].unit.name
                             : QString();
    // arg() with two texts replaces both places in one pass, so a unit name containing %2 is not
    // taken for a placeholder.
    return toolText(edition_, ToolText::unitsBackupName).arg(unit, timeText(backup.made));
}

void UnitsWindow::compareChosen() {
    const std::vector<UnitRegistry::Backup> chosen = chosenBackups();
    if (chosen.size() != 2 || !tools_.compareBackups) return;
    const std::optional<SettingsImage> older = imageOf(chosen[0]);
    // Reading the second image after this failure could succeed and clear the message that
    // explains it.
    if (!older) return;
    const std::optional<SettingsImage> newer = imageOf(chosen[1]);
    if (!newer) return;
    // Both backups belong to the selected unit, so the unit is named once, with the older; the
    // newer adds only its time.
    tools_.compareBackups(*older, *newer,
                          toolText(edition_, ToolText::unitsBackupsCompared)
                              .arg(nameOf(chosen[0]), timeText(chosen[1].made)));
}

void UnitsWindow::compareChosenWithUnit() {
    const std::vector<UnitRegistry::Backup> chosen = chosenBackups();
    if (chosen.size() != 1 || !tools_.compareWithUnit) return;
    const std::optional<SettingsImage> image = imageOf(chosen[0]);
    if (image) tools_.compareWithUnit(*image, nameOf(chosen[0]));
}

// Writes nothing to the unit itself: the image goes to the callback, and only once it has been
// read from the registry.
void UnitsWindow::restoreChosen() {
    const std::vector<UnitRegistry::Backup> chosen = chosenBackups();
    if (chosen.size() != 1 || !tools_.restoreToUnit) return;
    const std::optional<SettingsImage> image = imageOf(chosen[0]);
    if (image) tools_.restoreToUnit(*image, nameOf(chosen[0]));
}

void UnitsWindow::importBackups(const BackupStore& store) {
    if (!registry_.isOpen()) return;
    UnitRegistry::ImportResult result;
    if (!report(registry_.importBackups(store, UnitRegistry::currentUser(), result))) return;
    // With nothing new and nothing unreadable, the lists and the user's selection are left as they
    // are.
    if (result.imported == 0 && result.unreadable.isEmpty()) return;
    QString said = toolText(edition_, ToolText::unitsImported).arg(result.imported);
    if (!result.unreadable.isEmpty())
        said += u'\n' + toolText(edition_, ToolText::unitsImportUnreadable)
                            .arg(result.unreadable.join(QStringLiteral(", ")));
    // Has to come before the message: a successful search clears the message area through report()
    // and would wipe the account of the import.
    search();
    message_->showMessage(said, {});
}
