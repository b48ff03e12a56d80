// Encoder and decoder of the generation 1 image (see Gen1Image.h).
//
// Bounds this codec sets where an image or a record can hold anything:
// - the decoder follows the offsets in bytes 0 and 1 wherever they point, but
//   stops each scan at the end of the image, and the tone scan after the 200
//   entries the record holds;
// - a negative transmit frequency (possible with the no-limit flag) is stored
//   as 0 steps, and a NaN one as 0 too;
// - converted values beyond the 32-bit range saturate (see RoundHalfUp), so a
//   huge frequency gives the step count 0xFFFF; the calibration word's bounds
//   are CalibrationWord's.
#include "config/Gen1Image.h"

#include <algorithm>

#include "config/ImageArithmetic.h"
#include "config/LayoutCapacity.h"
#include "config/TxBand.h"

namespace larkbeam {
namespace {

using namespace image_math;

constexpr std::size_t kTonesOffset = 0;
constexpr std::size_t kTextOffset = 1;
constexpr std::size_t kToneSpeed = 2;
constexpr std::size_t kTonesDuration = 3;
constexpr std::size_t kSpeed = 5;
constexpr std::size_t kTone = 6;
constexpr std::size_t kLoopTime = 7;
constexpr std::size_t kTxFrequency = 9;
constexpr std::size_t kCalibration = 11;
constexpr std::size_t kLed = 13;
constexpr std::size_t kPreTonesDelay = 14;
constexpr std::size_t kTextStart = 16;
// The last text or tone position; a zero may follow at 255.
constexpr std::size_t kLastEntry = kTextStart + kGen1TextCapacity - 1;
static_assert(kLastEntry == kImageSize - 2);
// Text and tones together take the places up to kLastEntry but one: the text's zero.
static_assert(kLastEntry - kTextStart == static_cast<std::size_t>(kGen1SharedCapacity));

constexpr double kNominalCalibrationWord = 31250.0;
constexpr double kStepKhz = 5.0;

void PutTime(Image& image, std::size_t offset, std::int32_t seconds) {
  PutWord(image, offset, static_cast<std::uint32_t>(Clamp(seconds, 0, 65535)));
}

// Steps of 5 kHz; only the low 16 bits are kept, as the beacon reads them.
void PutFrequency(Image& image, float mhz) {
  const std::int32_t steps = std::max(RoundHalfUp(static_cast<double>(mhz) * 1000.0 / kStepKhz), 0);
  PutWord(image, kTxFrequency, static_cast<std::uint32_t>(steps));
}

}  // namespace

bool EncodeGen1Image(BeaconConfig& config, bool noLimit, Image& image) {
  image.fill(0);
  bool truncated = false;

  if (config.speed < 3) config.speed = 3;
  image[kSpeed] = static_cast<std::uint8_t>(Clamp(600 / config.speed, 3, 85));
  image[kTone] = ClampToByte(config.tone);
  image[kToneSpeed] = ClampToByte(config.toneSpeed / 2);

  PutTime(image, kTonesDuration, config.tonesDuration);
  PutTime(image, kLoopTime, config.loopTime);
  PutTime(image, kPreTonesDelay, config.preTonesDelay);

  PutFrequency(image, TxFrequencyForImage(config.txFrequency, noLimit));
  PutWord(image, kCalibration, CalibrationWord(kNominalCalibrationWord, config.calibration));
  image[kLed] = config.ledEnabled != 0 ? 1 : 0;
  image[kTextOffset] = kTextStart;

  std::size_t pos = PutRun(image, kTextStart, kLastEntry, TextBytes(config.morseText), truncated);

  // The tone list starts after the text's zero, unless that zero took the last byte.
  if (pos < kImageSize - 1) ++pos;
  image[kTonesOffset] = static_cast<std::uint8_t>(pos);

  PutRun(image, pos, kLastEntry, ToneBytes(config), truncated);

  return truncated;
}

bool DecodeGen1Image(const Image& image, std::int32_t rxLength, BeaconConfig& config) {
  if (rxLength != static_cast<std::int32_t>(kImageSize)) {
    return false;
  }

  config.morseText = GetText(image, image[kTextOffset], kImageSize);

  config.speed = image[kSpeed] != 0 ? 600 / image[kSpeed] : 0;
  config.tone = image[kTone];
  config.toneSpeed = 2 * image[kToneSpeed];

  config.tonesDuration = static_cast<std::int32_t>(GetWord(image, kTonesDuration));
  config.loopTime = static_cast<std::int32_t>(GetWord(image, kLoopTime));
  config.preTonesDelay = static_cast<std::int32_t>(GetWord(image, kPreTonesDelay));

  config.txFrequency = ToFloat(GetWord(image, kTxFrequency) * kStepKhz / 1000.0);
  config.ledEnabled = image[kLed] & 0x01;
  config.calibration = CalibrationPercent(kNominalCalibrationWord, GetWord(image, kCalibration));

  GetTones(image, image[kTonesOffset], kImageSize, config);

  return true;
}

ImageBits FieldBitsGen1(std::string_view field) {
  ImageBits bits{};
  if (field == "morseText" || field == "tones" || field == "toneCount") {
    // The text and the tones share one area and its two offsets: moving the
    // end of one moves the start of the other.
    MarkBytes(bits, kTonesOffset, 1);
    MarkBytes(bits, kTextOffset, 1);
    MarkBytes(bits, kTextStart, kImageSize - kTextStart);
  } else if (field == "toneSpeed") {
    MarkBytes(bits, kToneSpeed, 1);
  } else if (field == "tonesDuration") {
    MarkBytes(bits, kTonesDuration, 2);
  } else if (field == "speed") {
    MarkBytes(bits, kSpeed, 1);
  } else if (field == "tone") {
    MarkBytes(bits, kTone, 1);
  } else if (field == "loopTime") {
    MarkBytes(bits, kLoopTime, 2);
  } else if (field == "txFrequency") {
    MarkBytes(bits, kTxFrequency, 2);
  } else if (field == "calibration") {
    MarkBytes(bits, kCalibration, 2);
  } else if (field == "ledEnabled") {
    MarkBytes(bits, kLed, 1);
  } else if (field == "preTonesDelay") {
    MarkBytes(bits, kPreTonesDelay, 2);
  }
  return bits;
}

}  // namespace larkbeam
