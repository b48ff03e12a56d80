// The codec dispatch by generation (see ImageCodec.h).
#include "config/ImageCodec.h"

#include "config/Gen1Image.h"
#include "config/Gen2Image.h"
#include "config/GenerationSettings.h"

namespace larkbeam {

EncodeResult EncodeByGeneration(DeviceGeneration generation, BeaconConfig& config, bool noLimit,
                                Image& image) {
  bool cut = false;
  // Gen2 and Gen3 share one encoder; the encoder's flag tells whether text or tones were cut.
  switch (generation) {
    case DeviceGeneration::Gen1:
      cut = EncodeGen1Image(config, noLimit, image);
      break;
    case DeviceGeneration::Gen2:
    case DeviceGeneration::Gen3:
      cut = EncodeGen2Image(config, noLimit, image);
      break;
    default:
      // Returns before any encoder runs, so `image` stays untouched.
      return EncodeResult::NoLayout;
  }
  return cut ? EncodeResult::Truncated : EncodeResult::Encoded;
}

Outcome DecodeByGeneration(DeviceGeneration generation, const Image& image, std::int32_t length,
                           BeaconConfig& config) {
  bool decoded = false;
  switch (generation) {
    case DeviceGeneration::Gen1:
      decoded = DecodeGen1Image(image, length, config);
      break;
    case DeviceGeneration::Gen2:
    case DeviceGeneration::Gen3:
      decoded = DecodeGen2Image(image, length, config);
      break;
    default:
      // Returns before any decoder runs, so `config` stays untouched.
      return Outcome::ReadVersionFirst;
  }
  return decoded ? Outcome::ReadOk : Outcome::CorruptedEeprom;
}

ImageBits FieldBits(DeviceGeneration generation, std::string_view field) {
  // Asks the settings table first, so a field the layout has no bytes for gives an all-zero mask
  // without consulting the layout's bit map.
  if (!LayoutCarries(generation, field)) return {};
  // Gen2 and Gen3 share one bit map, the same pairing EncodeByGeneration and DecodeByGeneration
  // use.
  switch (generation) {
    case DeviceGeneration::Gen1:
      return FieldBitsGen1(field);
    case DeviceGeneration::Gen2:
    case DeviceGeneration::Gen3:
      return FieldBitsGen2(field);
    default:
      return {};
  }
}

}  // namespace larkbeam
