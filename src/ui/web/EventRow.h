// One event row in its own module: its virtual beacon (each row has one, as
// each has its own port) and the run of its one beacon of the plan through
// the fleet's own run, with the backup kept in the browser's store.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/web/VirtualBeacon.h"

namespace larkbeam::web {

class EventRow {
 public:
  EventRow();

  VirtualBeaconDriver& virtualBeacon() { return *driver_; }

  // Programs beacon `index` of `planJson` on the port the plan gives it.
  // `earlierJson`, unless empty, is an earlier report of the plan: a beacon
  // it calls verified is read back first and written only when it does not
  // hold the plan. Returns a report whose one row is this beacon's, or what
  // is wrong with the plan or the report (the page checked both first).
  std::string Run(std::string_view planJson, std::size_t index, std::string_view earlierJson);

 private:
  std::unique_ptr<VirtualBeaconDriver> driver_;
};

}  // namespace larkbeam::web
