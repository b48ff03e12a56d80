// Puts a BeaconDevice into a state a beacon would have brought it to (an
// identified generation, a received image, a last reply), so a test can start
// from there without running the exchange that leads to it.
#pragma once

#include <string>

#include "device/BeaconDevice.h"

namespace larkbeam {

struct BeaconDeviceTestAccess {
  static void SetGeneration(BeaconDevice& device, DeviceGeneration generation) {
    device.generation_ = generation;
  }
  static BeaconConfig& Config(BeaconDevice& device) { return device.config_; }
  static Image& RxImage(BeaconDevice& device) { return device.rxImage_; }
  static Image& TxImage(BeaconDevice& device) { return device.txImage_; }
  static void SetVersionText(BeaconDevice& device, std::string text) {
    device.versionText_ = std::move(text);
  }
};

}  // namespace larkbeam
