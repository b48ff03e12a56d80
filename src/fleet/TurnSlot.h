// A beacon's slot when the beacons of a plan take turns ("turns" in the
// plan, Turns.h): where in each loop it transmits. Kept apart so that the
// plan and its report can both carry it.
#pragma once

#include <cstdint>

namespace larkbeam::fleet {

struct TurnSlot {
  std::int32_t startMinutes = 0;  // its Initial Delay: the slot's start in every loop
  std::int32_t minutes = 0;       // the slot's length
  std::int32_t loopMinutes = 0;   // every slot once: its Loop Time (not in a report)

  bool operator==(const TurnSlot&) const = default;
};

}  // namespace larkbeam::fleet
