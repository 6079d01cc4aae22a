#pragma once
#include <cstddef>
#include <cstdint>

// Writes bytes to the device's side of the line (a non-blocking descriptor),
// paced at 19200 baud when asked, giving up as soon as the stop descriptor
// becomes readable.
namespace LineWriter {
constexpr int bytesPerSecond = 1920; // 19200 baud, 10 bits a byte

// True when every byte went out; false on stop or a write error.
bool writeAll(int fd, const uint8_t* bytes, std::size_t count, bool pace, int stopFd);
// Sleeps for milliseconds; false when the stop descriptor woke it first.
bool sleepFor(int milliseconds, int stopFd);
} // namespace LineWriter
