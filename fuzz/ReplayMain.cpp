// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds every file named on the command line to the fuzz target linked with
// it, the way libFuzzer would: each input in an allocation of exactly its
// size. This runs the seeds and the past findings as an ordinary test in
// builds without libFuzzer; a broken invariant aborts and fails the test.
#include "FuzzCheck.h"

#include <QFile>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s INPUT...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const QByteArray content = file.readAll();
        const auto size = static_cast<std::size_t>(content.size());
        // libFuzzer too hands over a copy that ends where the input ends.
        std::unique_ptr<uint8_t[]> input(new uint8_t[size]);
        std::memcpy(input.get(), content.constData(), size);
        std::printf("%s: %zu bytes\n", argv[i], size);
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(input.get(), size);
    }
    std::printf("%d inputs replayed\n", argc - 1);
    return 0;
}
