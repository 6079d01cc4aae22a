#include "LinkShared.h"

#include "Poster.h"

LinkShared& linkShared() {
    static LinkShared instance;
    return instance;
}

TransferHold::TransferHold() {
    LinkShared& shared = linkShared();
    if (shared.transferRunning) return;
    shared.transferRunning = true;
    held_ = true;
    if (shared.poster) shared.poster->transferActive(true);
}

TransferHold::~TransferHold() {
    if (!held_) return;
    LinkShared& shared = linkShared();
    shared.transferRunning = false;
    if (shared.poster) shared.poster->transferActive(false);
}
