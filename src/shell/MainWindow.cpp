// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include "AccessKeys.h"
#include "DataTools.h"
#include "MenuKeys.h"
#include "MessageArea.h"
#include "PasswordChange.h"
#include "PortList.h"
#include "ProgramIcon.h"
#include "QuietSearch.h"
#include "RouteIndicator.h"
#include "SettingsFiles.h"
#include "TransferProgress.h"
#include "WindowPrompts.h"
#include "pages/ConfigurationPage.h"
#include "pages/ControlText.h"
#include "pages/HistoryPage.h"
#include "pages/InfoPage.h"
#include "pages/InternetPage.h"
#include "pages/ServicePage.h"
#include "pages/WeekProgramPage.h"
#include "platform/Settings.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The window and page sizes of the dialog layouts, in dialog units.
constexpr int windowWidthDu = 682;
constexpr int windowHeightDu = 396;
constexpr int passwordFieldDu = 40;
// Room kept above the window for a title bar and the frame: on a small screen
// the whole window fits.
constexpr int titleBarAllowance = 40;
constexpr int portListDu = 110;
constexpr int searchButtonDu = 16;

// Dialog units of the window's font: a quarter of the average character
// width, an eighth of the line height.
QSizeF dialogUnit(const QFontMetrics& metrics) {
    static const QString sample =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {metrics.horizontalAdvance(sample) / 52.0 / 4.0, metrics.height() / 8.0};
}

template <typename Control> Control* numbered(QWidget* parent, int number) {
    auto* control = new Control(parent);
    control->setObjectName(QString::number(number));
    return control;
}

QLineEdit* passwordField(QWidget* parent, int number) {
    auto* field = numbered<QLineEdit>(parent, number);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

QPushButton* commandButton(QWidget* parent, int number) {
    auto* button = numbered<QPushButton>(parent, number);
    // Enter in a field must not press whatever button had the focus last.
    button->setAutoDefault(false);
    return button;
}
} // namespace

MainWindow::MainWindow(const WindowSetup& setup, QWidget* parent)
    : QDialog(parent), edition_(*setup.edition), settings_(setup.settings), folders_(setup.folders),
      survey_(setup.survey ? setup.survey : &PortSurvey::now), portWatch_(settings_, folders_),
      programFolder_(setup.programFolder),
      ownPrompts_(setup.prompts ? nullptr : std::make_unique<WindowPrompts>(this, *setup.edition)),
      prompts_(setup.prompts ? setup.prompts : ownPrompts_.get()),
      link_(
          edition_, [this](int port) { return settings_.portPath(port, folders_).toStdString(); },
          setup.timing),
      search_(link_, *this, *this),
      tickClock_(link_.timing().tick, {[this] { tick(); }, [this] { return countsTicks(); },
                                       [this](unsigned ticks) {
                                           // Ticks that passed asleep count towards the access-word
                                           // check; the check itself comes with a working tick.
                                           serviceTicks_ =
                                               std::min(serviceTicks_ + ticks, serviceCheckTicks);
                                       },
                                       [this] { return ticksToAccessCheck(); }}) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowIcon(programIcon());

    link_.setPoster(this);
    link_.relay().setPort(settings_.relayPort);
    link_.relay().showMessage = [this](const QString& text) { prompts_->message(text); };

    createControls();
    link_.setTickWake([this] { tickClock_.wake(); });
    tickClock_.start();
    search_.restart();
    showStatusText(10);
    for (QLineEdit* field : {password_, newPassword_, confirmation_})
        field->setText(settings_.devicePassword);

    createPages();
    settingsFiles_ = std::make_unique<SettingsFiles>(*this, *sheet_, *configurationPage_,
                                                     *weekProgramPage_, *internetPage_);
    followPorts();
    link_.setImeiText(text(36));
    setLabels();
    applyAccessKeys(*this, edition_);
    layOutWindow();
    // The backups, the comparison, the CSV files, closing: their menus on top,
    // their height taken from the margins, so the window with its title bar
    // still fits a 1024×600 screen.
    dataTools_ = std::make_unique<DataTools>(*this, *settingsFiles_, *configurationPage_, this);
    layout()->setMenuBar(dataTools_->menuBar());
    layout()->setContentsMargins(11, 4, 11, 6);
    layout()->setSpacing(4);
    if (settings_.traceEnabled) runTrace(true);
    dataTools_->addTraceSwitch(settings_.traceEnabled,
                               [this](bool enabled) { setTraceEnabled(enabled); });
    dataTools_->addChangesOnlySwitch(settings_.writeChangesOnly,
                                     [this](bool on) { settings_.writeChangesOnly = on; });
    dataTools_->addUnitsCommand();
    dataTools_->setUnitConnect(
        [this](const UnitRegistry::Unit& unit) { return connectToUnit(unit); });
    applyMenuKeys(*dataTools_->menuBar());
}

MainWindow::~MainWindow() {
    tickClock_.stop();
    link_.setTickWake({});
    link_.port().setOpenChanged({});
    link_.port().closePort();
    link_.setPoster(nullptr);
    link_.setTrace(nullptr);
}

void MainWindow::createControls() {
    // The controls are direct children of the window, so a number that a page
    // uses for a control of its own never hides them.
    statusField_ = numbered<QLineEdit>(this, 1001);
    statusField_->setReadOnly(true);
    statusLabel_ = numbered<QLabel>(this, 1002);
    statusLabel_->setBuddy(statusField_);
    progress_ = new TransferProgress(edition_, this);
    messageArea_ = new MessageArea(edition_, this);
    connect(progress_, &TransferProgress::cancelRequested, this,
            [this] { link_.cancelTransfer(); });
    searchButton_ = commandButton(this, 1003);
    searchButton_->setText(QStringLiteral("?"));
    portIndicator_ = numbered<QCheckBox>(this, 1004);
    // It only shows whether a port is open; it has no command of its own.
    portIndicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    portIndicator_->setFocusPolicy(Qt::NoFocus);
    portList_ = numbered<PortList>(this, 1005);
    route_ = new RouteIndicator(
        edition_, link_, [this](int index) { return portPath(index); }, this);
    route_->setSystemFolder(folders_.system);
    quietSearch_ = std::make_unique<QuietSearch>(statusField_, portList_,
                                                 QList<QWidget*>{portIndicator_, route_});
    link_.port().setOpenChanged([this] { route_->refresh(); });
    portLabel_ = numbered<QLabel>(this, 1006);
    portLabel_->setBuddy(portList_);
    password_ = passwordField(this, 1007);
    newPassword_ = passwordField(this, 1008);
    confirmation_ = passwordField(this, 1009);
    passwordLabel_ = numbered<QLabel>(this, 1010);
    passwordLabel_->setBuddy(password_);
    newPasswordLabel_ = numbered<QLabel>(this, 1011);
    newPasswordLabel_->setBuddy(newPassword_);
    confirmationLabel_ = numbered<QLabel>(this, 1012);
    confirmationLabel_->setBuddy(confirmation_);
    savePassword_ = commandButton(this, 1013);
    readSettings_ = commandButton(this, 1014);
    saveSettings_ = commandButton(this, 1015);

    connect(searchButton_, &QPushButton::clicked, this, &MainWindow::startPortSearch);
    connect(savePassword_, &QPushButton::clicked, this, &MainWindow::changeDevicePassword);
    connect(readSettings_, &QPushButton::clicked, this, &MainWindow::readSettingsFile);
    connect(saveSettings_, &QPushButton::clicked, this, &MainWindow::saveSettingsFile);
    // Only the user's choice opens a port; the search's own selection does not.
    connect(portList_, &PortList::portChosen, this, [this](int index) {
        search_.choosePort(index);
        tickClock_.wake();
    });

    sheet_ = new QTabWidget(this);
    sheet_->setObjectName(QStringLiteral("propertySheet"));
    // On a small screen the pages scroll, so the window's own rows stay in sight.
    sheetArea_ = new QScrollArea(this);
    sheetArea_->setObjectName(QStringLiteral("propertySheetArea"));
    sheetArea_->setFrameShape(QFrame::NoFrame);
    sheetArea_->setFocusPolicy(Qt::NoFocus);
    sheetArea_->setWidgetResizable(true);
    sheetArea_->setWidget(sheet_);
}

void MainWindow::createPages() {
    configurationPage_ = new ConfigurationPage(*this, sheet_);
    weekProgramPage_ = new WeekProgramPage(*this, sheet_);
    internetPage_ = new InternetPage(*this, sheet_);
    historyPage_ = new HistoryPage(*this, sheet_);
    infoPage_ = new InfoPage(*this, sheet_);
    const QList<QWidget*> pages{configurationPage_, weekProgramPage_, internetPage_, historyPage_,
                                infoPage_};
    for (int i = 0; i < pages.size(); ++i) {
        QWidget* page = pages[i];
        // A page may have named its tab already; texts 20 to 24 otherwise.
        const QString caption = tabCaptions_.value(page, text(20 + i));
        tabCaptions_.insert(page, caption);
        sheet_->addTab(page, caption);
    }
    // The service page waits outside the sheet until the access word unlocks it.
    servicePage_ = new ServicePage(*this, this);
    servicePage_->hide();
    if (!tabCaptions_.contains(servicePage_))
        tabCaptions_.insert(servicePage_, QStringLiteral("servis"));
    sheet_->setCurrentIndex(0);
}

void MainWindow::setLabels() {
    static constexpr struct {
        int control;
        int text;
    } labels[] = {{1002, 35}, {1006, 37}, {1010, 38}, {1011, 39},
                  {1012, 40}, {1013, 41}, {1014, 42}, {1015, 43}};
    for (const auto& label : labels)
        setControlText(this, edition_, label.control, label.text);
    portIndicator_->setAccessibleName(toolText(edition_, ToolText::spokenPortOpen));
    setWindowTitle(text(2));
}

// List 1005, the route beside the status field and the search follow the
// devices that come and go, and the server boxes of the internet page.
void MainWindow::followPorts() {
    portWatch_.start();
    showPortEntries();
    connect(&portWatch_, &PortMapWatch::devicesChanged, this, &MainWindow::showPortEntries);
    connect(&portWatch_, &PortMapWatch::disappeared, this,
            [this](int index) { search_.deviceGone(index); });
    // The probe of a device that appeared waits for its reply: it runs from
    // the event loop, not inside the watch's report.
    connect(
        &portWatch_, &PortMapWatch::appeared, this,
        [this](int index) {
            search_.deviceAppeared(index);
            tickClock_.wake();
        },
        Qt::QueuedConnection);
    // The reasons why a port did not open are longer than the field: they
    // show from their start, and whole in the tooltip.
    connect(statusField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        statusField_->setCursorPosition(0);
        statusField_->setToolTip(text);
    });
    for (const char* box : {"1021", "1022"})
        if (auto* field = internetPage_->findChild<QLineEdit*>(QLatin1String(box)))
            connect(field, &QLineEdit::textChanged, route_, &RouteIndicator::refresh);
    route_->refresh();
}

QString MainWindow::connectToUnit(const UnitRegistry::Unit& unit) {
    if (link().busy()) return {};
    if (!unit.portLink.isEmpty()) {
        for (int index = 0; index < AppSettings::portCount; ++index) {
            if (settings_.adapterLinks[static_cast<std::size_t>(index)] != unit.portLink ||
                !portList_->entry(index).identity.present())
                continue;
            portList_->showPort(index);
            search_.choosePort(index);
            tickClock_.wake();
            return {};
        }
    }
    if (unit.relayUserId.isEmpty()) {
        return unit.portLink.isEmpty()
                   ? toolText(edition_, ToolText::unitsConnectNoRoute).arg(unit.name)
                   : toolText(edition_, ToolText::unitsConnectPortAbsent)
                         .arg(unit.name, unit.portLink);
    }
    // Through the server: no port open, the unit's route in the page's fields.
    if (link().portOpen()) {
        portList_->showPort(notOpenEntry);
        search_.choosePort(notOpenEntry);
        tickClock_.wake();
    }
    const auto fill = [this](int box, const QString& text) {
        if (auto* field = internetPage_->findChild<QLineEdit*>(QString::number(box)))
            field->setText(text);
    };
    if (!unit.relayServer.isEmpty()) fill(1021, unit.relayServer);
    fill(1022, unit.relayUserId);
    return {};
}

void MainWindow::showPortEntries() {
    // The system is asked once for the whole list.
    portList_->showEntries(edition_, portEntries(edition_, settings_, survey_(), folders_));
}

QString MainWindow::portPath(int index) const {
    return settings_.portPath(index + 1, folders_);
}

void MainWindow::layOutWindow() {
    const QSizeF du = dialogUnit(fontMetrics());
    const auto width = [&du](int units) { return qRound(units * du.width()); };

    searchButton_->setFixedWidth(qMax(width(searchButtonDu), fontMetrics().height() * 2));
    portList_->setMinimumWidth(width(portListDu));
    for (QLineEdit* field : {password_, newPassword_, confirmation_})
        field->setFixedWidth(width(passwordFieldDu));

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(statusLabel_);
    statusRow->addWidget(statusField_, 1);
    statusRow->addWidget(route_, 1);
    statusRow->addWidget(progress_);
    statusRow->addSpacing(width(8));
    statusRow->addWidget(portLabel_);
    statusRow->addWidget(portList_);
    statusRow->addWidget(searchButton_);
    statusRow->addWidget(portIndicator_);

    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(passwordLabel_);
    passwordRow->addWidget(password_);
    passwordRow->addSpacing(width(6));
    passwordRow->addWidget(newPasswordLabel_);
    passwordRow->addWidget(newPassword_);
    passwordRow->addSpacing(width(6));
    passwordRow->addWidget(confirmationLabel_);
    passwordRow->addWidget(confirmation_);
    passwordRow->addWidget(savePassword_);
    passwordRow->addStretch(1);
    passwordRow->addWidget(readSettings_);
    passwordRow->addWidget(saveSettings_);

    auto* root = new QVBoxLayout(this);
    root->addWidget(sheetArea_, 1);
    root->addWidget(messageArea_);
    root->addLayout(statusRow);
    root->addLayout(passwordRow);

    QWidget* order[] = {sheet_,       statusField_,  portList_,     searchButton_, password_,
                        newPassword_, confirmation_, savePassword_, readSettings_, saveSettings_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The dialog's proportions at the window's font, within the screen.
    QSize size(width(windowWidthDu), qRound(windowHeightDu * du.height()));
    if (const QScreen* shown = screen()) {
        const QSize available = shown->availableGeometry().size();
        size = size.boundedTo(
            QSize(qRound(available.width() * 0.95), available.height() - titleBarAllowance));
    }
    resize(size.expandedTo(minimumSizeHint()));
}

std::array<uint8_t, 4> MainWindow::passwordBytes() const {
    const QString text = password_->text();
    return ::passwordBytes(reinterpret_cast<const char16_t*>(text.utf16()),
                           static_cast<std::size_t>(text.size()));
}

void MainWindow::showStatusText(int textNumber) {
    showStatusLine(text(textNumber));
}

void MainWindow::showStatusLine(const QString& text) {
    // An unchanged text is not set again: every setText reaches the
    // accessibility bus, and the port search writes its texts at every step.
    if (statusField_->text() == text) return;
    statusField_->setText(text);
    statusField_->setCursorPosition(0); // a long text shows its start
}

void MainWindow::setTabCaption(QWidget* page, const QString& caption) {
    tabCaptions_.insert(page, caption);
    if (!sheet_) return;
    const int index = sheet_->indexOf(page);
    if (index >= 0) sheet_->setTabText(index, caption);
}

void MainWindow::postStatusText(int textNumber) {
    QMetaObject::invokeMethod(
        this, [this, textNumber] { showStatusText(textNumber); }, Qt::QueuedConnection);
}

void MainWindow::postStatusLine(const std::string& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { showStatusLine(QString::fromStdString(text)); }, Qt::QueuedConnection);
}

void MainWindow::postLogLine(const std::string& line) {
    QMetaObject::invokeMethod(
        this, [this, line] { internetPage_->appendLog(QString::fromStdString(line)); },
        Qt::QueuedConnection);
}

void MainWindow::transferProgress(uint32_t done, uint32_t total) {
    progress_->advanced(done, total);
}

void MainWindow::transferActive(bool active) {
    if (active)
        progress_->started(link_.portOpen() ? TransferEstimate::Unit::bytes
                                            : TransferEstimate::Unit::pieces);
    else
        progress_->ended();
    setCommandsAvailable(!active);
}

void MainWindow::setCommandsAvailable(bool available) {
    if (available) {
        for (const QPointer<QWidget>& control : std::as_const(heldControls_))
            if (control) control->setEnabled(true);
        heldControls_.clear();
        return;
    }
    // One transfer at a time: the window's own commands and every command
    // button of the pages wait until the running transfer ends.
    QList<QWidget*> controls{searchButton_, portList_, savePassword_, readSettings_, saveSettings_};
    for (QWidget* page :
         {static_cast<QWidget*>(configurationPage_), static_cast<QWidget*>(weekProgramPage_),
          static_cast<QWidget*>(internetPage_), static_cast<QWidget*>(historyPage_),
          static_cast<QWidget*>(infoPage_), static_cast<QWidget*>(servicePage_)}) {
        if (!page) continue;
        const QList<QPushButton*> buttons = page->findChildren<QPushButton*>();
        for (QPushButton* button : buttons)
            controls << button;
    }
    for (QWidget* control : std::as_const(controls)) {
        if (!control->isEnabled()) continue;
        control->setEnabled(false);
        heldControls_ << control;
    }
}

void MainWindow::setPortIndicator(bool open) {
    portIndicator_->setChecked(open);
}

void MainWindow::showPortEntry(int index) {
    portList_->showPort(index);
}

bool MainWindow::countsTicks() const {
    const PortSearch::State state = search_.state();
    return state == PortSearch::searching || state == PortSearch::found ||
           state == PortSearch::probingArrival || link_.countsTicks();
}

void MainWindow::tick() {
    checkAccessWord();
    const bool stepped = search_.step();
    quietSearch_->follow(search_.state() == PortSearch::searching);
    if (!stepped) return;
    link_.tick();
}

void MainWindow::checkAccessWord() {
    if (++serviceTicks_ <= serviceCheckTicks) return;
    serviceTicks_ = 0;
    const bool unlocked = confirmation_->text() == settings_.accessWord;
    if (!servicePageShown_ && unlocked) {
        servicePage_->pageAdded();
        sheet_->addTab(servicePage_, tabCaptions_.value(servicePage_));
        sheet_->setCurrentIndex(4);
        servicePageShown_ = true;
    } else if (servicePageShown_ && !unlocked) {
        sheet_->removeTab(sheet_->indexOf(servicePage_));
        servicePageShown_ = false;
    }
}

void MainWindow::startPortSearch() {
    search_.restart();
    tickClock_.wake();
    showStatusText(10);
}

void MainWindow::changeDevicePassword() {
    changePassword(*this, link_, newPassword_->text(), confirmation_->text());
}

void MainWindow::readSettingsFile() {
    settingsFiles_->readSettingsFile();
}

void MainWindow::saveSettingsFile() {
    settingsFiles_->saveSettingsFile();
}

bool MainWindow::writeToUnit(std::vector<UnitWrite::Block> blocks, bool guarded) {
    return dataTools_->writeToUnit(std::move(blocks), guarded);
}

void MainWindow::showMessage(const QString& text, const std::vector<MessageAction>& actions) {
    messageArea_->showMessage(text, actions);
}

void MainWindow::reject() {
    if (cancelRunningTransfer()) return;
    closeWindow();
}

void MainWindow::accept() {
    if (dataTools_->mayClose()) QDialog::accept();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close button and the window manager take the way of Esc.
    if (cancelRunningTransfer()) {
        event->ignore();
        return;
    }
    event->setAccepted(closeWindow());
}

bool MainWindow::cancelRunningTransfer() {
    // A running transfer (not the port search's probe) stops after the chunk
    // or piece in flight; the window stays.
    if (!link_.busy() || search_.probeRunning()) return false;
    link_.cancelTransfer();
    return true;
}

bool MainWindow::closeWindow() {
    if (!dataTools_->mayClose()) return false;
    link_.port().closePort();
    QDialog::reject();
    return true;
}

void MainWindow::setTraceEnabled(bool enabled) {
    runTrace(enabled);
    AppSettings::storeTraceEnabled(enabled);
    showStatusLine(enabled ? toolText(edition_, ToolText::traceOn).arg(trace_->folder())
                           : toolText(edition_, ToolText::traceOff));
}

void MainWindow::runTrace(bool enabled) {
    if (!enabled) {
        link_.setTrace(nullptr);
        trace_.reset();
        return;
    }
    if (trace_) return;
    trace_ = std::make_unique<SupportTrace>(SupportTrace::Options{});
    trace_->start();
    link_.setTrace(trace_.get());
}
