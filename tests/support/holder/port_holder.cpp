// SPDX-License-Identifier: GPL-3.0-or-later
// Another process of ours on a port: opens it as our programs do
// (SerialPort), prints the result of the open and its errno on one line
// ("0 0" once it holds the port), and holds it until its standard input
// ends. Nothing is sent.
#include "platform/SerialPort.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: port_holder DEVICE\n");
        return 64;
    }
    SerialPort port;
    const int result = port.open(argv[1]);
    std::printf("%d %d\n", result, port.lastError());
    std::fflush(stdout);
    if (result != 0) return 1;
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
