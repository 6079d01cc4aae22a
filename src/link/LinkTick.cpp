#include "LinkTick.h"

#include "Cfin.h"
#include "Cuart.h"
#include "LinkShared.h"

void linkTick(Cuart& port, Cfin& mainParser) {
    ++linkShared().idleTicks;
    port.startReceiver();
    port.drainInto(mainParser);
}
