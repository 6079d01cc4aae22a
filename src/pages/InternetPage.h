// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "EditTracker.h"
#include "device/ServerBlock.h"
#include "link/DeviceRequest.h"

#include <QWidget>

class PageHost;
class QLineEdit;
class QPlainTextEdit;

// The internet page: the relay server's name and the user id that every
// server request uses, the device's copy of them (ServerBlock, serial path
// only), and the log of the server sessions.
class InternetPage : public QWidget {
    Q_OBJECT
  public:
    explicit InternetPage(PageHost& host, QWidget* parent = nullptr);

    // One line of the internet log (the window hands over every posted line).
    void appendLog(const QString& text);

    // The edit boxes, each cut to 63 characters, into the shared ServerBlock copy.
    void collectServerBlock();
    // The first 128 bytes of the transfer buffer become the ServerBlock copy
    // and are shown in the edit boxes.
    void showServerBlock();
    const ServerBlock& serverBlock() const { return block_; }
    // Every log line since start or the last reset.
    const QString& log() const { return log_; }

    // Edits of the server name and the user id that neither the unit nor a
    // file has yet (the log is no data of the unit).
    bool isModified() const { return edits_.isModified(); }
    void markSaved() { edits_.markSaved(); }
    EditTracker& edits() { return edits_; }

    // The page's buttons.
    void readData();
    void saveData();
    void putImei();
    void resetLog();
    void saveLog();

  private:
    void buildControls();
    void setCaptions();
    // The names a screen reader says where a caption does not say what a control is.
    void nameControls();
    DeviceRequest serverBlockRequest(uint8_t command) const;
    // Every change of the boxes reaches the next relay request.
    void addressRelay();

    PageHost& host_;
    ServerBlock block_;
    EditTracker edits_;
    QString log_;
    QLineEdit* serverNameEdit_ = nullptr;
    QLineEdit* userIdEdit_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
};
