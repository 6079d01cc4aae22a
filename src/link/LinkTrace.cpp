// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkTrace.h"

#include "Frame.h"

#include <algorithm>

void markFrameSecrets(const uint8_t* frame, std::size_t size, bool* secret) {
    std::fill(secret, secret + size, false);
    for (std::size_t i = 1; i <= 4 && i < size; ++i)
        secret[i] = true;
    // The size test also keeps frame[5] within the frame. A 23-byte password change gets bytes 1
    // to 4 and 17 to 20 marked.
    if (size > Frame::headerSize && frame[5] == RequestKind::newPassword) {
        for (std::size_t i = Frame::headerSize; i < Frame::headerSize + 4 && i < size; ++i)
            secret[i] = true;
    }
}
