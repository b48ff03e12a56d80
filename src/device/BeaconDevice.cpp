#include "device/BeaconDevice.h"
namespace larkbeam {
BeaconDevice::BeaconDevice(SerialPort& port) : port_(port) {}
void BeaconDevice::StartIdentify(TransferState) {}
bool BeaconDevice::Tick() { return false; }
bool BeaconDevice::PrepareWrite() { return false; }
void BeaconDevice::DecodeImage() {}
void BeaconDevice::VerifyImage() {}
}  // namespace larkbeam
