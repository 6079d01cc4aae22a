// SPDX-License-Identifier: GPL-3.0-or-later
#include "InternetFixture.h"

#include "pages/InternetPage.h"

#include <QPushButton>
#include <string>
#include <vector>

namespace {

struct FileBlock {
    const char* name;
    uint32_t address;
    std::size_t size;
};
// The blocks of a settings file, as the device keeps them.
constexpr FileBlock fileBlocks[] = {{"configuration", 0x400, 200},
                                    {"numbers", 0x800, 0x8800},
                                    {"server", 0xA000, 128},
                                    {"weekProgram", 0xE100, 60}};

class Workflow : public InternetFixture {
  protected:
    // Presses the button and expects the status it leaves.
    void command(QWidget* page, int button, const char* expected) {
        press(page, button);
        EXPECT_EQ(status().toStdString(), expected) << button;
    }
};

// A technician reads a device, keeps its settings in a file, starts the
// program again, loads the file and writes it to another device.
TEST_F(Workflow, ADeviceCopiedThroughASettingsFileMatchesTheOriginal) {
    SimPort& deviceA = simulateDevice(3);
    {
        // A device in use, with Czech letters in its names.
        DeviceMemory memory = deviceA.model.memory();
        const std::string name = "Z\xE1vlaha \xE8.2"; // "Závlaha č.2"
        memory.write(0x400 + 64, reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1);
        deviceA.model.setMemory(memory);
    }
    SimPort deviceB(4);
    ASSERT_TRUE(deviceB.started());
    {
        // Another device whose blocks all differ from the first one's.
        DeviceMemory memory = deviceB.model.memory();
        for (const FileBlock& block : fileBlocks) {
            const std::vector<uint8_t> other(block.size, 0xA5);
            memory.write(block.address, other.data(), other.size());
        }
        deviceB.model.setMemory(memory);
    }
    for (const FileBlock& block : fileBlocks)
        ASSERT_NE(deviceA.model.peek(block.address, block.size),
                  deviceB.model.peek(block.address, block.size))
            << block.name;

    openWindow();
    ASSERT_TRUE(portFound());
    ASSERT_EQ(window->link().port().openIndex(), 2);
    command(configurationPage(), 1025, "data načtena ");
    command(configurationPage(), 1036, "data načtena ");
    command(&internetPage(), 1042, "data načtena ");
    command(weekProgramPage(), 1125, "data načtena ");
    const QString file = programFolder + QStringLiteral("config/device-a.cfg");
    answers.fileAnswers.push_back(file);
    button(1015)->click();
    ASSERT_EQ(status().toStdString(), "nastavení uloženo");

    // The first device goes; the program starts again and finds the second.
    const DeviceMemory memoryA = deviceA.model.memory();
    window.reset();
    sim.reset();
    openWindow();
    ASSERT_TRUE(portFound());
    ASSERT_EQ(window->link().port().openIndex(), 3);
    deviceB.model.clearRequests();
    answers.fileAnswers.push_back(file);
    button(1014)->click();
    ASSERT_EQ(status().toStdString(), "nastavení načteno");
    EXPECT_EQ(deviceB.model.requestCount(), 0u);

    command(configurationPage(), 1026, "data uložena");
    command(configurationPage(), 1037, "data uložena");
    command(&internetPage(), 1019, "data uložena");
    command(weekProgramPage(), 1126, "data uložena");

    for (const FileBlock& block : fileBlocks) {
        const auto& bytesA = memoryA.bytes();
        const std::vector<uint8_t> expected(bytesA.begin() + block.address,
                                            bytesA.begin() + block.address + block.size);
        EXPECT_EQ(deviceB.model.peek(block.address, block.size), expected) << block.name;
    }
}

} // namespace
