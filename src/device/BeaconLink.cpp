// A beacon's driver, port and device together.
#include "device/BeaconLink.h"

namespace larkbeam {

BeaconLink::BeaconLink(const std::string& portName) : portName_(portName) {
  driver_ = MakePlatformSerialDriver();
  if (!driver_) return;
  port_ = std::make_unique<SerialPort>(*driver_);
  port_->SetPortName(portName);
  device_ = std::make_unique<BeaconDevice>(*port_);
}

BeaconLink::~BeaconLink() {
  if (port_ && port_->IsOpen()) port_->Close();
}

}  // namespace larkbeam
