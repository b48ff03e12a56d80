// Plausibility by the decoded record: the Morse text and the frequencies are
// what a wrong layout garbles first (a first-generation image read in the
// second-generation layout puts tone numbers into the text and calibration
// bytes into the frequency digits, and the reverse points the frequency word
// at minutes and frequency digits).
#include "device/ImagePlausibility.h"

#include <string_view>

#include "config/ImageCodec.h"
#include "config/TxBand.h"

namespace larkbeam {
namespace {

bool IsMorseCharacter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  constexpr std::string_view kOthers = " .,?'!/()&:;=+-_\"$@";
  return kOthers.find(static_cast<char>(c)) != std::string_view::npos;
}

bool Within(float value, float low, float high) { return value >= low && value <= high; }

}  // namespace

bool LooksPlausible(const Image& image, DeviceGeneration generation) {
  BeaconConfig config;
  DecodeByGeneration(generation, image, static_cast<std::int32_t>(image.size()), config);
  for (const char c : config.morseText)
    if (!IsMorseCharacter(static_cast<unsigned char>(c))) return false;
  // The 2-metre band the beacon transmits in; the receive frequency as the
  // layout's decimal digits can express it (140.000..149.999 MHz).
  if (!Within(config.txFrequency, kTxBandLowMHz, kTxBandHighMHz)) return false;
  if (generation != DeviceGeneration::Gen1 && !Within(config.rxFrequency, 140.0f, 149.999f))
    return false;
  return true;
}

std::optional<DeviceGeneration> LooksMadeFor(const Image& image, DeviceGeneration generation) {
  if (LooksPlausible(image, generation)) return std::nullopt;
  const DeviceGeneration other =
      generation == DeviceGeneration::Gen1 ? DeviceGeneration::Gen2 : DeviceGeneration::Gen1;
  if (!LooksPlausible(image, other)) return std::nullopt;
  return other;
}

std::string LooksMadeForText(DeviceGeneration madeFor) {
  return std::string("looks made for a generation ") +
         (madeFor == DeviceGeneration::Gen1 ? "1" : "2 or 3") + " beacon";
}

}  // namespace larkbeam
