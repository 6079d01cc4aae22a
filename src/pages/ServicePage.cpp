// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServicePage.h"

#include "NumberedControl.h"
#include "PageHost.h"
#include "Prompts.h"
#include "device/DeviceLink.h"
#include "device/HistoryFormat.h"
#include "device/ProductionInfo.h"
#include "device/UnitActions.h"
#include "texts/Edition.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace ServiceControl {
// These numbers become the objectNames of the controls, so a change here changes what a lookup by
// name finds.
constexpr int text = 1047;
constexpr int readInfo = 1042;
constexpr int saveInfo = 1043;
constexpr int clearHistory = 1041;
} // namespace ServiceControl

} // namespace

// Builds the text box and its two buttons inside the group and connects each button to its method.
// The parent passed to numbered() owns the control, so nothing here is deleted by hand.
ServicePage::ServicePage(PageHost& host, QWidget* parent)
    : QWidget(parent), host_(host), command_(host, host.link()) {
    setObjectName(QStringLiteral("ServicePage"));

    auto* page = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("výrobní informace"), this);
    auto* groupLayout = new QVBoxLayout(group);
    text_ = numbered<QLineEdit>(ServiceControl::text, group);
    groupLayout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    auto* read =
        numbered<QPushButton>(ServiceControl::readInfo, QStringLiteral("načti info"), group);
    connect(read, &QPushButton::clicked, this, &ServicePage::readInfo);
    auto* save =
        numbered<QPushButton>(ServiceControl::saveInfo, QStringLiteral("ulož info"), group);
    connect(save, &QPushButton::clicked, this, &ServicePage::saveInfo);
    buttons->addWidget(read);
    buttons->addWidget(save);
    buttons->addStretch(1);
    groupLayout->addLayout(buttons);
    page->addWidget(group);

    // An edition without this flag gets no button at all, so a search for its number finds nothing
    // there.
    if (host_.edition().hasClearHistory) {
        auto* clear = numbered<QPushButton>(ServiceControl::clearHistory,
                                            QStringLiteral("Nuluj historii"), this);
        connect(clear, &QPushButton::clicked, this, &ServicePage::clearHistory);
        auto* row = new QHBoxLayout;
        row->addWidget(clear);
        row->addStretch(1);
        page->addLayout(row);
    }
    page->addStretch(1);
    setWindowTitle(QStringLiteral("servis"));
}

// Clearing here keeps the text of an earlier visit from being taken for a fresh reading; the
// caption is the window title the constructor set.
void ServicePage::pageAdded() {
    text_->clear();
    host_.setTabCaption(this, windowTitle());
}

// The box changes only with the device's accepted answer: a refused read
// brings no production text, only older bytes of the transfer buffer.
void ServicePage::readInfo() {
    Transfer transfer;
    transfer.request =
        command_.request(RequestKind::memory, 'r', ProductionInfo::address, ProductionInfo::size);
    const Outcome outcome = command_.run(transfer);
    // Reported in either case, accepted or refused.
    command_.report(outcome, 5, 6, 6);
    if (outcome.accepted())
        text_->setText(
            ProductionInfo::read(host_.link().transferBuffer(), host_.edition().codePage));
}

void ServicePage::saveInfo() {
    // The transfer buffer belongs to a transfer that is still running.
    if (command_.busy()) return;
    // The text has to be in the transfer buffer before runWrite starts, because the request names
    // only address and length and the bytes are taken from that buffer.
    ProductionInfo::write(host_.link().transferBuffer(), text_->text(), host_.edition().codePage);
    runWrite(
        command_.request(RequestKind::memory, 'w', ProductionInfo::address, ProductionInfo::size));
}

// A header of 0: write position 0, no wrap, an empty history. No question is
// asked; the history page's view stays as it is.
void ServicePage::clearHistory() {
    UnitActions::clearHistory(command_);
}

// Sends a request whose bytes the caller has already put into the transfer buffer. Length and data
// count are the same, so the whole record goes out, from position 0.
void ServicePage::runWrite(const DeviceRequest& request) {
    Transfer transfer;
    transfer.request = request;
    transfer.write = true;
    transfer.serialChunk = 128;
    transfer.sendData = request.length;
    transfer.position = 0;
    command_.report(command_.run(transfer), 7, 6, 223);
}
