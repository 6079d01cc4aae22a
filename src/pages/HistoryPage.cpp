// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryPage.h"

#include "HistoryTimelinePanel.h"
#include "NumberedControl.h"
#include "PageHost.h"
#include "Prompts.h"
#include "device/DeviceLink.h"
#include "device/HistoryFile.h"
#include "platform/FileReplace.h"
#include "platform/PrivateFiles.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

namespace HistoryControl {
// Control numbers, which become the objectNames the captions are matched by.
constexpr int view = 1044;
constexpr int readHistory = 1041;
constexpr int readLabel = 1045;
constexpr int count = 1204;
constexpr int clearView = 1042;
constexpr int fileGroup = 1046;
constexpr int save = 1043;
constexpr int load = 1020;
} // namespace HistoryControl

// Pairs of control number and text number. The view and the count have no entry here;
// nameControls() gives them spoken names instead.
constexpr Caption historyCaptions[] = {
    {HistoryControl::readHistory, 151}, {HistoryControl::readLabel, 150},
    {HistoryControl::clearView, 152},   {HistoryControl::fileGroup, 153},
    {HistoryControl::save, 155},        {HistoryControl::load, 154},
};

const QString fileFilter = QStringLiteral("MyType Files (*.txt);;All Files (*)");
const QString fileSuffix = QStringLiteral("txt");

} // namespace

// host_ is declared before command_ and eventNames_, so it is already set when their initialisers
// use it. The controls must be built before captions and names are given: the captions look for
// existing children, and nameControls() dereferences view_ and count_.
HistoryPage::HistoryPage(PageHost& host, QWidget* parent)
    : QWidget(parent), host_(host), command_(host, host.link()),
      eventNames_(eventNames(host_.edition())) {
    setObjectName(QStringLiteral("HistoryPage"));
    buildControls();
    ::setCaptions(this, host_.edition(), historyCaptions);
    nameControls();
    setWindowTitle(host_.text(23));
    host_.setTabCaption(this, host_.text(23));
}

void HistoryPage::buildControls() {
    auto* page = new QHBoxLayout(this);
    view_ = numbered<QPlainTextEdit>(HistoryControl::view, this);
    view_->setReadOnly(true);
    // The user cannot type here, so an undo stack would serve nothing.
    view_->setUndoRedoEnabled(false);
    // One record a line; the fixed pitch keeps the columns of the records in line.
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view keeps the larger share: its lines are read whole.
    page->addWidget(view_, 5);
    timeline_ = new HistoryTimelinePanel(host_, this);
    page->addWidget(timeline_, 4);

    // The column beside the view and the timeline: reading and its count on top, then clearing,
    // then the file group. The stretch at the end keeps them together at the top.
    auto* side = new QVBoxLayout;
    auto* readLabel = numbered<QLabel>(HistoryControl::readLabel, this);
    readLabel->setWordWrap(true);
    side->addWidget(readLabel);
    auto* read = numbered<QPushButton>(HistoryControl::readHistory, this);
    connect(read, &QPushButton::clicked, this, &HistoryPage::readHistory);
    side->addWidget(read);
    count_ = numbered<QLineEdit>(HistoryControl::count, this);
    count_->setReadOnly(true);
    count_->setAlignment(Qt::AlignCenter);
    side->addWidget(count_);
    side->addSpacing(12);
    auto* clear = numbered<QPushButton>(HistoryControl::clearView, this);
    connect(clear, &QPushButton::clicked, this, &HistoryPage::clearView);
    side->addWidget(clear);
    side->addSpacing(12);

    auto* files = numbered<QGroupBox>(HistoryControl::fileGroup, this);
    auto* fileButtons = new QVBoxLayout(files);
    auto* save = numbered<QPushButton>(HistoryControl::save, files);
    connect(save, &QPushButton::clicked, this, &HistoryPage::saveToFile);
    auto* load = numbered<QPushButton>(HistoryControl::load, files);
    connect(load, &QPushButton::clicked, this, &HistoryPage::loadFromFile);
    fileButtons->addWidget(save);
    fileButtons->addWidget(load);
    side->addWidget(files);
    side->addStretch(1);
    page->addLayout(side);
}

void HistoryPage::nameControls() {
    view_->setAccessibleName(toolText(host_.edition(), ToolText::spokenHistoryView));
    count_->setAccessibleName(toolText(host_.edition(), ToolText::spokenHistoryCount));
}

void HistoryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // exchange sets the flag and returns its earlier value, so the font is prepared on the first
    // show and skipped on later ones.
    if (!std::exchange(viewFontReady_, true)) prepareViewFont();
}

void HistoryPage::prepareViewFont() const {
    QString sample = QStringLiteral("0123456789 .:");
    for (const QString& name : eventNames_)
        sample += name;
    // The width itself is not needed; measuring makes Qt load the glyphs. The sample holds digits,
    // separators and the event names, the characters the records are made of.
    QFontMetrics(view_->font()).horizontalAdvance(sample);
}

QString HistoryPage::historyFolder() const {
    QString name = host_.text(156);
    // One trailing backslash is cut, so a text "abc\" gives "abc". No separator is put between the
    // program folder and the name, so one of the two has to bring it.
    if (name.endsWith(QLatin1Char('\\'))) name.chop(1);
    return host_.programFolder() + name;
}

QString HistoryPage::viewText() const {
    return view_->toPlainText();
}

void HistoryPage::renderHistory() {
    // The leading :: picks the free function; without it the name would find this method. Text,
    // count and timeline come from the same bytes, so this must run before another transfer reuses
    // the buffer.
    const HistoryView view = ::renderHistory(host_.link().transferBuffer(), eventNames_);
    count_->setText(QString::number(view.count));
    view_->setPlainText(view.text);
    timeline_->takeBlock(host_.link().transferBuffer());
}

// The view changes only when the whole block came back accepted: a refused,
// failed or reply-less piece leaves older bytes in the transfer buffer.
void HistoryPage::readHistory() {
    const DeviceRequest request =
        command_.request(RequestKind::memory, 'r', HistoryBlock::address, HistoryBlock::size);
    // runBlock() leaves the block in the transfer buffer, where renderHistory() picks it up.
    if (command_.runBlock(request, false, 6).accepted()) renderHistory();
}

void HistoryPage::clearView() {
    // Just the text goes; the count and the timeline keep the last read.
    view_->clear();
}

// A failed save keeps the earlier file and is reported.
void HistoryPage::saveToFile() {
    // Taken before the dialog opens, so the file gets what the view held when the button was
    // pressed.
    const QString text = viewText();
    const QString folder = historyFolder();
    // The folder is made first, so the dialog has an existing place to start in.
    makePrivateFolder(folder, true);
    const QString path =
        host_.prompts().saveFileName(host_.text(30), folder, fileFilter, fileSuffix);
    // An empty path means the dialog was cancelled: nothing is written and no status is shown.
    if (path.isEmpty()) return;
    const QByteArray bytes = HistoryFile::encode(text);
    // keepPrivateIn() runs after a successful replacement and is skipped otherwise. Both must
    // succeed for status text 31; a failure of either gives text 8.
    const bool saved =
        replaceFile(path, bytes.constData(), bytes.size()) && keepPrivateIn(path, folder);
    host_.showStatusText(saved ? 31 : 8);
}

void HistoryPage::loadFromFile() {
    // Clears the message of an earlier command, so it is not taken for the result of this one.
    host_.showStatusLine(QString());
    const QString path =
        host_.prompts().openFileName(QString(), historyFolder(), fileFilter, fileSuffix);
    if (path.isEmpty()) return;
    QFile file(path);
    // On failure the view keeps its present text.
    if (!file.open(QIODevice::ReadOnly)) {
        host_.showStatusText(29);
        return;
    }
    // The decoded file replaces the view's text. The count and the timeline are not touched, as
    // they belong to the block read from the device.
    view_->setPlainText(HistoryFile::decode(file.readAll()));
}
