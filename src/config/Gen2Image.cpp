#include "config/Gen2Image.h"
namespace larkbeam {
bool EncodeGen2Image(BeaconConfig&, bool, Image& image) { image.fill(0); return false; }
void DecodeGen2Image(const Image&, std::int32_t, BeaconConfig&, std::string&) {}
}  // namespace larkbeam
