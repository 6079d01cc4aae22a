// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigurationPage.h"

#include "NumberListModel.h"
#include "NumberedControl.h"
#include "PageHost.h"
#include "Prompts.h"
#include "device/ClockText.h"
#include "device/DeviceLink.h"
#include "device/UnitQueries.h"
#include "link/Poster.h"
#include "texts/Edition.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include "SignalMeterPanel.h"
#include <QCheckBox>
#include <QComboBox>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace {

// Goes into the transfer of readData as its serial chunk; enquireCredit uses writeChunk in the
// same place.
constexpr uint32_t configurationChunkRead = 256;
constexpr uint32_t writeChunk = 128;
// Counts characters of the typed code. The closing zero byte that enquireCredit adds is not part
// of it.
constexpr int creditCodeLength = 15;
constexpr int imeiLength = 15;
// The English edition's device knows this user name from the factory.
const QString englishUserName = QStringLiteral("Vela-TOLMA-CZ");

// Control numbers of dialog 130 that the commands and the tests refer to.
namespace ConfigurationControl {
// These numbers are also how controls are found again: connectCommands looks a button up by its
// number written as text. A number must therefore stay unique within the page.
constexpr int readFirmware = 1000, firmware = 1001, readImei = 1002, imei = 1003;
constexpr int readSignal = 1004, signal = 1005, clock = 1006, writeClock = 1007;
constexpr int creditCode = 1008, enquireCredit = 1009;
constexpr int firmwareLabel = 1010, imeiLabel = 1011, signalLabel = 1012;
constexpr int clockGroup = 1013, creditGroup = 1014, userName = 1015, userNameLabel = 1016;
constexpr int outputName1 = 1017, outputName2 = 1018, outputNameLabel = 1019, readClock = 1020;
constexpr int closureTime1 = 1021, closureTime2 = 1022, closureTimeLabel = 1023;
constexpr int outputsGroup = 1024, readData = 1025, saveData = 1026;
constexpr int list = 1027, listLabel = 1028, put = 1029, empty = 1030, entry = 1031;
constexpr int entryLabel = 1032, output1 = 1033, output2 = 1034, infoSms = 1035;
constexpr int readNumbers = 1036, saveNumbers = 1037, ringTime = 1038, ringTimeLabel = 1039;
constexpr int gprs = 1040, find = 1041;
constexpr int programAGroup = 1185, programBGroup = 1186;
constexpr int programA1 = 1187, programA2 = 1188, programB1 = 1189, programB2 = 1190;
constexpr int masterNumber = 1221, unauthorisedRinging = 1222, master = 1223;
constexpr int position = 1224, positionLabel = 1225;
} // namespace ConfigurationControl

// Which text of the table each control shows from the start.
constexpr Caption configurationCaptions[] = {
    {ConfigurationControl::readFirmware, 53},
    {ConfigurationControl::firmwareLabel, 50},
    {ConfigurationControl::readImei, 54},
    {ConfigurationControl::imeiLabel, 51},
    {ConfigurationControl::readSignal, 55},
    {ConfigurationControl::signalLabel, 52},
    {ConfigurationControl::clockGroup, 56},
    {ConfigurationControl::readClock, 57},
    {ConfigurationControl::writeClock, 58},
    {ConfigurationControl::creditGroup, 59},
    {ConfigurationControl::enquireCredit, 60},
    {ConfigurationControl::userNameLabel, 78},
    {ConfigurationControl::userName, 4},
    {ConfigurationControl::outputsGroup, 120},
    {ConfigurationControl::outputNameLabel, 82},
    {ConfigurationControl::outputName1, 69},
    {ConfigurationControl::outputName2, 70},
    {ConfigurationControl::closureTimeLabel, 121},
    {ConfigurationControl::ringTimeLabel, 140},
    {ConfigurationControl::gprs, 133},
    {ConfigurationControl::unauthorisedRinging, 44},
    {ConfigurationControl::masterNumber, 46},
    {ConfigurationControl::readData, 128},
    {ConfigurationControl::saveData, 129},
    {ConfigurationControl::entryLabel, 102},
    {ConfigurationControl::empty, 103},
    {ConfigurationControl::find, 142},
    {ConfigurationControl::listLabel, 104},
    {ConfigurationControl::positionLabel, 47},
    {ConfigurationControl::master, 45},
    {ConfigurationControl::programAGroup, 188},
    {ConfigurationControl::programBGroup, 189},
    {ConfigurationControl::readNumbers, 110},
    {ConfigurationControl::saveNumbers, 111},
};

} // namespace

// The order of the steps matters. The controls must exist before anything names, fills or connects
// them, the first slot is selected before the selection signals are connected, and the edits are
// watched last, once the starting texts are in place. The configuration block gets its size from
// the edition.
ConfigurationPage::ConfigurationPage(PageHost& host, QWidget* parent)
    : QWidget(parent), host_(host), command_(host, host.link()),
      configuration_(static_cast<std::size_t>(host_.edition().configurationBlockSize)) {
    setObjectName(QStringLiteral("ConfigurationPage"));
    buildControls();
    host_.setTabCaption(this, host_.text(20));
    setCaptions();
    nameControls();
    initialiseNumberList();
    connectCommands();
    watchEdits();
}

// ---- Layout ---------------------------------------------------------------

void ConfigurationPage::buildControls() {
    auto* halves = new QHBoxLayout(this);
    // Tight enough that the window with its menu bar fits a 1024×600 screen.
    halves->setContentsMargins(6, 4, 6, 4);
    // The stretch factors 3 and 2 share out the width between the settings on the left and the
    // number list on the right.
    halves->addWidget(buildLeftHalf(), 3);
    halves->addSpacing(12);
    halves->addWidget(buildRightHalf(), 2);
}

QWidget* ConfigurationPage::buildLeftHalf() {
    auto* half = new QWidget(this);
    auto* column = new QVBoxLayout(half);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // Identity: a label above each button and its edit box.
    auto* identity = new QGridLayout;
    identity->setVerticalSpacing(2);
    // Each row carries the address of the member that will hold its edit box, so the loop below
    // both creates the box and fills in firmware_, imei_ or signal_.
    const struct {
        int label, button, edit;
        QLineEdit** field;
    } rows[] = {{ConfigurationControl::firmwareLabel, ConfigurationControl::readFirmware,
                 ConfigurationControl::firmware, &firmware_},
                {ConfigurationControl::imeiLabel, ConfigurationControl::readImei,
                 ConfigurationControl::imei, &imei_},
                {ConfigurationControl::signalLabel, ConfigurationControl::readSignal,
                 ConfigurationControl::signal, &signal_}};
    // The counter moves on twice for each entry: the labels land in grid rows 0, 2 and 4, the
    // buttons and edit boxes in rows 1, 3 and 5. It ends at 6, which is then the row span of the
    // signal meter.
    int row = 0;
    for (const auto& r : rows) {
        identity->addWidget(numbered<QLabel>(r.label, half), row++, 1);
        identity->addWidget(numbered<QPushButton>(r.button, half), row, 0);
        *r.field = numbered<QLineEdit>(r.edit, half);
        identity->addWidget(*r.field, row++, 1);
    }
    identity->setColumnStretch(1, 1);
    // The signal meter beside the identity fields, which need less than the
    // whole width for a firmware text, an IMEI and a level.
    signalMeter_ = new SignalMeterPanel(host_, half);
    identity->addWidget(signalMeter_, 0, 2, row, 1);
    identity->setColumnStretch(2, 1);
    // The meter's readings appear in the same box that readSignal fills. The connection needs
    // signal_, so it has to come after the loop above.
    connect(signalMeter_, &SignalMeterPanel::textRead, signal_, &QLineEdit::setText);
    column->addLayout(identity);

    auto* clockAndCredit = new QHBoxLayout;
    auto* clockGroup = numbered<QGroupBox>(ConfigurationControl::clockGroup, half);
    auto* clockLayout = new QGridLayout(clockGroup);
    clock_ = numbered<QLineEdit>(ConfigurationControl::clock, clockGroup);
    clockLayout->addWidget(clock_, 0, 0, 1, 2);
    clockLayout->addWidget(numbered<QPushButton>(ConfigurationControl::readClock, clockGroup), 1,
                           0);
    auto* writeClock = numbered<QPushButton>(ConfigurationControl::writeClock, clockGroup);
    // The button is hidden rather than left out, because connectCommands looks it up in every
    // edition.
    writeClock->setVisible(host_.edition().writeClockVisible);
    clockLayout->addWidget(writeClock, 1, 1);
    clockAndCredit->addWidget(clockGroup, 3);

    auto* creditGroup = numbered<QGroupBox>(ConfigurationControl::creditGroup, half);
    auto* creditLayout = new QGridLayout(creditGroup);
    creditLayout->addWidget(new QLabel(QStringLiteral("credit number"), creditGroup), 0, 0);
    creditCode_ = numbered<QLineEdit>(ConfigurationControl::creditCode, creditGroup);
    // Only a starting value: enquireCredit sends whatever the box holds when its button is
    // pressed.
    creditCode_->setText(QStringLiteral("*22#"));
    creditLayout->addWidget(creditCode_, 1, 0);
    creditLayout->addWidget(numbered<QPushButton>(ConfigurationControl::enquireCredit, creditGroup),
                            1, 1);
    clockAndCredit->addWidget(creditGroup, 2);
    column->addLayout(clockAndCredit);

    column->addWidget(numbered<QLabel>(ConfigurationControl::userNameLabel, half));
    userName_ = numbered<QLineEdit>(ConfigurationControl::userName, half);
    column->addWidget(userName_);

    auto* outputs = numbered<QGroupBox>(ConfigurationControl::outputsGroup, half);
    auto* outputsLayout = new QGridLayout(outputs);
    outputsLayout->addWidget(numbered<QLabel>(ConfigurationControl::outputNameLabel, outputs), 0,
                             1);
    outputsLayout->addWidget(numbered<QLabel>(ConfigurationControl::closureTimeLabel, outputs), 0,
                             2);
    // Both arrays are indexed by output, 0 for the first and 1 for the second, in step with
    // outputNames_ and closureTimes_. The label beside each row shows the index plus one.
    const int nameControls[2] = {ConfigurationControl::outputName1,
                                 ConfigurationControl::outputName2};
    const int timeControls[2] = {ConfigurationControl::closureTime1,
                                 ConfigurationControl::closureTime2};
    for (int i = 0; i < 2; ++i) {
        outputsLayout->addWidget(new QLabel(QString::number(i + 1), outputs), i + 1, 0);
        outputNames_[i] = numbered<QLineEdit>(nameControls[i], outputs);
        outputsLayout->addWidget(outputNames_[i], i + 1, 1);
        closureTimes_[i] = numbered<QLineEdit>(timeControls[i], outputs);
        // This start value stays only in an edition with a master number; setCaptions replaces it
        // with 0 in the others.
        closureTimes_[i]->setText(QStringLiteral("3"));
        // The width is taken from the font, seven digits and a margin of 16 pixels, so it grows
        // with larger text.
        closureTimes_[i]->setMaximumWidth(
            closureTimes_[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
        outputsLayout->addWidget(closureTimes_[i], i + 1, 2);
    }
    outputsLayout->setColumnStretch(1, 1);
    column->addWidget(outputs);

    auto* options = new QGridLayout;
    options->addWidget(numbered<QLabel>(ConfigurationControl::ringTimeLabel, half), 0, 0, 2, 1);
    ringTime_ = numbered<QComboBox>(ConfigurationControl::ringTime, half);
    // The items run from 0 to 9 in order, so an item's index equals its number of seconds.
    // collectConfiguration and showConfiguration rely on this and pass the index as the stored
    // byte; inserting or sorting items would change the meaning of the setting.
    for (int seconds = 0; seconds <= 9; ++seconds)
        ringTime_->addItem(QString::number(seconds));
    options->addWidget(ringTime_, 0, 1, 2, 1, Qt::AlignVCenter);
    gprs_ = numbered<QCheckBox>(ConfigurationControl::gprs, half);
    options->addWidget(gprs_, 0, 2);
    // The two boxes are made only in an edition with a master number. The code that stores, shows
    // or watches them tests the pointers first, and new uses must do the same.
    if (host_.edition().hasMasterNumber) {
        unauthorisedRinging_ = numbered<QCheckBox>(ConfigurationControl::unauthorisedRinging, half);
        masterNumber_ = numbered<QCheckBox>(ConfigurationControl::masterNumber, half);
        options->addWidget(unauthorisedRinging_, 1, 2);
        options->addWidget(masterNumber_, 0, 3);
    }
    // Column 4 holds nothing; it takes the spare width and keeps the options together on the left.
    options->setColumnStretch(4, 1);
    column->addLayout(options);

    auto* dataButtons = new QHBoxLayout;
    dataButtons->addWidget(numbered<QPushButton>(ConfigurationControl::readData, half));
    dataButtons->addWidget(numbered<QPushButton>(ConfigurationControl::saveData, half));
    dataButtons->addStretch(1);
    column->addLayout(dataButtons);
    column->addStretch(1);
    return half;
}

QWidget* ConfigurationPage::buildRightHalf() {
    auto* half = new QWidget(this);
    auto* grid = new QGridLayout(half);
    grid->setContentsMargins(0, 0, 0, 0);

    grid->addWidget(numbered<QLabel>(ConfigurationControl::entryLabel, half), 0, 0);
    auto* entryRow = new QHBoxLayout;
    entry_ = numbered<QLineEdit>(ConfigurationControl::entry, half);
    entryRow->addWidget(entry_, 1);
    entryRow->addWidget(
        numbered<QPushButton>(ConfigurationControl::put, QStringLiteral("--->"), half));
    grid->addLayout(entryRow, 1, 0);
    grid->addWidget(numbered<QPushButton>(ConfigurationControl::empty, half), 1, 1);
    grid->addWidget(numbered<QLabel>(ConfigurationControl::listLabel, half), 2, 0);
    grid->addWidget(numbered<QPushButton>(ConfigurationControl::find, half), 2, 1);

    // The view draws only the rows in sight from the model's texts: no item
    // object per slot, and a list read whole is shown as one change.
    list_ = numbered<QListView>(ConfigurationControl::list, half);
    entries_ = new NumberListModel(list_);
    list_->setModel(entries_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // 2048 one-line entries: equal heights spare the view measuring each one.
    list_->setUniformItemSizes(true);
    // Wide enough for a number of international length plus a margin of 40 pixels, measured in the
    // list's own font.
    list_->setMinimumWidth(
        list_->fontMetrics().horizontalAdvance(QStringLiteral("+420123456789012")) + 40);
    grid->addWidget(list_, 3, 0);

    auto* flags = new QVBoxLayout;
    // position_ is made only here, so each later use tests it for null.
    if (host_.edition().hasMasterNumber) {
        flags->addWidget(numbered<QLabel>(ConfigurationControl::positionLabel, half));
        position_ = numbered<QLineEdit>(ConfigurationControl::position, half);
        position_->setReadOnly(true);
        position_->setMaximumWidth(
            position_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
        flags->addWidget(position_);
    }
    auto* out1 = numbered<QCheckBox>(ConfigurationControl::output1, QStringLiteral("out1"), half);
    auto* out2 = numbered<QCheckBox>(ConfigurationControl::output2, QStringLiteral("out2"), half);
    auto* infoSms =
        numbered<QCheckBox>(ConfigurationControl::infoSms, QStringLiteral("info sms"), half);
    flags->addWidget(out1);
    flags->addWidget(out2);
    flags->addWidget(infoSms);
    // Stays null in an edition without a master number. Its entry in flagBoxes_ is then an empty
    // one that the loops over the table skip.
    QCheckBox* master = nullptr;
    if (host_.edition().hasMasterNumber) {
        master = numbered<QCheckBox>(ConfigurationControl::master, half);
        flags->addWidget(master);
    }
    // One array for both groups, filled at index 2 * g + i: group A takes 0 and 1, group B takes 2
    // and 3. The second output of group B is 2 * 1 + 1 = 3.
    QCheckBox* program[4] = {};
    const int groups[2] = {ConfigurationControl::programAGroup,
                           ConfigurationControl::programBGroup};
    const int boxes[4] = {ConfigurationControl::programA1, ConfigurationControl::programA2,
                          ConfigurationControl::programB1, ConfigurationControl::programB2};
    for (int g = 0; g < 2; ++g) {
        auto* group = numbered<QGroupBox>(groups[g], half);
        auto* groupLayout = new QHBoxLayout(group);
        for (int i = 0; i < 2; ++i) {
            program[2 * g + i] = numbered<QCheckBox>(
                boxes[2 * g + i], i == 0 ? QStringLiteral("out1") : QStringLiteral("out2"), group);
            groupLayout->addWidget(program[2 * g + i]);
        }
        flags->addWidget(group);
    }
    flags->addStretch(1);
    grid->addLayout(flags, 3, 1);

    // This table is the one place that ties a flag bit to its check box. flagsOfBoxes, showFlags
    // and watchEdits all walk it, so a new flag needs its box entered here to be stored, shown and
    // watched. It can be filled only after all the boxes have been created.
    flagBoxes_ = {{{NumberFlag::output1, out1},
                   {NumberFlag::output2, out2},
                   {NumberFlag::infoSms, infoSms},
                   {NumberFlag::master, master},
                   {NumberFlag::programAOutput1, program[0]},
                   {NumberFlag::programAOutput2, program[1]},
                   {NumberFlag::programBOutput1, program[2]},
                   {NumberFlag::programBOutput2, program[3]}}};

    auto* numberButtons = new QHBoxLayout;
    numberButtons->addWidget(numbered<QPushButton>(ConfigurationControl::readNumbers, half));
    numberButtons->addWidget(numbered<QPushButton>(ConfigurationControl::saveNumbers, half));
    numberButtons->addStretch(1);
    grid->addLayout(numberButtons, 4, 0, 1, 2);
    // Row 3, with the list and the flags, takes the spare height, and column 0 the spare width, so
    // enlarging the window shows more numbers.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    return half;
}

void ConfigurationPage::setCaptions() {
    // Controls the edition lacks are simply not found.
    ::setCaptions(this, host_.edition(), configurationCaptions);
    // Has to follow the caption table, which also gives the user name box a text; here that text
    // and the closure times of buildLeftHalf are replaced for an edition without a master number.
    if (!host_.edition().hasMasterNumber) {
        userName_->setText(englishUserName);
        for (QLineEdit* time : closureTimes_)
            time->setText(QStringLiteral("0"));
    }
}

void ConfigurationPage::nameControls() {
    const Edition& edition = host_.edition();
    // Every spoken name comes from the tool texts of the current edition, so the names follow its
    // language.
    auto spoken = [&edition](ToolText text) { return toolText(edition, text); };
    setSpokenName(this, ConfigurationControl::firmware, spoken(ToolText::spokenFirmware));
    setSpokenName(this, ConfigurationControl::imei, spoken(ToolText::spokenImei));
    setSpokenName(this, ConfigurationControl::signal, spoken(ToolText::spokenSignal));
    setSpokenName(this, ConfigurationControl::userName, spoken(ToolText::spokenUserName));
    // The same text serves both outputs, with the output's number, 1 or 2, put in its place.
    for (int i = 0; i < 2; ++i) {
        outputNames_[i]->setAccessibleName(spoken(ToolText::spokenOutputName).arg(i + 1));
        closureTimes_[i]->setAccessibleName(spoken(ToolText::spokenClosureTime).arg(i + 1));
    }
    setSpokenName(this, ConfigurationControl::entry, spoken(ToolText::spokenNumberEntry));
    setSpokenName(this, ConfigurationControl::put, spoken(ToolText::spokenPutNumber));
    setSpokenName(this, ConfigurationControl::list, spoken(ToolText::spokenNumberList));
    setSpokenName(this, ConfigurationControl::position, spoken(ToolText::spokenPosition));
    setSpokenName(this, ConfigurationControl::output1, spoken(ToolText::spokenNumberOutput).arg(1));
    setSpokenName(this, ConfigurationControl::output2, spoken(ToolText::spokenNumberOutput).arg(2));
    const int programBoxes[4] = {ConfigurationControl::programA1, ConfigurationControl::programA2,
                                 ConfigurationControl::programB1, ConfigurationControl::programB2};
    // The group name is text 177 for the first two boxes and 178 for the last two, and i % 2 + 1
    // gives the output. For i = 3 that is text 178 and output 2. The order of programBoxes must
    // match this arithmetic.
    for (int i = 0; i < 4; ++i)
        setSpokenName(this, programBoxes[i],
                      spoken(ToolText::spokenProgramOutput)
                          .arg(loadText(edition, 177 + i / 2).trimmed())
                          .arg(i % 2 + 1));
}

// Brings the list, the boxes and the stored flags to one common start: no flags in any slot, and
// slot 0 both selected and shown.
void ConfigurationPage::initialiseNumberList() {
    ringTime_->setCurrentIndex(0);
    if (position_) position_->setText(QStringLiteral("1"));
    // The model starts with the empty-slot mark in every entry.
    for (std::size_t i = 0; i < NumberListBlock::slotCount; ++i)
        numbers_.setFlags(i, 0);
    // shownSlot_ names the slot whose flags the check boxes currently display. It must be a valid
    // slot before numberSelectionChanged first runs, because that method uses it as an index
    // straight away.
    shownSlot_ = 0;
    selectSlot(0);
}

void ConfigurationPage::connectCommands() {
    // Pairs each button with the method it runs. The loop below decides from localCommands whether
    // a method is called directly or by way of the signal meter.
    const struct {
        int control;
        void (ConfigurationPage::*command)();
    } commands[] = {
        {ConfigurationControl::readFirmware, &ConfigurationPage::readFirmware},
        {ConfigurationControl::readImei, &ConfigurationPage::readImei},
        {ConfigurationControl::readSignal, &ConfigurationPage::readSignal},
        {ConfigurationControl::readClock, &ConfigurationPage::readClock},
        {ConfigurationControl::writeClock, &ConfigurationPage::writeClock},
        {ConfigurationControl::enquireCredit, &ConfigurationPage::enquireCredit},
        {ConfigurationControl::readData, &ConfigurationPage::readData},
        {ConfigurationControl::saveData, &ConfigurationPage::saveData},
        {ConfigurationControl::put, &ConfigurationPage::putNumber},
        {ConfigurationControl::empty, &ConfigurationPage::emptyNumber},
        {ConfigurationControl::find, &ConfigurationPage::findNumber},
        {ConfigurationControl::readNumbers, &ConfigurationPage::readNumbers},
        {ConfigurationControl::saveNumbers, &ConfigurationPage::saveNumbers},
    };
    // The commands that talk to the unit stop the signal meter and take the
    // line once its reading in flight has ended.
    const int localCommands[] = {ConfigurationControl::put, ConfigurationControl::empty,
                                 ConfigurationControl::find};
    for (const auto& c : commands) {
        // The lookup goes by object name, the control number as text. Each number in the table
        // needs a push button on this page, even a hidden one.
        auto* button = findChild<QPushButton*>(QString::number(c.control));
        if (std::find(std::begin(localCommands), std::end(localCommands), c.control) !=
            std::end(localCommands)) {
            // Put, empty and find work on the list in memory only, so they run at once and leave
            // the signal meter going.
            connect(button, &QPushButton::clicked, this, c.command);
            continue;
        }
        // Copied into a local for the lambda to capture by value: the table is local to this
        // method and gone by the time a button is clicked.
        const auto command = c.command;
        connect(button, &QPushButton::clicked, this, [this, command] {
            signalMeter_->stopThen([this, command] { (this->*command)(); });
        });
    }
    // Fires for the user's moves through the list. selectSlot raises selectingSlot_ around its own
    // change, so a selection made by the program does not store or reload flags here.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!selectingSlot_) numberSelectionChanged();
    });
    // A screen reader selects a row without moving the current one: the
    // current row follows, so the position, the flags and "--->" all take the
    // row the user selected, however it was selected.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = list_->selectionModel()->selectedRows();
        // NoUpdate moves the current row and leaves the selection alone. The move raises
        // currentChanged, which in turn runs numberSelectionChanged. Testing that the rows differ
        // first avoids a needless second move.
        if (rows.size() == 1 && rows.first() != list_->currentIndex())
            list_->selectionModel()->setCurrentIndex(rows.first(), QItemSelectionModel::NoUpdate);
    });
    // After find has selected an entry, a click on that same entry changes no
    // selection, yet the user expects its flags.
    connect(list_, &QAbstractItemView::clicked, this, [this] {
        // Find moves the selection but not shownSlot_. If slot 0 is shown and find selects slot 7,
        // a click on 7 sees 7 against 0, stores the boxes in slot 0 and loads those of 7. An
        // ordinary click finds both equal and does nothing more.
        if (selectedSlot() != shownSlot_) numberSelectionChanged();
    });
}

void ConfigurationPage::watchEdits() {
    // The settings and the number list have separate watchers, as they are read and saved by
    // separate commands: saving one must not clear the changed mark of the other.
    configurationEdits_.watch(userName_);
    for (int i = 0; i < 2; ++i) {
        configurationEdits_.watch(outputNames_[i]);
        configurationEdits_.watch(closureTimes_[i]);
    }
    configurationEdits_.watch(ringTime_);
    // Two of these boxes are missing in an edition without a master number, hence the null test.
    for (QCheckBox* option : {gprs_, unauthorisedRinging_, masterNumber_})
        if (option) configurationEdits_.watch(option);
    // The numbers change through put and empty, which mark the list themselves.
    for (const FlagBox& f : flagBoxes_)
        if (f.box) numberListEdits_.watch(f.box);
}

bool ConfigurationPage::isModified() const {
    return configurationEdits_.isModified() || numberListEdits_.isModified();
}

void ConfigurationPage::markSaved() {
    configurationEdits_.markSaved();
    numberListEdits_.markSaved();
}

// ---- ConfigurationBlock ---------------------------------------------------

void ConfigurationPage::collectConfiguration() {
    // The same code page has to be used for storing and for showing, or accented names would come
    // back changed. Only the fields set below are written; the rest of the block keeps what was
    // last taken from the unit and is sent along with them by saveData.
    const CodePage page = host_.edition().codePage;
    configuration_.setText(ConfigurationBlock::userName, userName_->text(), page);
    for (int i = 0; i < 2; ++i)
        configuration_.setText(ConfigurationBlock::outputName[i], outputNames_[i]->text(), page);
    // No choice is stored as 255, which no device reads as a ring time.
    configuration_.setByte(ConfigurationBlock::ringTime,
                           static_cast<uint8_t>(ringTime_->currentIndex()));
    // On is stored as 1, while showConfiguration accepts any value but 0 as on.
    configuration_.setByte(ConfigurationBlock::gprs, gprs_->isChecked() ? 1 : 0);
    if (unauthorisedRinging_)
        configuration_.setByte(ConfigurationBlock::unauthorisedRinging,
                               unauthorisedRinging_->isChecked() ? 1 : 0);
    if (masterNumber_)
        configuration_.setByte(ConfigurationBlock::masterNumber,
                               masterNumber_->isChecked() ? 1 : 0);
    // The typed text is turned into a number by closureTimeFromText; showConfiguration puts the
    // stored number back as plain digits.
    for (int i = 0; i < 2; ++i)
        configuration_.setNumber(ConfigurationBlock::closureTime[i],
                                 closureTimeFromText(closureTimes_[i]->text()));
}

void ConfigurationPage::showConfiguration() {
    const CodePage page = host_.edition().codePage;
    userName_->setText(configuration_.text(ConfigurationBlock::userName, page));
    for (int i = 0; i < 2; ++i)
        outputNames_[i]->setText(configuration_.text(ConfigurationBlock::outputName[i], page));
    const int ring = configuration_.byte(ConfigurationBlock::ringTime);
    // A byte from 0 to 9 selects the item of the same index. Anything from 10 up, such as 255,
    // gives index -1 and leaves the box without a choice, which collectConfiguration stores as 255
    // again.
    ringTime_->setCurrentIndex(ring < ringTime_->count() ? ring : -1);
    gprs_->setChecked(configuration_.byte(ConfigurationBlock::gprs) != 0);
    if (unauthorisedRinging_)
        unauthorisedRinging_->setChecked(
            configuration_.byte(ConfigurationBlock::unauthorisedRinging) != 0);
    if (masterNumber_)
        masterNumber_->setChecked(configuration_.byte(ConfigurationBlock::masterNumber) != 0);
    for (int i = 0; i < 2; ++i)
        closureTimes_[i]->setText(
            QString::number(configuration_.number(ConfigurationBlock::closureTime[i])));
}

void ConfigurationPage::takeConfiguration() {
    // Takes the block from the link's transfer buffer, so it may run only right after an accepted
    // read, before another transfer reuses the buffer.
    configuration_.take(host_.link().transferBuffer());
    showConfiguration();
}

// ---- Number list ----------------------------------------------------------

uint8_t ConfigurationPage::flagsOfBoxes() const {
    // Builds the flag byte by joining the bits of the checked boxes; a box the edition lacks adds
    // nothing.
    uint8_t flags = 0;
    for (const FlagBox& f : flagBoxes_)
        if (f.box && f.box->isChecked()) flags |= f.bit;
    return flags;
}

void ConfigurationPage::showFlags(uint8_t flags) {
    for (const FlagBox& f : flagBoxes_)
        if (f.box) f.box->setChecked((flags & f.bit) != 0);
}

int ConfigurationPage::selectedSlot() const {
    // The selected row; the current one only while none is selected (Ctrl and
    // an arrow move the current row alone).
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    // With no selection and no current row, the invalid index gives row -1, which passes through
    // as "no slot". Callers must test for a negative result before using it as an index.
    const int row = rows.isEmpty() ? list_->currentIndex().row() : rows.first().row();
    return row >= 0 && row < static_cast<int>(NumberListBlock::slotCount) ? row : -1;
}

void ConfigurationPage::selectSlot(int slot) {
    // While this is set, the currentChanged handler does nothing. The caller therefore has to see
    // to shownSlot_, the position and the flags itself where they should follow, as showNumberList
    // does.
    selectingSlot_ = true;
    list_->setCurrentIndex(entries_->index(slot));
    selectingSlot_ = false;
}

void ConfigurationPage::numberSelectionChanged() {
    // Must come before the boxes are reloaded, since the flags of the slot being left exist only
    // in the boxes until now. Moving from slot 0 to slot 5 stores the boxes in slot 0, shows
    // position 6, loads the flags of slot 5 and then sets shownSlot_ to 5.
    numbers_.setFlags(static_cast<std::size_t>(shownSlot_), flagsOfBoxes());
    const int slot = selectedSlot();
    // Without a selection the boxes keep showing the slot they belong to.
    if (slot < 0) return;
    // Slots count from 0, the position shown to the user from 1.
    if (position_) position_->setText(QString::number(slot + 1));
    showFlags(numbers_.flags(static_cast<std::size_t>(slot)));
    shownSlot_ = slot;
}

void ConfigurationPage::collectNumberList() {
    // Moves only the texts from the model into the block. The flags get there through
    // numberSelectionChanged, so saveNumbers calls both.
    entries_->collectTexts(numbers_, host_.edition().codePage);
}

void ConfigurationPage::showNumberList() {
    // Fills the page from the block without going through numberSelectionChanged. That method
    // would first store the boxes, still showing the earlier list, into the block just read and
    // spoil the flags of one slot.
    entries_->showTexts(numbers_, host_.edition().codePage);
    selectSlot(0);
    shownSlot_ = 0;
    if (position_) position_->setText(QStringLiteral("1"));
    showFlags(numbers_.flags(0));
}

void ConfigurationPage::takeNumberList() {
    // As with the configuration, the transfer buffer must still hold the list just read when this
    // runs.
    numbers_.take(host_.link().transferBuffer());
    showNumberList();
}

void ConfigurationPage::putNumber() {
    const int slot = selectedSlot();
    if (slot < 0) return;
    // Changes only the text in the model; the block takes it over in collectNumberList when the
    // list is saved. The entry box is not among the watched controls, so the change is marked by
    // hand below.
    entries_->setText(slot, entry_->text());
    numberListEdits_.markModified();
}

void ConfigurationPage::emptyNumber() {
    const int slot = selectedSlot();
    if (slot < 0) return;
    // An empty slot is not a blank text but a mark of its own, the same one the model starts with.
    entries_->setText(slot, NumberListBlock::emptySlotMark);
    // The flags follow when the boxes are next stored.
    showFlags(0);
    numberListEdits_.markModified();
}

void ConfigurationPage::findNumber() {
    const int count = static_cast<int>(NumberListBlock::slotCount);
    // The search begins after the selected slot, so pressing find again goes on to the next match.
    // With nothing selected it counts from slot 0 and looks at slot 1 first.
    const int start = std::max(selectedSlot(), 0);
    const QString wanted = entry_->text();
    for (int step = 1; step <= count; ++step) {
        // The remainder wraps the search round the end of the list. With 2048 slots and a start of
        // 2046, the steps visit 2047, 0, 1 and so on, and the last step, 2048, comes back to 2046
        // itself, so a single match that is already selected is still found.
        const int slot = (start + step) % count;
        // The whole entry has to match, apart from upper and lower case; part of a number is not
        // enough.
        if (entries_->text(slot).compare(wanted, Qt::CaseInsensitive) == 0) {
            host_.showStatusText(144);
            selectSlot(slot);
            return;
        }
    }
    // Reached only after every slot has been compared without a match; the selection then goes
    // back to the first slot.
    host_.showStatusText(143);
    selectSlot(0);
}

// ---- Device commands ------------------------------------------------------

QString ConfigurationPage::replyText(const Outcome& outcome, std::size_t maxCount) const {
    // Only the bytes of this reply: a reply without data leaves none to show.
    const std::size_t count =
        std::min<std::size_t>({outcome.replyLength, maxCount, TransferBuffer::size});
    // Reads the link's shared transfer buffer, so the text must be fetched before another transfer
    // overwrites the reply.
    return Codec::fromCodePage(host_.link().transferBuffer(), count, host_.edition().codePage);
}

Outcome ConfigurationPage::readIdentity(uint8_t kind, QLineEdit* target) {
    // A busy link ends the command before the transfer buffer or the fields are touched. The empty
    // outcome returned here reaches readImei, which depends on its not counting as accepted.
    if (linkBusy()) return {};
    const UnitQueries::TextReading reading = UnitQueries::readText(command_, kind);
    // A failed read leaves the earlier text in the box.
    if (reading.outcome.accepted()) target->setText(reading.text);
    return reading.outcome;
}

void ConfigurationPage::readFirmware() {
    readIdentity(RequestKind::firmware, firmware_);
}

void ConfigurationPage::readImei() {
    const Outcome outcome = readIdentity(RequestKind::imei, imei_);
    // The link is told of the IMEI only after an accepted read, and gets at most the first 15
    // characters of the text.
    if (outcome.accepted()) host_.link().noteImeiRead(imei_->text().left(imeiLength));
}

void ConfigurationPage::readSignal() {
    readIdentity(RequestKind::signal, signal_);
}

void ConfigurationPage::readClock() {
    if (linkBusy()) return;
    const UnitQueries::ClockRead read = UnitQueries::readClock(command_);
    // The formatting depends on how the reading arrived, so clockText is also told whether it came
    // over the serial line.
    if (read.outcome.accepted())
        clock_->setText(QString::fromStdString(clockText(read.reading, read.outcome.serial)));
}

void ConfigurationPage::writeClock() {
    if (linkBusy()) return;
    // The time is taken at this point, after the signal meter has let go of the line, and not when
    // the button was pressed, so the wait does not make the clock late.
    UnitQueries::writeClock(command_, clockSettingNow());
}

void ConfigurationPage::enquireCredit() {
    if (linkBusy()) return;
    const std::string code =
        Codec::toCodePage(creditCode_->text().left(creditCodeLength), host_.edition().codePage);
    // The closing zero byte is counted in the length: "*22#" is four bytes, so five are sent.
    const auto length = static_cast<uint32_t>(code.size() + 1);
    // The code is placed in the buffer the transfer sends from. The copy leaves out the
    // terminator, which the next statement writes.
    std::memcpy(host_.link().transferBuffer(), code.data(), code.size());
    host_.link().transferBuffer()[code.size()] = 0;
    // Shows the code as converted back from the buffer, so the user sees what is being sent,
    // including any character the code page changed.
    host_.showStatusLine(
        Codec::fromCodePage(host_.link().transferBuffer(), code.size(), host_.edition().codePage));

    Transfer transfer;
    // The enquiry is a write request that also brings back an answer. The length stands both in
    // the request and in sendData, and the two must agree.
    transfer.request = command_.request(RequestKind::credit, 'w', 0, length);
    transfer.write = true;
    transfer.serialChunk = writeChunk;
    transfer.sendData = length;
    transfer.position = 0;
    const Outcome outcome = command_.run(transfer, false);
    // On failure the buffer is not read as an answer, because it may still hold the code that was
    // sent.
    if (!outcome.accepted()) {
        command_.report(outcome, 5, 6, 6);
        return;
    }
    // The answer arrived over the code, at the start of the buffer.
    const QString answer = replyText(outcome, TransferBuffer::size);
    // An answer that came over the serial line is shown directly. Otherwise it is handed to the
    // link's poster as a status line, and without a poster it is not shown.
    if (outcome.serial) {
        host_.showStatusText(5);
        host_.showStatusLine(answer);
    } else if (Poster* poster = host_.link().poster()) {
        poster->postStatusLine(answer.toStdString());
    }
}

void ConfigurationPage::readData() {
    if (linkBusy()) return;
    // Asks for the whole block in one request. Its length is the size the edition gave
    // configuration_ in the constructor.
    Transfer transfer;
    transfer.request = command_.request(RequestKind::memory, 'r', ConfigurationBlock::address,
                                        static_cast<uint32_t>(configuration_.size()));
    transfer.serialChunk = configurationChunkRead;
    const Outcome outcome = command_.run(transfer);
    // Only an accepted reply replaces the fields. The edits are marked as saved after the fields
    // are filled, so the page then counts as unchanged with the unit's values in it; after a
    // failure both the user's entries and their changed mark stay.
    if (outcome.accepted()) {
        takeConfiguration();
        configurationEdits_.markSaved();
    }
    // Runs for success and failure alike, and after the buffer has been taken.
    command_.report(outcome, 5, 6, 223);
}

void ConfigurationPage::saveData() {
    if (linkBusy()) return;
    // Noted before the fields are collected, so that markSavedAt can tell the edits contained in
    // this write from any made while it is running.
    const unsigned edits = configurationEdits_.edits();
    collectConfiguration();
    UnitWrite::Block block;
    block.block = UnitBlocks::Block::configuration;
    // This constructor copies the bytes, so the block handed to the host does not change if
    // configuration_ does.
    block.bytes = QByteArray(reinterpret_cast<const char*>(configuration_.data()),
                             static_cast<qsizetype>(configuration_.size()));
    block.serverFailureText = 223;
    // The edits stay marked as changed unless the host reports that the write succeeded.
    if (host_.writeToUnit({block}, true)) configurationEdits_.markSavedAt(edits);
}

void ConfigurationPage::readNumbers() {
    if (linkBusy()) return;
    if (transferNumberList(false)) {
        // Comes before the bytes are kept below, as it is what fills numbers_ from the transfer
        // buffer. If the transfer fails, the list on the page and its changed mark remain as they
        // were.
        takeNumberList();
        // Saving a changed number later sends that number only.
        UnitQueries::keepAsUnits(command_, NumberListBlock::address, numbers_.data(),
                                 NumberListBlock::size);
        numberListEdits_.markSaved();
    }
}

void ConfigurationPage::saveNumbers() {
    if (linkBusy()) return;
    // Taken ahead of collecting and writing, for the same reason as in saveData.
    const unsigned edits = numberListEdits_.edits();
    // The flags of the slot on show are still only in the boxes if the user has not moved to
    // another row since changing them. This call stores them; without it the last change would be
    // missing from the block.
    numberSelectionChanged();
    collectNumberList();
    UnitWrite::Block block;
    block.block = UnitBlocks::Block::numberList;
    // Copied only after both the flags and the texts have reached numbers_, since later changes to
    // the block would not be in the copy.
    block.bytes = QByteArray(reinterpret_cast<const char*>(numbers_.data()),
                             static_cast<qsizetype>(NumberListBlock::size));
    if (host_.writeToUnit({block}, true)) numberListEdits_.markSavedAt(edits);
}

bool ConfigurationPage::transferNumberList(bool write) {
    // Through the server the block goes in pieces; a list is taken only when
    // every piece came back, so no piece shows bytes of an earlier transfer.
    const DeviceRequest whole =
        command_.request(RequestKind::memory, write ? 'w' : 'r', NumberListBlock::address,
                         static_cast<uint32_t>(NumberListBlock::size));
    // Reduces the outcome of the block transfer to whether it was accepted; the caller takes the
    // list from the buffer only on true.
    return command_.runBlock(whole, write, 6).accepted();
}
