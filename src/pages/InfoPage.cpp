// SPDX-License-Identifier: GPL-3.0-or-later
#include "InfoPage.h"

#include "NumberedControl.h"
#include "PageHost.h"
#include "Prompts.h"
#include "device/ConfigurationBlock.h"
#include "device/DeviceLink.h"
#include "device/OutputControlBlock.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace InfoControl {
// Shows and switches the device's two outputs, in two groups that buildGroup lays out alike.
// Either button builds a Transfer and hands it to runOutputs, which runs it, reports the outcome
// and, if the device accepted, fills the info group from the link's transfer buffer. That buffer
// serves both directions: switchOutputs puts the control fields into it before the transfer, and
// showOutputState reads it afterwards. The numbers below become the object names by which the
// constructor finds the buttons again.
constexpr int infoGroup = 1201;
constexpr int readInfo = 1041;
constexpr int infoSeconds = 1199;
constexpr int infoBoxes[2] = {1191, 1192};
constexpr int infoTimes[2] = {1195, 1196};
constexpr int controlGroup = 1202;
constexpr int switchOutputs = 1042;
constexpr int controlSeconds = 1200;
constexpr int controlBoxes[2] = {1193, 1194};
constexpr int controlTimes[2] = {1197, 1198};
} // namespace InfoControl

// Pairs of control number and text number. Both groups use texts 69, 70 and 18, so the captions
// alone do not tell their controls apart.
constexpr Caption infoCaptions[] = {
    {InfoControl::infoGroup, 147},      {InfoControl::readInfo, 145},
    {InfoControl::infoBoxes[0], 69},    {InfoControl::infoBoxes[1], 70},
    {InfoControl::infoSeconds, 18},     {InfoControl::controlGroup, 148},
    {InfoControl::switchOutputs, 146},  {InfoControl::controlBoxes[0], 69},
    {InfoControl::controlBoxes[1], 70}, {InfoControl::controlSeconds, 18},
};

} // namespace

InfoPage::InfoPage(PageHost& host, QWidget* parent)
    : QWidget(parent), host_(host), command_(host, host.link()) {
    setObjectName(QStringLiteral("InfoPage"));
    auto* page = new QHBoxLayout(this);
    auto* info = buildGroup(InfoControl::infoGroup, InfoControl::readInfo, InfoControl::infoSeconds,
                            InfoControl::infoBoxes, InfoControl::infoTimes, info_);
    auto* control = buildGroup(InfoControl::controlGroup, InfoControl::switchOutputs,
                               InfoControl::controlSeconds, InfoControl::controlBoxes,
                               InfoControl::controlTimes, control_);
    page->addWidget(info, 0, Qt::AlignTop);
    page->addWidget(control, 0, Qt::AlignTop);
    page->addStretch(1);
    // The buttons are looked up by number, so both buildGroup calls must have run before this.
    connect(findChild<QPushButton*>(QString::number(InfoControl::readInfo)), &QPushButton::clicked,
            this, &InfoPage::readInfo);
    connect(findChild<QPushButton*>(QString::number(InfoControl::switchOutputs)),
            &QPushButton::clicked, this, &InfoPage::switchOutputs);
    ::setCaptions(this, host_.edition(), infoCaptions);
    nameControls();
    setWindowTitle(host_.text(24));
    host_.setTabCaption(this, host_.text(24));
}

// The command on top, then a check box and a time for each output, the
// seconds head above the times.
QGroupBox* InfoPage::buildGroup(int group, int button, int secondsLabel, const int (&boxes)[2],
                                const int (&times)[2], OutputFields& fields) {
    auto* box = numbered<QGroupBox>(group, this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(numbered<QPushButton>(button, box), 0, 0, 1, 2);
    grid->addWidget(numbered<QLabel>(secondsLabel, box), 1, 1, Qt::AlignHCenter);
    // Index i means the same output in the fields, the request and the state. The first output
    // takes grid row 2, below the button and the heading.
    for (int i = 0; i < 2; ++i) {
        fields.on[i] = numbered<QCheckBox>(boxes[i], box);
        fields.time[i] = numbered<QLineEdit>(times[i], box);
        fields.time[i]->setAlignment(Qt::AlignCenter);
        // Wide enough for six digits in the field's own font, with 16 pixels to spare.
        fields.time[i]->setMinimumWidth(
            fields.time[i]->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
        grid->addWidget(fields.on[i], 2 + i, 0);
        grid->addWidget(fields.time[i], 2 + i, 1);
    }
    return box;
}

// Both groups show a box and a time per output under the same captions.
void InfoPage::nameControls() {
    const Edition& edition = host_.edition();
    for (int i = 0; i < 2; ++i) {
        // The arrays count the outputs from 0, the spoken names from 1.
        info_.on[i]->setAccessibleName(toolText(edition, ToolText::spokenOutputState).arg(i + 1));
        info_.time[i]->setAccessibleName(toolText(edition, ToolText::spokenSecondsLeft).arg(i + 1));
        control_.on[i]->setAccessibleName(
            toolText(edition, ToolText::spokenSwitchOutput).arg(i + 1));
        control_.time[i]->setAccessibleName(
            toolText(edition, ToolText::spokenSwitchSeconds).arg(i + 1));
    }
}

void InfoPage::collectOutputControl() {
    OutputControlBlock::Request request;
    for (int i = 0; i < 2; ++i) {
        // Both outputs go into every request, so the box and time of an output the user did not
        // touch are sent as well.
        request.time[i] = closureTimeFromText(control_.time[i]->text());
        request.on[i] = control_.on[i]->isChecked();
    }
    OutputControlBlock::write(host_.link().transferBuffer(), request);
}

void InfoPage::showOutputState() {
    // The buffer is shared with other transfers, so this must run before the next one overwrites
    // the answer.
    const OutputControlBlock::State state = OutputControlBlock::read(host_.link().transferBuffer());
    for (int i = 0; i < 2; ++i) {
        info_.time[i]->setText(QString::number(state.time[i]));
        info_.on[i]->setChecked(state.on[i]);
    }
}

// The info fields change only with the device's accepted answer; a refusal
// or a failure leaves them showing what they showed.
void InfoPage::runOutputs(const Transfer& transfer) {
    const Outcome outcome = command_.run(transfer);
    command_.report(outcome, 5, 6, 6);
    if (outcome.accepted()) showOutputState();
}

void InfoPage::readInfo() {
    Transfer transfer;
    // A read carries no data, so the last argument is 0 where switchOutputs gives the block's
    // size, and the buffer needs no filling first.
    transfer.request = command_.request(RequestKind::outputs, 'r', 0, 0);
    runOutputs(transfer);
}

void InfoPage::switchOutputs() {
    // The transfer buffer belongs to a transfer that is still running.
    if (command_.busy()) return;
    // Must come before the run, which sends the block from the transfer buffer.
    collectOutputControl();
    Transfer transfer;
    transfer.request = command_.request(RequestKind::outputs, 'w', 0, OutputControlBlock::size);
    transfer.write = true;
    transfer.serialChunk = 128;
    // The same size as in the request above, so that the announced length and the data sent agree.
    transfer.sendData = OutputControlBlock::size;
    transfer.position = 0;
    runOutputs(transfer);
}
