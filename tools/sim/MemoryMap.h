// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>

// Where the device keeps its blocks in its 64 KiB memory.
namespace MemoryMap {
constexpr std::size_t size = 65536;

constexpr uint32_t password = 0x80; // 4 bytes and a zero byte
constexpr std::size_t passwordSize = 4;
constexpr uint32_t productionInfo = 0x190;
constexpr std::size_t productionInfoSize = 128;
constexpr uint32_t configuration = 0x400;
constexpr std::size_t configurationSize = 200;
constexpr uint32_t numberList = 0x800;
constexpr std::size_t numberSlots = 2048;
constexpr std::size_t numberSlotSize = 16;
constexpr uint32_t numberFlags = numberList + numberSlots * numberSlotSize;
constexpr uint32_t serverBlock = 0xA000;
constexpr uint32_t history = 0xAFFE; // 2-byte ring header, then the records
constexpr uint32_t historyRecords = history + 2;
constexpr std::size_t historyRecordCount = 768;
constexpr std::size_t historyRecordSize = 16;
constexpr uint16_t historyWrapFlag = 0x8000;
constexpr uint32_t weekProgram = 0xE100;
constexpr std::size_t weekProgramSize = 60;
} // namespace MemoryMap
