// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "UnitJob.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// Runs the command for every unit on a device link of its own: relay units
// up to `jobs` at a time as fibers (FiberPool) on a few threads, serial
// units one port after another in a thread of their own. One unit's
// failure does not stop the others, unless --fail-fast says so; a unit that
// did not answer runs again up to --retry-failed times. The calling thread runs
// the event loop meanwhile and hears of each unit as it ends.
class FleetRunner {
  public:
    using Finished = std::function<void(std::size_t unit, const UnitResult& result)>;

    FleetRunner(const RunPlan& plan, const std::vector<UnitRoute>& units,
                const std::vector<UnitInput>& inputs);

    // One per unit, in the units' order, for the progress bar.
    const std::vector<std::unique_ptr<UnitProgress>>& progress() const { return progress_; }

    // Returns once every unit has ended, with their results in the units'
    // order. The calling thread waits in its event loop meanwhile; finished
    // is called on it as each unit ends, tick at least every tickMs.
    std::vector<UnitResult> run(int jobs, const Finished& finished,
                                const std::function<void()>& tick, int tickMs = 100);

    // A failure that another attempt may mend.
    static bool worthRetrying(const UnitResult& result);

  private:
    const RunPlan& plan_;
    const std::vector<UnitRoute>& units_;
    const std::vector<UnitInput>& inputs_;
    std::vector<std::unique_ptr<UnitProgress>> progress_;
};
