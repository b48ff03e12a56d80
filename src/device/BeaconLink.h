// One beacon's connection: the platform's serial driver, a port on it named
// for the beacon, and the device that talks through it. The port is closed
// when the link goes.
#pragma once

#include <memory>
#include <string>

#include "device/BeaconDevice.h"
#include "serial/SerialDriver.h"
#include "serial/SerialPort.h"

namespace larkbeam {

class BeaconLink {
 public:
  explicit BeaconLink(const std::string& portName);
  // Over `driver` instead of the platform's (null: no driver).
  BeaconLink(const std::string& portName, std::unique_ptr<SerialDriver> driver);
  ~BeaconLink();
  BeaconLink(const BeaconLink&) = delete;
  BeaconLink& operator=(const BeaconLink&) = delete;

  // False when this build has no serial driver; nothing else may be used then.
  bool HasDriver() const { return driver_ != nullptr; }
  SerialDriver& driver() { return *driver_; }
  SerialPort& port() { return *port_; }
  BeaconDevice& device() { return *device_; }
  const std::string& portName() const { return portName_; }

 private:
  std::string portName_;
  std::unique_ptr<SerialDriver> driver_;
  std::unique_ptr<SerialPort> port_;
  std::unique_ptr<BeaconDevice> device_;
};

}  // namespace larkbeam
