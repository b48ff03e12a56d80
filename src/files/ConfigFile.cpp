#include "files/ConfigFile.h"
namespace larkbeam {
void SaveConfigFile(BeaconDevice&, const std::string&) {}
void LoadConfigFile(BeaconDevice&, const std::string&) {}
}  // namespace larkbeam
