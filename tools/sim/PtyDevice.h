#pragma once
#include "sim/CloseWatch.h"
#include "sim/DeviceModel.h"
#include "sim/Faults.h"
#include "sim/RequestReader.h"
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The simulated device on a pseudo-terminal. The program opens the terminal
// side (the slave, published as a link) like a serial port; a thread of our
// own reads requests from the master side, lets the model answer and writes
// the replies with the faults applied.
//
// The device keeps a descriptor of the slave open itself, so the terminal
// lives on while the program opens and closes it.
class PtyDevice {
  public:
    using Observer = std::function<void(const SeenRequest&)>;

    explicit PtyDevice(DeviceModel& model);
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // Opens the terminal pair, publishes the slave as a symbolic link at
    // linkPath (none when empty; an earlier link there is replaced, any other
    // file is left alone and is an error) and starts the thread.
    bool start(const std::string& linkPath, std::string& error);
    // Stops the thread, closes the terminal and removes the link.
    void stop();

    std::string slavePath() const { return slavePath_; }
    void setFaults(const Faults& faults);
    Faults faults() const;
    // Called on the device's thread for every request it receives.
    void setObserver(Observer observer);

    int replies() const { return replies_.load(); }
    bool hungUp() const { return hungUp_.load(); }
    DeviceModel& model() { return model_; }

  private:
    bool openTerminal(std::string& error);
    bool publishLink(const std::string& linkPath, std::string& error);
    void run();
    void releaseExclusiveUse();
    void takeBytes(const uint8_t* bytes, std::size_t count);
    void respond();
    void hangUp();
    void drainBeforeHangUp();
    void closeTerminal();

    DeviceModel& model_;
    RequestReader reader_;
    CloseWatch closeWatch_;
    FaultPlan plan_;
    mutable std::mutex faultsMutex_;
    Faults faults_;
    Observer observer_;
    int master_ = -1;
    int slave_ = -1;
    int stop_ = -1; // eventfd: readable once stop() is called
    std::string slavePath_;
    std::string linkPath_;
    std::thread thread_;
    std::atomic<int> replies_{0};
    std::atomic<bool> hungUp_{false};
    std::array<uint8_t, Frame::bufferSize> reply_{};
};
