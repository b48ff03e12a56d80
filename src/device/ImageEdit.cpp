// Replacing the areas of the changed fields (see ImageEdit.h).
#include "device/ImageEdit.h"

#include "config/ImageCodec.h"
#include "record/ConfigDiff.h"
#include "record/ConfigFields.h"

namespace larkbeam {
using namespace record;

ImageEdit EditImage(const Image& base, const BeaconConfig& asked, DeviceGeneration generation,
                    bool noLimit) {
  ImageEdit edit;
  edit.image = base;
  // Decoded over the asked record, so that a field the layout does not carry
  // counts as unchanged: it has no bytes to replace.
  BeaconConfig held = asked;
  DecodeByGeneration(generation, base, static_cast<std::int32_t>(base.size()), held);
  BeaconConfig toEncode = asked;
  Image fresh{};
  EncodeByGeneration(generation, toEncode, noLimit, fresh);

  ImageBits replaced{};
  for (const Field& field : ConfigFields()) {
    if (SameFieldValue(field, held, asked)) continue;
    const ImageBits bits = FieldBits(generation, field.name);
    bool any = false;
    for (std::size_t i = 0; i < bits.size(); ++i) {
      replaced[i] |= bits[i];
      any = any || bits[i] != 0;
    }
    if (any) edit.changed.emplace_back(field.name);
  }
  for (std::size_t i = 0; i < edit.image.size(); ++i)
    edit.image[i] = static_cast<std::uint8_t>((base[i] & ~replaced[i]) | (fresh[i] & replaced[i]));
  return edit;
}

}  // namespace larkbeam
