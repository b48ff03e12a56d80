// A beacon's driver, port and device together.
#include "device/BeaconLink.h"

#include <utility>

namespace larkbeam {

// Delegates to the two-argument constructor with the platform's driver, which may be null when
// this build has none.
BeaconLink::BeaconLink(const std::string& portName)
    : BeaconLink(portName, MakePlatformSerialDriver()) {}

BeaconLink::BeaconLink(const std::string& portName, std::unique_ptr<SerialDriver> driver)
    : portName_(portName), driver_(std::move(driver)) {
  // A null driver leaves port_ and device_ null, so only HasDriver and portName may be used on
  // such a link.
  if (!driver_) return;
  port_ = std::make_unique<SerialPort>(*driver_);
  port_->SetPortName(portName);
  device_ = std::make_unique<BeaconDevice>(*port_);
}

BeaconLink::~BeaconLink() {
  // The body runs before any member is destroyed, so the port is closed while its driver still
  // exists; port_ is null on a link without a driver.
  if (port_ && port_->IsOpen()) port_->Close();
}

}  // namespace larkbeam
