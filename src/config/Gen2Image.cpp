// Encoder and decoder of the generation 2/3 image (see Gen2Image.h).
//
// Bounds this codec sets where an image or a record can hold anything:
// - the decoder reads the text only from its field and the tones only from
//   theirs (at most their capacities), so an image without terminators cannot
//   run into the next field;
// - negative frequencies and unlock codes are stored as 0 (140.000 MHz, code
//   0000), NaN frequencies as 0 too;
// - converted values beyond the 32-bit range saturate (see RoundHalfUp); the
//   calibration word's bounds are CalibrationWord's.
#include "config/Gen2Image.h"

#include <algorithm>
#include <string_view>

#include "config/ImageArithmetic.h"
#include "config/LayoutCapacity.h"
#include "config/TxBand.h"

namespace larkbeam {
namespace {

using namespace image_math;

constexpr std::size_t kPreTonesDelay = 0;
constexpr std::size_t kTonesDuration = 2;
constexpr std::size_t kLoopTime = 4;
constexpr std::size_t kInitialDelay = 6;
constexpr std::size_t kTotalRuntime = 8;
constexpr std::size_t kTxFrequency = 10;
constexpr std::size_t kRxFrequency = 12;
constexpr std::size_t kUnlockCode = 14;
constexpr std::size_t kCalibration = 16;
constexpr std::size_t kToneSpeed = 18;
constexpr std::size_t kSpeed = 19;
constexpr std::size_t kTone = 20;
constexpr std::size_t kFlags = 21;
constexpr std::size_t kTextStart = 22;
// The last character position; its zero may follow at 82.
constexpr std::size_t kTextLast = kTextStart + kGen2TextCapacity - 1;
constexpr std::size_t kTonesStart = 83;
// The last entry position; its zero may follow at 244.
constexpr std::size_t kTonesLast = kTonesStart + kGen2ToneCapacity - 1;
constexpr std::size_t kConstant = 245;
constexpr std::uint8_t kConstantValue = 0xA8;
static_assert(kTextLast + 1 < kTonesStart && kTonesLast + 1 < kConstant);

constexpr std::int32_t kMaxPairValue = kGen2LongestTime;
constexpr double kNominalCalibrationWord = 20000.0;

constexpr std::uint8_t kRandomTones = 0x01;
constexpr std::uint8_t kRandomSpeed = 0x02;
constexpr std::uint8_t kRandomMorse = 0x04;
constexpr std::uint8_t kAutoStart = 0x08;
constexpr std::uint8_t kLedOff = 0x10;
constexpr std::uint8_t kDisableRx = 0x80;

// Seconds within the minute and whole minutes (or minutes and hours).
void PutPair(Image& image, std::size_t offset, std::int32_t value) {
  const std::int32_t v = Clamp(value, 0, kMaxPairValue);
  image[offset] = static_cast<std::uint8_t>(v % 60);
  image[offset + 1] = static_cast<std::uint8_t>(v / 60);
}

std::int32_t GetPair(const Image& image, std::size_t offset) {
  return image[offset] + 60 * image[offset + 1];
}

std::uint8_t Nibbles(std::int32_t high, std::int32_t low) {
  return static_cast<std::uint8_t>(16 * high + low);
}

// The four lowest decimal digits of the frequency in kHz.
void PutFrequency(Image& image, std::size_t offset, float mhz) {
  const std::int32_t k = std::max(RoundHalfUp(static_cast<double>(mhz) * 1000.0), 0);
  image[offset + 1] = Nibbles((k / 1000) % 10, (k / 100) % 10);
  image[offset] = Nibbles((k / 10) % 10, k % 10);
}

// The missing leading digits are 140 MHz; nibbles are taken at face value.
float GetFrequency(const Image& image, std::size_t offset) {
  const std::int32_t k = (140 + (image[offset + 1] >> 4)) * 1000 +
                         (image[offset + 1] & 0x0F) * 100 + (image[offset] >> 4) * 10 +
                         (image[offset] & 0x0F);
  return ToFloat(k / 1000.0);
}

// A digit 0 is stored as 10 so that no stored nibble is 0.
std::int32_t UnlockNibble(std::int32_t digit) { return digit == 0 ? 10 : digit; }

void PutUnlockCode(Image& image, std::int32_t code) {
  const std::int32_t u = std::max(code, 0);
  image[kUnlockCode + 1] = Nibbles(UnlockNibble((u / 1000) % 10), UnlockNibble((u / 100) % 10));
  image[kUnlockCode] = Nibbles(UnlockNibble((u / 10) % 10), UnlockNibble(u % 10));
}

std::int32_t GetUnlockCode(const Image& image) {
  const std::uint8_t high = image[kUnlockCode + 1];
  const std::uint8_t low = image[kUnlockCode];
  return 1000 * ((high >> 4) % 10) + 100 * ((high & 0x0F) % 10) + 10 * ((low >> 4) % 10) +
         (low & 0x0F) % 10;
}

std::uint8_t Flag(std::uint8_t field, std::uint8_t mask) { return field != 0 ? mask : 0; }
std::uint8_t Bit(std::uint8_t flags, std::uint8_t mask) { return (flags & mask) != 0 ? 1 : 0; }

}  // namespace

bool EncodeGen2Image(BeaconConfig& config, bool noLimit, Image& image) {
  image.fill(0);
  bool truncated = false;

  if (config.speed < 3) config.speed = 3;
  image[kSpeed] = static_cast<std::uint8_t>(std::max(240 / config.speed, 8));
  image[kTone] = ClampToByte(config.tone);
  image[kToneSpeed] = ClampToByte(config.toneSpeed / 5);

  PutPair(image, kTonesDuration, config.tonesDuration);
  PutPair(image, kLoopTime, config.loopTime);
  PutPair(image, kPreTonesDelay, config.preTonesDelay);
  PutPair(image, kInitialDelay, config.initialDelay);
  PutPair(image, kTotalRuntime, config.totalRuntime);

  PutUnlockCode(image, config.unlockCode);
  PutFrequency(image, kTxFrequency, TxFrequencyForImage(config.txFrequency, noLimit));
  PutFrequency(image, kRxFrequency, config.rxFrequency);  // never limited
  PutWord(image, kCalibration, CalibrationWord(kNominalCalibrationWord, config.calibration));

  image[kFlags] = Flag(config.randomTones, kRandomTones) | Flag(config.randomSpeed, kRandomSpeed) |
                  Flag(config.randomMorse, kRandomMorse) | Flag(config.autoStart, kAutoStart) |
                  (config.ledEnabled != 0 ? 0 : kLedOff) | Flag(config.disableRx, kDisableRx);

  PutRun(image, kTextStart, kTextLast, TextBytes(config.morseText), truncated);

  PutRun(image, kTonesStart, kTonesLast, ToneBytes(config), truncated);

  image[kConstant] = kConstantValue;

  return truncated;
}

bool DecodeGen2Image(const Image& image, std::int32_t rxLength, BeaconConfig& config) {
  if (rxLength != static_cast<std::int32_t>(kImageSize)) {
    return false;
  }

  config.morseText = GetText(image, kTextStart, kTextLast + 1);

  config.speed = image[kSpeed] != 0 ? 240 / image[kSpeed] : 0;
  config.tone = image[kTone];
  config.toneSpeed = 5 * image[kToneSpeed];

  config.tonesDuration = GetPair(image, kTonesDuration);
  config.loopTime = GetPair(image, kLoopTime);
  config.preTonesDelay = GetPair(image, kPreTonesDelay);
  config.initialDelay = GetPair(image, kInitialDelay);
  config.totalRuntime = GetPair(image, kTotalRuntime);

  config.unlockCode = GetUnlockCode(image);
  config.txFrequency = GetFrequency(image, kTxFrequency);
  config.rxFrequency = GetFrequency(image, kRxFrequency);
  config.calibration = CalibrationPercent(kNominalCalibrationWord, GetWord(image, kCalibration));

  const std::uint8_t flags = image[kFlags];
  config.randomTones = Bit(flags, kRandomTones);
  config.randomSpeed = Bit(flags, kRandomSpeed);
  config.randomMorse = Bit(flags, kRandomMorse);
  config.autoStart = Bit(flags, kAutoStart);
  config.ledEnabled = Bit(flags, kLedOff) ? 0 : 1;
  config.disableRx = Bit(flags, kDisableRx);

  GetTones(image, kTonesStart, kTonesLast + 1, config);

  return true;
}

ImageBits FieldBitsGen2(std::string_view field) {
  ImageBits bits{};
  struct Placed {
    std::string_view field;
    std::size_t offset;
    std::size_t count;
  };
  // Each area up to its capacity, the end marker's place included.
  static constexpr Placed kPlaces[] = {
      {"preTonesDelay", kPreTonesDelay, 2},
      {"tonesDuration", kTonesDuration, 2},
      {"loopTime", kLoopTime, 2},
      {"initialDelay", kInitialDelay, 2},
      {"totalRuntime", kTotalRuntime, 2},
      {"txFrequency", kTxFrequency, 2},
      {"rxFrequency", kRxFrequency, 2},
      {"unlockCode", kUnlockCode, 2},
      {"calibration", kCalibration, 2},
      {"toneSpeed", kToneSpeed, 1},
      {"speed", kSpeed, 1},
      {"tone", kTone, 1},
      {"morseText", kTextStart, kTextLast + 2 - kTextStart},
      {"tones", kTonesStart, kTonesLast + 2 - kTonesStart},
      {"toneCount", kTonesStart, kTonesLast + 2 - kTonesStart},
  };
  struct Flagged {
    std::string_view field;
    std::uint8_t mask;
  };
  static constexpr Flagged kFlagBits[] = {
      {"randomTones", kRandomTones}, {"randomSpeed", kRandomSpeed}, {"randomMorse", kRandomMorse},
      {"autoStart", kAutoStart},     {"ledEnabled", kLedOff},       {"disableRx", kDisableRx},
  };
  for (const Placed& place : kPlaces)
    if (place.field == field) MarkBytes(bits, place.offset, place.count);
  for (const Flagged& flag : kFlagBits)
    if (flag.field == field) bits[kFlags] = flag.mask;
  return bits;
}

}  // namespace larkbeam
