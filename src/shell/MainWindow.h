// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "PortMapWatch.h"
#include "PortSearch.h"
#include "SettingsFiles.h"
#include "device/DeviceLink.h"
#include "device/SupportTrace.h"
#include "link/Poster.h"
#include "pages/PageHost.h"
#include "platform/PortSurvey.h"
#include "platform/Settings.h"
#include "platform/TickClock.h"
#include "platform/Timing.h"
#include "registry/UnitRegistry.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class HistoryPage;
class InfoPage;
class InternetPage;
class WeekProgramPage;
class ServicePage;
class ConfigurationPage;
class DataTools;
class QuietSearch;
class MessageArea;
class PortList;
class Prompts;
class RouteIndicator;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TransferProgress;

// What the window starts with.
struct WindowSetup {
    const Edition* edition = &Edition::czech();
    AppSettings settings;
    QString programFolder; // ends with '/'
    Timing timing;
    // Answers message boxes and file dialogs; the window's own when null.
    Prompts* prompts = nullptr;
    // Where the default port map and the remembered adapters live.
    DeviceFolders folders;
    // What the system reports of its serial ports; PortSurvey::now when null.
    std::function<PortSurvey()> survey;
};

// The main window: the property sheet with the device pages above, the status
// line, the port controls, the password fields and the settings-file buttons
// below. It owns the device link and the tick that drives the link and the
// port search.
class MainWindow : public QDialog, public PageHost, public Poster, public PortControls {
    Q_OBJECT
  public:
    explicit MainWindow(const WindowSetup& setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    // PageHost
    std::array<uint8_t, 4> passwordBytes() const override;
    DeviceLink& link() override { return link_; }
    const Edition& edition() const override { return edition_; }
    const AppSettings& settings() const override { return settings_; }
    QString programFolder() const override { return programFolder_; }
    void showStatusText(int textNumber) override;
    void showStatusLine(const QString& text) override;
    Prompts& prompts() override { return *prompts_; }
    void setTabCaption(QWidget* page, const QString& caption) override;
    bool writeToUnit(std::vector<UnitWrite::Block> blocks, bool guarded) override;
    void showMessage(const QString& text, const std::vector<MessageAction>& actions) override;
    MessageArea* messageArea() const { return messageArea_; }

    // Poster: the first three arrive as queued calls on the window thread.
    void postStatusText(int textNumber) override;
    void postStatusLine(const std::string& text) override;
    void postLogLine(const std::string& line) override;
    void transferProgress(uint32_t done, uint32_t total) override;
    void transferActive(bool active) override;

    // PortControls
    void setPortIndicator(bool open) override;
    void showPortEntry(int index) override;
    QString portPath(int index) const override;

    // One tick: the access-word check, a step of the port search, the link's share.
    void tick();

    ConfigurationPage* configurationPage() const { return configurationPage_; }
    WeekProgramPage* weekProgramPage() const { return weekProgramPage_; }
    InternetPage* internetPage() const { return internetPage_; }
    HistoryPage* historyPage() const { return historyPage_; }
    InfoPage* infoPage() const { return infoPage_; }
    ServicePage* servicePage() const { return servicePage_; }
    QTabWidget* propertySheet() const { return sheet_; }
    TransferProgress* progress() const { return progress_; }
    // The support trace while it records, else null.
    SupportTrace* supportTrace() const { return trace_.get(); }
    bool servicePageShown() const { return servicePageShown_; }
    PortSearch& portSearch() { return search_; }
    // The tick runs on its own clock; tests stop it and tick by hand.
    void stopTicking() { tickClock_.stop(); }
    void startTicking() { tickClock_.start(); }
    const TickClock& tickClock() const { return tickClock_; }

    static constexpr unsigned serviceCheckTicks = 500; // checked when the count exceeds it

  public slots:
    // Button "?": the search starts again from port 1.
    void startPortSearch();
    // Button 1013.
    void changeDevicePassword();
    // Buttons 1014 and 1015: the settings file of the four pages.
    void readSettingsFile();
    void saveSettingsFile();
    // Close and Esc: the port closes before the window. While a transfer
    // runs (not a probe of the port search) they cancel it instead, and the
    // window stays. Both, and the OK command, ask first when the pages hold
    // edits that would be lost.
    void reject() override;
    void accept() override;
    // The support trace on or off, and the setting trace/enabled with it;
    // the status field says where the trace goes. For the menu's switch.
    void setTraceEnabled(bool enabled);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void createControls();
    void createPages();
    void layOutWindow();
    void setLabels();
    void followPorts();
    void showPortEntries();
    // A unit of the registry reached as the user would reach it: its port
    // (by its by-id link) picked in the list when present, else its relay
    // user id and server in the internet page's fields. Empty when reached;
    // otherwise why not.
    QString connectToUnit(const UnitRegistry::Unit& unit);
    void checkAccessWord();
    // The close sequence, once no edit would be lost; false when the user stays.
    bool closeWindow();
    // Esc and closing while a transfer runs stop the transfer instead; false
    // when none runs.
    bool cancelRunningTransfer();
    void setCommandsAvailable(bool available);
    // Something counts ticks: the port search, or the link (a frame in
    // progress, a receiver to start again).
    bool countsTicks() const;
    // Ticks until the tick that checks the access word.
    unsigned ticksToAccessCheck() const { return serviceCheckTicks + 1 - serviceTicks_; }
    void runTrace(bool enabled);

    const Edition& edition_;
    // The port map changes when a new adapter is remembered.
    AppSettings settings_;
    const DeviceFolders folders_;
    const std::function<PortSurvey()> survey_;
    PortMapWatch portWatch_;
    const QString programFolder_;
    std::unique_ptr<Prompts> ownPrompts_;
    Prompts* prompts_;
    // Before the link, so the trace outlives the link that reports to it.
    std::unique_ptr<SupportTrace> trace_;
    DeviceLink link_;
    PortSearch search_;
    std::unique_ptr<SettingsFiles> settingsFiles_;
    TickClock tickClock_;
    std::unique_ptr<DataTools> dataTools_;
    std::unique_ptr<QuietSearch> quietSearch_;
    unsigned serviceTicks_ = 0;
    bool servicePageShown_ = false;

    QLineEdit* statusField_ = nullptr; // 1001
    QLabel* statusLabel_ = nullptr;    // 1002
    TransferProgress* progress_ = nullptr;
    MessageArea* messageArea_ = nullptr;
    QPushButton* searchButton_ = nullptr; // 1003
    QCheckBox* portIndicator_ = nullptr;  // 1004
    PortList* portList_ = nullptr;        // 1005
    RouteIndicator* route_ = nullptr;     // "route", beside 1001
    QLabel* portLabel_ = nullptr;         // 1006
    QLineEdit* password_ = nullptr;       // 1007
    QLineEdit* newPassword_ = nullptr;    // 1008
    QLineEdit* confirmation_ = nullptr;   // 1009
    QLabel* passwordLabel_ = nullptr;     // 1010
    QLabel* newPasswordLabel_ = nullptr;  // 1011
    QLabel* confirmationLabel_ = nullptr; // 1012
    QPushButton* savePassword_ = nullptr; // 1013
    QPushButton* readSettings_ = nullptr; // 1014
    QPushButton* saveSettings_ = nullptr; // 1015

    QTabWidget* sheet_ = nullptr;
    QScrollArea* sheetArea_ = nullptr; // scrolls the sheet on a small screen
    ConfigurationPage* configurationPage_ = nullptr;
    WeekProgramPage* weekProgramPage_ = nullptr;
    InternetPage* internetPage_ = nullptr;
    HistoryPage* historyPage_ = nullptr;
    InfoPage* infoPage_ = nullptr;
    ServicePage* servicePage_ = nullptr;
    QHash<QWidget*, QString> tabCaptions_;
    // Buttons this window made unavailable while a transfer runs.
    QList<QPointer<QWidget>> heldControls_;
};
