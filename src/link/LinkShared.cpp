/*
 * Holds the one shared link state and counts nested transfer holds on it.
 */
#include "LinkShared.h"

#include "Poster.h"

LinkShared& linkShared() {
    static LinkShared instance;
    return instance;
}

TransferHold::TransferHold() {
    LinkShared& shared = linkShared();
    if (shared.transferDepth++ == 0 && shared.poster) shared.poster->transferActive(true);
}

TransferHold::~TransferHold() {
    LinkShared& shared = linkShared();
    // Only the drop to 0 reports the end.
    if (--shared.transferDepth == 0 && shared.poster) shared.poster->transferActive(false);
}
