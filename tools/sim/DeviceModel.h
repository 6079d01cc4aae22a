// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "link/DeviceRequest.h"
#include "link/Frame.h"
#include "sim/DeviceClock.h"
#include "sim/DeviceMemory.h"
#include "sim/DeviceTexts.h"
#include "sim/RequestRule.h"
#include "sim/SeenRequest.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// What the device does with one request and what it answers. Every reply
// echoes the request's password bytes, kind and address; its length is the
// number of data bytes that follow. Status 'a' accepted, 'h' wrong password
// (nothing is done), 'n' a request the device does not understand (unknown
// kind, or a write without the data it needs).
//
// The pty thread answers while tests look at requests and memory, so every
// operation takes the model's lock.
class DeviceModel {
  public:
    static constexpr uint8_t accepted = 'a';
    static constexpr uint8_t refused = 'h';
    static constexpr uint8_t notUnderstood = 'n';

    explicit DeviceModel(DeviceMemory memory = DeviceMemory::initialContents(),
                         DeviceClock clock = DeviceClock());

    // Carries out the request and writes the reply frame into out, which has
    // room for Frame::bufferSize bytes; returns the frame's size.
    std::size_t answer(const DeviceRequest& header, const uint8_t* data, std::size_t count,
                       uint8_t* out);
    // Records a request that the device received but does not act on.
    void note(const DeviceRequest& header, const uint8_t* data, std::size_t count);

    std::vector<SeenRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();

    DeviceMemory memory() const;
    void setMemory(const DeviceMemory& memory);
    std::vector<uint8_t> peek(uint32_t address, std::size_t count) const;
    std::array<uint8_t, 6> outputState() const;
    std::array<uint8_t, 6> clockReading() const;

    void setTexts(const DeviceTexts& texts);
    // Answers 'h' to everything, whatever the password.
    void setRefusing(bool refusing);
    // Answers 'h' to the requests the rule picks, and does nothing for them.
    void refuse(const RequestRule& requests);
    // Acknowledges the memory writes the rule picks with 'a' as usual, but
    // stores the data changed as said.
    void storeOther(const RequestRule& writes, const StoreChange& change);
    // Takes back refuse() and storeOther().
    void clearRules();

  private:
    struct Reply {
        uint8_t status = accepted;
        std::size_t count = 0; // bytes in replyData_
    };

    Reply carryOut(const DeviceRequest& header, const uint8_t* data, std::size_t count);
    Reply readMemory(const DeviceRequest& header);
    Reply writeMemory(const DeviceRequest& header, const uint8_t* data, std::size_t count);
    Reply setClock(const uint8_t* data, std::size_t count);
    Reply credit(const uint8_t* data, std::size_t count);
    Reply changePassword(const uint8_t* data, std::size_t count);
    Reply outputs(const DeviceRequest& header, const uint8_t* data, std::size_t count);
    Reply bytes(const uint8_t* bytes, std::size_t count);
    Reply text(const std::string& text);
    bool passwordMatches(const DeviceRequest& header) const;
    bool refusedByRule(const DeviceRequest& header);
    void record(const DeviceRequest& header, const uint8_t* data, std::size_t count);

    mutable std::mutex mutex_;
    DeviceMemory memory_;
    DeviceClock clock_;
    DeviceTexts texts_;
    std::array<uint8_t, 6> outputState_{};
    bool refusing_ = false;
    std::vector<RequestRule> refusals_;
    struct StoreRule {
        RequestRule writes;
        StoreChange change;
    };
    std::vector<StoreRule> storeRules_;
    std::vector<SeenRequest> seen_;
    std::array<uint8_t, Frame::maxData> replyData_{};
};
