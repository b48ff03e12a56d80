#include "config/Gen1Image.h"
namespace larkbeam {
bool EncodeGen1Image(BeaconConfig&, bool, Image& image) { image.fill(0); return false; }
void DecodeGen1Image(const Image&, std::int32_t, BeaconConfig&, std::string&) {}
}  // namespace larkbeam
