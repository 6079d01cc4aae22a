// SPDX-License-Identifier: GPL-3.0-or-later
#include "InternetPage.h"

#include "NumberedControl.h"
#include "PageHost.h"
#include "Prompts.h"
#include "device/DeviceLink.h"
#include "platform/FileReplace.h"
#include "platform/PrivateFiles.h"
#include "platform/Settings.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace {
// Edits the server name and user ID kept in the device and shows a log of the internet connection.
// The two boxes feed two places: each change goes straight to the link's relay, while the device
// gets the values only through saveData, packed into block_. readData takes the opposite path,
// from the transfer buffer through block_ into the boxes. edits_ tracks whether the boxes hold
// changes the device has not accepted. The log is kept twice, in log_ for saving and in logView_
// for display, and the two must change together.
constexpr int logView = 1016;
constexpr int resetLogButton = 1017;
constexpr int saveDataButton = 1019;
constexpr int imeiButton = 1020;
constexpr int serverNameBox = 1021;
constexpr int userIdBox = 1022;
constexpr int serverNameLabel = 1023;
constexpr int userIdLabel = 1024;
constexpr int saveLogButton = 1041;
constexpr int readDataButton = 1042;
} // namespace

InternetPage::InternetPage(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("InternetPage"));
    // The order matters: captions and spoken names need the controls, and the block is collected
    // last, once setCaptions has put the stored server name and user ID into the boxes.
    buildControls();
    host_.setTabCaption(this, host_.text(22));
    setCaptions();
    nameControls();
    logView_->clear();
    collectServerBlock();
}

void InternetPage::buildControls() {
    auto* serverLabel = numbered<QLabel>(serverNameLabel, this);
    serverNameEdit_ = numbered<QLineEdit>(serverNameBox, this);
    auto* userLabel = numbered<QLabel>(userIdLabel, this);
    userIdEdit_ = numbered<QLineEdit>(userIdBox, this);
    auto* imei = numbered<QPushButton>(imeiButton, QStringLiteral("IMEI-->"), this);
    auto* readData = numbered<QPushButton>(readDataButton, this);
    auto* saveData = numbered<QPushButton>(saveDataButton, this);
    auto* logLabel = new QLabel(QStringLiteral("log"), this);
    logView_ = numbered<QPlainTextEdit>(logView, this);
    logView_->setReadOnly(true);
    logView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    logView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* resetLog = numbered<QPushButton>(resetLogButton, this);
    auto* saveLog = numbered<QPushButton>(saveLogButton, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(serverLabel, 0, 0, 1, 3);
    grid->addWidget(serverNameEdit_, 1, 0, 1, 3);
    grid->addWidget(userLabel, 2, 0, 1, 3);
    grid->addWidget(imei, 3, 0);
    grid->addWidget(userIdEdit_, 3, 1, 1, 2);
    grid->addWidget(readData, 4, 1);
    grid->addWidget(saveData, 4, 2);
    grid->addWidget(logLabel, 5, 0, 1, 3);
    grid->addWidget(logView_, 6, 0, 1, 3);
    grid->addWidget(resetLog, 7, 1);
    grid->addWidget(saveLog, 7, 2);
    // Spare width goes to columns 1 and 2 alone, so the IMEI button's column does not grow with
    // the page.
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);

    // Every change of the boxes reaches the next server request.
    connect(serverNameEdit_, &QLineEdit::textChanged, this, [this] { addressRelay(); });
    connect(userIdEdit_, &QLineEdit::textChanged, this, [this] { addressRelay(); });
    edits_.watch(serverNameEdit_);
    edits_.watch(userIdEdit_);
    connect(imei, &QPushButton::clicked, this, &InternetPage::putImei);
    connect(readData, &QPushButton::clicked, this, &InternetPage::readData);
    connect(saveData, &QPushButton::clicked, this, &InternetPage::saveData);
    connect(resetLog, &QPushButton::clicked, this, &InternetPage::resetLog);
    connect(saveLog, &QPushButton::clicked, this, &InternetPage::saveLog);
}

void InternetPage::nameControls() {
    const Edition& edition = host_.edition();
    serverNameEdit_->setAccessibleName(loadText(edition, 200).trimmed());
    userIdEdit_->setAccessibleName(loadText(edition, 201).trimmed());
    logView_->setAccessibleName(toolText(edition, ToolText::spokenInternetLog));
}

void InternetPage::setCaptions() {
    setControlText(this, host_.edition(), serverNameLabel, 200);
    setControlText(this, host_.edition(), userIdLabel, 201);
    serverNameEdit_->setText(host_.settings().relayHost);
    userIdEdit_->setText(defaultUserId(host_.edition(), host_.settings().relayUserId));
    // textChanged fires only when a text differs, so a box that was empty and stays empty would
    // not address the relay. This call does it in any case, with both values in place.
    addressRelay();
    setControlText(this, host_.edition(), readDataButton, 128);
    setControlText(this, host_.edition(), saveDataButton, 129);
    setControlText(this, host_.edition(), resetLogButton, 204);
    setControlText(this, host_.edition(), saveLogButton, 198);
}

void InternetPage::addressRelay() {
    host_.link().relay().setAddressee(serverNameEdit_->text(), userIdEdit_->text());
}

void InternetPage::appendLog(const QString& text) {
    // saveLog writes log_, not the view, so each text has to go into both.
    log_ += text;
    // Appending keeps the view equal to the whole log without setting it anew
    // for every line of a long session.
    logView_->moveCursor(QTextCursor::End);
    // insertPlainText writes at the cursor and replaces a selection, so the cursor had to go to
    // the end first. appendPlainText would start a new paragraph with each piece of text.
    logView_->insertPlainText(text);
}

void InternetPage::collectServerBlock() {
    const CodePage page = host_.edition().codePage;
    // The code page must be the one showServerBlock decodes with, or the texts would not come back
    // as typed.
    block_.putUserId(userIdEdit_->text(), page);
    block_.putServerName(serverNameEdit_->text(), page);
}

void InternetPage::showServerBlock() {
    const uint8_t* buffer = host_.link().transferBuffer();
    // Copied out of the shared buffer, so block_ keeps its bytes when the next transfer uses that
    // buffer.
    std::copy_n(buffer, ServerBlock::size, block_.bytes.begin());
    const CodePage page = host_.edition().codePage;
    // A changed text fires textChanged here too, so the relay is addressed with the values just
    // read.
    serverNameEdit_->setText(block_.serverName(page));
    userIdEdit_->setText(block_.userId(page));
}

// Reading and writing cover the same address and length; only the command differs, 'r' or 'w'.
DeviceRequest InternetPage::serverBlockRequest(uint8_t command) const {
    DeviceRequest request;
    request.start = 0xAA;
    request.password = host_.passwordBytes();
    request.kind = RequestKind::memory;
    request.address = ServerBlock::address;
    request.length = ServerBlock::size;
    request.command = command;
    return request;
}

// The ServerBlock travels over the serial link only, whether a port is open
// or not: without one the transfer fails after its retries.
void InternetPage::readData() {
    SerialExchange& exchange = host_.link().exchange();
    if (host_.link().busy()) return;
    host_.showStatusText(3);
    const bool done = exchange.transferBlock(serverBlockRequest('r'), false, 0, 256);
    const uint8_t status = exchange.replyStatus();
    if (!done) {
        host_.showStatusText(6);
    } else if (status == 'a') {
        host_.showStatusText(5);
        showServerBlock();
        // Comes after the boxes are filled, because filling them changes the watched fields.
        edits_.markSaved();
    } else if (status == 'h') {
        host_.showStatusText(9);
    }
}

void InternetPage::saveData() {
    SerialExchange& exchange = host_.link().exchange();
    if (host_.link().busy()) return;
    // Taken before the boxes are collected, so that an edit made while the transfer runs is not
    // marked as saved along with the values sent.
    const unsigned edits = edits_.edits();
    collectServerBlock();
    // With a port open, the block goes through the checked write of every page.
    if (host_.link().portOpen()) {
        UnitWrite::Block block;
        block.block = UnitBlocks::Block::server;
        block.serialFailureText = 8;
        // This constructor copies the bytes, so the write does not depend on block_ staying
        // unchanged.
        block.bytes = QByteArray(reinterpret_cast<const char*>(block_.bytes.data()),
                                 static_cast<qsizetype>(block_.bytes.size()));
        if (host_.writeToUnit({block}, false)) edits_.markSavedAt(edits);
        return;
    }
    // The block is reached over the serial line only: without a port the
    // transfer fails after its tries, as ever.
    std::copy(block_.bytes.begin(), block_.bytes.end(), host_.link().transferBuffer());
    host_.showStatusText(3);
    // The data is sent from the transfer buffer, so the copy above must come first, and the busy
    // check before that.
    const bool done = exchange.transferBlock(serverBlockRequest('w'), true, 0, 128);
    const uint8_t status = exchange.replyStatus();
    if (!done)
        host_.showStatusText(8);
    else if (status == 'a') {
        host_.showStatusText(7);
        edits_.markSavedAt(edits);
    } else if (status == 'h')
        host_.showStatusText(9);
}

void InternetPage::putImei() {
    userIdEdit_->setText(host_.link().imeiText());
    // setText does not count as typing: QLineEdit clears its modified flag and sends no
    // textEdited. The change is therefore marked by hand, after the text is set.
    edits_.markModified();
}

void InternetPage::resetLog() {
    // Both are cleared together, or saveLog would still write lines the view no longer shows.
    log_.clear();
    logView_->clear();
}

void InternetPage::saveLog() {
    // The name is appended without a separator, so programFolder has to end with one.
    const QString folder = host_.programFolder() + QStringLiteral("internet_log/");
    // Made before the dialog opens, so that the dialog can start in it.
    makePrivateFolder(folder, true);
    QString path = host_.prompts().saveFileName(
        host_.text(30), folder, QStringLiteral("MyType Files (*.txt);;All Files (*)"),
        QStringLiteral("txt"));
    if (path.isEmpty()) return;
    // A name typed without an ending gets one: "session" becomes "session.txt", while
    // "session.log" stays as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");
    const std::string bytes = Codec::toCodePage(log_, host_.edition().codePage);
    // keepPrivateIn runs only after the file was written; if either step fails, the status shows
    // text 8 instead of 31.
    const bool saved = replaceFile(path, bytes.data(), static_cast<qint64>(bytes.size())) &&
                       keepPrivateIn(path, folder);
    host_.showStatusText(saved ? 31 : 8);
}
