// The page's numbers and names, from the constants they stand for.
#include "ui/web/PageNames.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "config/DeviceGeneration.h"
#include "files/BackupStore.h"
#include "files/ConfigFile.h"
#include "serial/SerialDriver.h"
#include "ui/ControlIds.h"
#include "ui/ShellCommand.h"
#include "ui/web/VirtualBeacon.h"

namespace larkbeam::web {

namespace {

// Stands in for the port of a backup stored without one, as "no-text" does
// for an empty Morse text.
constexpr const char* kNoPort = "no-port";

int Number(ui::Command command) { return static_cast<int>(command); }

BackupTime TimeOf(double seconds) {
  return BackupTime(std::chrono::seconds(static_cast<long long>(std::floor(seconds))));
}

}  // namespace

std::string PageNamesJson() {
  nlohmann::json names;
  names["controls"] = {
      {"PORT_LIST", IDC_PORT_LIST},
      {"READ_VERSION", IDC_READ_VERSION},
      {"READ_CONFIG", IDC_READ_CONFIG},
      {"WRITE_CONFIG", IDC_WRITE_CONFIG},
      {"SAVE", IDC_SAVE},
      {"LOAD", IDC_LOAD},
      {"TONES", IDC_TONES},
      {"LOOP_TIME", IDC_LOOP_TIME},
  };
  names["commands"] = {
      {"READ_VERSION", Number(ui::Command::ReadVersion)},
      {"READ_CONFIG", Number(ui::Command::ReadConfig)},
      {"WRITE_CONFIG", Number(ui::Command::WriteConfig)},
      {"SAVE", Number(ui::Command::Save)},
      {"LOAD", Number(ui::Command::Load)},
  };
  names["virtualBeacon"] = std::string(kVirtualBeaconName);
  // Why a port would not open, as the page's transport reports it to the
  // serial driver (which reads the number back as the enumerator).
  names["openFailure"] = {
      {"none", static_cast<int>(OpenFailure::None)},
      {"notFound", static_cast<int>(OpenFailure::NotFound)},
      {"permission", static_cast<int>(OpenFailure::PermissionDenied)},
      {"busy", static_cast<int>(OpenFailure::Busy)},
      {"other", static_cast<int>(OpenFailure::Other)},
  };
  return names.dump();
}

std::string BackupFileName(double seconds, int generation, const std::string& port,
                           const std::string& morseText) {
  return BackupBaseName(TimeOf(seconds), port.empty() ? kNoPort : port,
                        static_cast<DeviceGeneration>(generation), morseText) +
         "." + kConfigFileExtension;
}

std::string BackupTimeText(double seconds) { return FormatBackupTime(TimeOf(seconds)); }

}  // namespace larkbeam::web
