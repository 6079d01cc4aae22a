/*
 * Runs one tick; the idle count rises before received bytes are parsed.
 */
#include "LinkTick.h"

#include "Cfin.h"
#include "LinkShared.h"
#include "SerialLink.h"

void linkTick(SerialLink& port, Cfin& mainParser) {
    ++linkShared().idleTicks;
    port.startReceiver();
    port.drainInto(mainParser);
}
