#pragma once
#include <optional>
#include <string>

// The named faults a test or the demo can give the simulated device. Counts
// are of replies the device has made, from 1; 0 switches a fault off.
struct Faults {
    bool pace = false;              // bytes leave at 19200 baud (1920 bytes a second)
    int delayMs = 0;                // every reply leaves this much later
    int dropEvery = 0;              // every n-th reply is never sent
    int corruptEvery = 0;           // every n-th reply has a wrong header sum
    std::optional<std::string> wrl; // a "WRL: " line with this text before every reply
    int hangUpAfter = 0;            // the line goes dead after the n-th reply
    bool silent = false;            // requests are received, nothing is answered
    bool refuseAll = false;         // every request is answered 'h'
};

// What happens to one reply under the faults.
struct ReplyFate {
    bool drop = false;
    bool corrupt = false;
    bool hangUpAfter = false;
};

// Counts replies and tells each one's fate.
class FaultPlan {
  public:
    ReplyFate next(const Faults& faults);
    int replies() const { return replies_; }

  private:
    int replies_ = 0;
};
