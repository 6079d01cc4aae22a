// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "link/DeviceRequest.h"
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;

DeviceRequest request(uint8_t kind, char command, uint32_t address, uint32_t length,
                      const char* password = "0958");
// The request frame as the program sends it; with data when data is not empty.
Bytes frame(const DeviceRequest& request, const Bytes& data = {});
Bytes bytesOf(const std::string& text, bool withZero = false);

// One unit of what the device sent: a frame or a "WRL: " line.
struct Piece {
    bool isLine = false;
    bool headerSumOk = false;
    bool dataSumOk = false;
    DeviceRequest header; // the reply header; command holds the status letter
    Bytes data;           // frame data, or the line's text
};
// Splits a byte stream into frames and lines; stops at an incomplete piece.
std::vector<Piece> split(const Bytes& stream);

// A piece and when the reader had all of it.
struct TimedPiece {
    Piece piece;
    std::chrono::steady_clock::time_point arrived;
};

// A folder of its own under /tmp, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound);

std::string readFile(const std::string& path);
// Starts the program with the arguments, its standard output and error going
// to the files named (left as they are when empty).
pid_t spawnProgram(const std::string& program, std::vector<std::string> arguments,
                   const std::string& out, const std::string& errors);

// The program's end of a pseudo-terminal, opened raw as the serial port is.
class LineClient {
  public:
    explicit LineClient(const std::string& path);
    ~LineClient();
    bool isOpen() const { return fd_ >= 0; }
    bool send(const Bytes& bytes);
    // Reads until the stream holds complete pieces up to and including one
    // that satisfies done, or the bound passes.
    Bytes readUntil(const std::function<bool(const std::vector<Piece>&)>& done,
                    std::chrono::milliseconds bound);
    // Reads until count pieces have arrived whole, or the bound passes; each
    // with the time its last byte was read.
    std::vector<TimedPiece> readTimed(std::size_t count, std::chrono::milliseconds bound);
    // Reads until end of file or a read error; false if the bound passed first.
    bool readsEnd(std::chrono::milliseconds bound);
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
};

} // namespace simtest
