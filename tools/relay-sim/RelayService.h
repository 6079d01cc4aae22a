// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "relay-sim/RelayFaults.h"
#include "relay-sim/RelayRequest.h"
#include "sim/DeviceModel.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// What the relay server answers, without the sockets: a store of device
// replies per user id, filled by passing each posted frame to the device.
//
// The device answers the frames one after the other in the order they were
// posted. A reply becomes available (its bit set in the st? answer,
// downloadable with dr?) at its due time: at once, or later under the late
// fault; and never before the reply to an earlier frame, so a reply due
// behind a late one becomes available right after it.
class RelayService {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    // What becomes of one connection.
    struct Outcome {
        enum class Action { answer, close, hold };
        Action action = Action::answer;
        std::string text; // the whole answer, status line and all
        // Once this answer has gone, the server accepts no more connections.
        bool thenRefuse = false;
    };

    explicit RelayService(DeviceModel& device, Now now = Clock::now);

    // One request text (up to and including its blank line).
    Outcome handle(std::string_view requestText);

    void setFaults(const RelayFaults& faults);
    RelayFaults faults() const;

    // Every user id reaches a simulated unit of its own, made by make at the
    // id's first frame; the device given at construction then answers none.
    using UnitMaker = std::function<std::unique_ptr<DeviceModel>(std::string_view userId)>;
    void setUnitPerUserId(UnitMaker make);

    // Requests seen per command, faulted ones included.
    int requests(RelayCommand command) const;
    int totalRequests() const;
    // Requests whose check value did not match (answered 0).
    int badChecks() const { return badChecks_.load(); }

  private:
    struct StoredReply {
        std::string encoded; // the reply frame as the answer carries it
        Clock::time_point availableAt;
    };
    struct Session {
        std::vector<StoredReply> replies; // in the order the frames were posted
        int statusPolls = 0;
    };

    uint32_t reset(Session& session);
    uint32_t post(DeviceModel& device, Session& session, std::string_view encoded);
    DeviceModel& deviceFor(std::string_view userId);
    uint32_t status(Session& session, const RelayFaults& faults, std::string_view userId);
    static std::size_t answerCount(const Session& session, const RelayFaults& faults);
    std::string reply(const Session& session, const RelayRequest& request, uint32_t& code);

    DeviceModel& device_;
    Now now_;
    int framesPosted_ = 0;                // frames passed to the device since start
    Clock::time_point lastAvailableAt_{}; // of the device's latest reply
    mutable std::mutex mutex_;
    RelayFaults faults_;
    std::map<std::string, Session, std::less<>> sessions_;
    UnitMaker makeUnit_;
    std::map<std::string, std::unique_ptr<DeviceModel>, std::less<>> units_;
    int repliesAnswered_ = 0; // dr? requests that got an answer
    std::array<std::atomic<int>, relayCommandCount> counts_{};
    std::atomic<int> badChecks_{0};
};
