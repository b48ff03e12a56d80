// Save and Load of the device (see ConfigFileOnDevice.h).
#include "device/ConfigFileOnDevice.h"

#include "device/FileLayout.h"
#include "files/ConfigFile.h"
#include "files/FileReplace.h"

namespace larkbeam {

void SaveConfigFile(BeaconDevice& device, const std::string& path, bool recordOrigin) {
  SaveConfigFile(device, path, SystemFileWriter(), recordOrigin);
}

void SaveConfigFile(BeaconDevice& device, const std::string& path, FileWriter& writer,
                    bool recordOrigin) {
  if (device.EncodeOutgoing() == EncodeResult::NoLayout) {
    device.Report(Outcome::ReadVersionFirst);
    return;
  }
  // A cut text or tone list has been reported by the encoder; the cut image is saved.
  const ReplaceResult result =
      recordOrigin ? WriteConfigFile(path, device.txImage(),
                                     OriginOf(device.txImage(), device.generation(),
                                              device.versionText(), device.noLimit()),
                                     writer)
                   : WriteConfigFile(path, device.txImage(), writer);
  device.Report(SaveOutcome(result));
}

FileOrigin ReceivedOrigin(const BeaconDevice& device) {
  return OriginOf(device.rxImage(), device.generation(), device.versionText(), false);
}

void LoadConfigFile(BeaconDevice& device, const std::string& path) {
  // Reading the file first would only disturb the received image, which may
  // belong to a transfer under way.
  if (device.generation() == DeviceGeneration::None) {
    device.Report(Outcome::ReadVersionFirst);
    return;
  }
  Image image{};
  Outcome failure = Outcome::None;
  if (!ReadConfigFile(path, image, failure)) {
    device.Report(failure);
    return;
  }
  device.AcceptImage(image);
  device.Report(Outcome::FileLoaded);  // replaces the decoder's outcome
}

}  // namespace larkbeam
