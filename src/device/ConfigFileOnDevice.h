// Save and Load of the device: thin adapters between the device's images and
// the configuration file bytes of files/ConfigFile.h. The image is written
// and read in the layout of the generation identified at the time. Two choices go beyond writing
// the image whatever the state and truncating the file in place:
// - With no generation identified both are refused with "Read Version First":
//   a file of 256 zero bytes would only be mistaken for a configuration later,
//   and a loaded image could not be decoded anyway.
// - Saving replaces the file by renaming a complete new file over it (see
//   files/FileReplace.h), so a failed save never leaves the old file cut or
//   half-written.
#pragma once

#include <string>

#include "device/BeaconDevice.h"
#include "files/ConfigFile.h"
#include "files/FileWriter.h"

namespace larkbeam {

// Encodes device.config() by generation into device.txImage() and writes the
// file; the outcome is device.outcome(): "File Saved", "Failed to open file"
// (nothing was written) or "Failed to write data" (the old file stands).
// `recordOrigin`: the record of origin (the generation, the identification
// text, the no-limit rule) follows the image; the Windows dialog's Save
// writes the plain 264 bytes.
void SaveConfigFile(BeaconDevice& device, const std::string& path, bool recordOrigin = false);
void SaveConfigFile(BeaconDevice& device, const std::string& path, FileWriter& writer,
                    bool recordOrigin = false);

// The record of origin of the image the device last received from a beacon:
// its generation and identification text, the no-limit rule as the image
// shows it (FileLayout.h's OriginOf).
FileOrigin ReceivedOrigin(const BeaconDevice& device);

// Reads the file into device.rxImage() and decodes it by generation; the
// outcome is device.outcome(): "File Loaded", or "Failed to open file",
// "Invalid File Format" or "Failed to read data" with nothing changed.
void LoadConfigFile(BeaconDevice& device, const std::string& path);

}  // namespace larkbeam
