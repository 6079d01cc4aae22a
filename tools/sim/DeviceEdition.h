// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Codec.h"
#include "sim/DeviceMemory.h"
#include "sim/DeviceTexts.h"
#include <optional>
#include <string_view>

// Which unit the simulators play: the Czech one or the English one. They
// differ in the contents of their memory, their texts and the code page of
// those texts.
enum class DeviceEdition { czech, english };

namespace DeviceEditions {
// "cz" or "en"; none for anything else.
std::optional<DeviceEdition> named(std::string_view name);
DeviceMemory memory(DeviceEdition edition);
DeviceTexts texts(DeviceEdition edition);
CodePage codePage(DeviceEdition edition);
} // namespace DeviceEditions
