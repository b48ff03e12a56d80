// The two layouts as tables of offsets and storage rules, written from the
// layout descriptions alone. Each field is computed the way its storage
// constrains it (a clamp, a scaling, digits), not by running an encoding.
#include "LayoutModel.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <string_view>

namespace larkbeam::test::model {
namespace {

using C = BeaconConfig;

constexpr int kToneSlots = 200;          // what the record's tone array holds
constexpr float kBandCentre = 146.565f;  // stored for an out-of-band transmit frequency
constexpr float kBandLow = 144.0f;
constexpr float kBandHigh = 148.0f;

// Second-generation layout (generations 2 and 3): every field at a fixed place.
namespace second {
constexpr int kPreTonesDelay = 0;  // each time a pair: remainder, then quotient of 60
constexpr int kTonesDuration = 2;
constexpr int kLoopTime = 4;
constexpr int kInitialDelay = 6;
constexpr int kTotalRuntime = 8;
constexpr int kTxDigits = 10;  // kHz digits: first byte 10 kHz|1 kHz, second 1 MHz|100 kHz
constexpr int kRxDigits = 12;
constexpr int kUnlock = 14;       // first byte tens|units, second thousands|hundreds
constexpr int kCalibration = 16;  // 16-bit word, low byte first
constexpr int kToneSpeed = 18;    // milliseconds / 5
constexpr int kSpeed = 19;        // 240 / words per minute, at least 8
constexpr int kTone = 20;
constexpr int kFlags = 21;
constexpr int kText = 22;
constexpr int kTones = 83;
constexpr int kTextRoom = 60;
constexpr int kToneRoom = 161;
constexpr int kPairMost = 255 * 60 + 59;  // 15359
constexpr double kNominalWord = 20000.0;
constexpr int kBaseKHz = 140000;  // the leading digits a decoder supplies
constexpr std::uint8_t kLedOff = 0x10;

struct Flag {
  std::uint8_t C::*member;
  std::uint8_t mask;
};
constexpr Flag kFlagBits[] = {{&C::randomTones, 0x01},
                              {&C::randomSpeed, 0x02},
                              {&C::randomMorse, 0x04},
                              {&C::autoStart, 0x08},
                              {&C::disableRx, 0x80}};

struct Pair {
  std::int32_t C::*member;
  int offset;
};
constexpr Pair kPairs[] = {{&C::preTonesDelay, kPreTonesDelay},
                           {&C::tonesDuration, kTonesDuration},
                           {&C::loopTime, kLoopTime},
                           {&C::initialDelay, kInitialDelay},
                           {&C::totalRuntime, kTotalRuntime}};
}  // namespace second

// First-generation layout: 16-bit numbers low byte first, then the text and
// the tones sharing bytes 16 to 255.
namespace first {
constexpr int kToneStart = 0;  // where the tone list begins
constexpr int kTextStart = 1;  // where the text begins (always 16)
constexpr int kToneSpeed = 2;  // milliseconds / 2
constexpr int kTonesDuration = 3;
constexpr int kSpeed = 5;  // 600 / words per minute, 3..85
constexpr int kTone = 6;
constexpr int kLoopTime = 7;
constexpr int kTxSteps = 9;  // 5 kHz steps, low 16 bits
constexpr int kCalibration = 11;
constexpr int kLed = 13;
constexpr int kPreTonesDelay = 14;
constexpr int kTextRoom = 239;    // bytes 16..254, its zero byte at 255 at the latest
constexpr int kSharedRoom = 238;  // characters and tones together
constexpr double kNominalWord = 31250.0;
constexpr double kStepKHz = 5.0;
constexpr int kWordMost = 65535;
}  // namespace first

// What Expected works out: the held record, and the fields whose storage the
// layout leaves undefined for the value asked (not judged).
struct Expectation {
  C held;
  std::set<std::string_view> open;
};

// x + 0.5 truncated toward zero; none when that is no 32-bit integer.
std::optional<std::int32_t> Rounded(double x) {
  const double v = x + 0.5;
  if (!(v > -2147483649.0 && v < 2147483648.0)) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

int Word(const Image& image, int offset) { return image[offset] + 256 * image[offset + 1]; }

float CalibrationOf(double nominal, int word) {
  // A word of 0 has no finite calibration; the model says infinity.
  if (word == 0) return std::numeric_limits<float>::infinity();
  return static_cast<float>((nominal / word - 1.0) * 100.0);
}

// The calibration word's low 16 bits; none when undefined (-100 %, a value
// beyond a 32-bit integer, or a word of 0, which reads back as nothing finite).
std::optional<int> CalibrationWord(double nominal, float calibration) {
  const double divisor = calibration / 100.0 + 1.0;
  if (divisor == 0.0 || std::isnan(divisor)) return std::nullopt;
  const double quotient = nominal / divisor;
  if (!(std::fabs(quotient) <= std::numeric_limits<float>::max())) return std::nullopt;
  const auto word = Rounded(static_cast<float>(quotient));
  if (!word) return std::nullopt;
  const int low = static_cast<int>(static_cast<std::uint32_t>(*word) & 0xFFFFu);
  if (low == 0) return std::nullopt;
  return low;
}

void ExpectCalibration(Expectation& e, double nominal) {
  if (const auto word = CalibrationWord(nominal, e.held.calibration))
    e.held.calibration = CalibrationOf(nominal, *word);
  else
    e.open.insert("calibration");
}

float TxForImage(float tx, bool noLimit) {
  return !noLimit && (tx < kBandLow || tx > kBandHigh) ? kBandCentre : tx;
}

// The text up to its first zero character, cut at `room`.
std::string StoredText(const std::string& text, std::size_t room) {
  std::string stored = text.substr(0, text.find('\0'));
  if (stored.size() > room) stored.resize(room);
  return stored;
}

// The first `room` entries, ending before the first 0 entry; the rest zeroed.
void StoredTones(C& c, int room) {
  const int given = std::min(std::clamp(c.toneCount, 0, kToneSlots), room);
  int kept = 0;
  while (kept < given && c.tones[kept] != 0) ++kept;
  std::fill(c.tones.begin() + kept, c.tones.end(), 0);
  c.toneCount = kept;
}

std::string ScanText(const Image& image, int from) {
  std::string text;
  for (std::size_t i = static_cast<std::size_t>(from); i < image.size() && image[i] != 0; ++i)
    text += static_cast<char>(image[i]);
  return text;
}

void ScanTones(const Image& image, int from, C& c) {
  c.tones.fill(0);
  c.toneCount = 0;
  for (std::size_t i = static_cast<std::size_t>(from);
       i < image.size() && image[i] != 0 && c.toneCount < kToneSlots; ++i)
    c.tones[c.toneCount++] = image[i];
}

std::uint8_t On(std::uint8_t flag) { return flag != 0 ? 1 : 0; }

// --- second-generation layout ---

float DigitsFrequency(const Image& image, int offset) {
  const int low = image[offset], high = image[offset + 1];
  const int kHz = (140 + (high >> 4)) * 1000 + (high & 0xF) * 100 + (low >> 4) * 10 + (low & 0xF);
  return static_cast<float>(kHz / 1000.0);
}

// Only the four lowest kHz digits are stored; decoding supplies 140 MHz.
std::optional<float> DigitsHeld(float mhz) {
  const auto kHz = Rounded(mhz * 1000.0);
  if (!kHz || mhz < 0.0f) return std::nullopt;  // a negative frequency has no digits
  return static_cast<float>((second::kBaseKHz + *kHz % 10000) / 1000.0);
}

void ExpectDigits(Expectation& e, float C::*member, float mhz, std::string_view name) {
  if (const auto held = DigitsHeld(mhz))
    e.held.*member = *held;
  else
    e.open.insert(name);
}

C DecodeSecond(const Image& image) {
  using namespace second;
  C c;
  c.morseText = ScanText(image, kText);
  c.speed = image[kSpeed] != 0 ? 240 / image[kSpeed] : 0;
  c.tone = image[kTone];
  c.toneSpeed = 5 * image[kToneSpeed];
  for (const Pair& pair : kPairs) c.*pair.member = image[pair.offset] + 60 * image[pair.offset + 1];
  const int low = image[kUnlock], high = image[kUnlock + 1];
  c.unlockCode = 1000 * ((high >> 4) % 10) + 100 * ((high & 0xF) % 10) + 10 * ((low >> 4) % 10) +
                 (low & 0xF) % 10;
  c.txFrequency = DigitsFrequency(image, kTxDigits);
  c.rxFrequency = DigitsFrequency(image, kRxDigits);
  c.calibration = CalibrationOf(kNominalWord, Word(image, kCalibration));
  for (const Flag& flag : kFlagBits) c.*flag.member = (image[kFlags] & flag.mask) != 0 ? 1 : 0;
  c.ledEnabled = (image[kFlags] & kLedOff) != 0 ? 0 : 1;
  ScanTones(image, kTones, c);
  return c;
}

Expectation ExpectSecond(const C& asked, bool noLimit) {
  using namespace second;
  Expectation e{asked, {}};
  C& c = e.held;
  c.morseText = StoredText(asked.morseText, kTextRoom);
  c.speed = 240 / std::max(8, 240 / std::max(3, asked.speed));
  c.tone = std::clamp(asked.tone, 0, 255);
  c.toneSpeed = 5 * std::clamp(asked.toneSpeed / 5, 0, 255);
  for (const Pair& pair : kPairs) c.*pair.member = std::clamp(asked.*pair.member, 0, kPairMost);
  if (asked.unlockCode >= 0)
    c.unlockCode = asked.unlockCode % 10000;
  else
    e.open.insert("unlockCode");  // a negative code has no digits
  ExpectDigits(e, &C::txFrequency, TxForImage(asked.txFrequency, noLimit), "txFrequency");
  ExpectDigits(e, &C::rxFrequency, asked.rxFrequency, "rxFrequency");  // never limited
  ExpectCalibration(e, kNominalWord);
  for (const Flag& flag : kFlagBits) c.*flag.member = On(asked.*flag.member);
  c.ledEnabled = On(asked.ledEnabled);
  StoredTones(c, kToneRoom);
  return e;
}

// --- first-generation layout ---

C DecodeFirst(const Image& image) {
  using namespace first;
  C c;
  c.morseText = ScanText(image, image[kTextStart]);
  c.speed = image[kSpeed] != 0 ? 600 / image[kSpeed] : 0;
  c.tone = image[kTone];
  c.toneSpeed = 2 * image[kToneSpeed];
  c.tonesDuration = Word(image, kTonesDuration);
  c.loopTime = Word(image, kLoopTime);
  c.preTonesDelay = Word(image, kPreTonesDelay);
  c.txFrequency = static_cast<float>(Word(image, kTxSteps) * kStepKHz / 1000.0);
  c.ledEnabled = image[kLed] & 1;
  c.calibration = CalibrationOf(kNominalWord, Word(image, kCalibration));
  ScanTones(image, image[kToneStart], c);
  return c;
}

Expectation ExpectFirst(const C& asked, bool noLimit) {
  using namespace first;
  Expectation e{asked, {}};
  C& c = e.held;
  c.morseText = StoredText(asked.morseText, kTextRoom);
  c.speed = 600 / std::clamp(600 / std::max(3, asked.speed), 3, 85);
  c.tone = std::clamp(asked.tone, 0, 255);
  c.toneSpeed = 2 * std::clamp(asked.toneSpeed / 2, 0, 255);
  for (std::int32_t C::*time : {&C::tonesDuration, &C::loopTime, &C::preTonesDelay})
    c.*time = std::clamp(asked.*time, 0, kWordMost);
  // A step count beyond 16 bits keeps only its low 16; no clamp.
  const float tx = TxForImage(asked.txFrequency, noLimit);
  const auto steps = Rounded(tx * 1000.0 / kStepKHz);
  if (steps && tx >= 0.0f)
    c.txFrequency = static_cast<float>((*steps & 0xFFFF) * kStepKHz / 1000.0);
  else
    e.open.insert("txFrequency");
  ExpectCalibration(e, kNominalWord);
  c.ledEnabled = On(asked.ledEnabled);
  const int textLength = static_cast<int>(c.morseText.size());
  StoredTones(c, textLength <= kSharedRoom ? kSharedRoom - textLength : 0);
  return e;
}

bool HasLayout(int generation) { return generation >= 1 && generation <= 3; }

Expectation Expect(int generation, const C& asked, bool noLimit) {
  if (!HasLayout(generation)) return {asked, {}};
  return generation == 1 ? ExpectFirst(asked, noLimit) : ExpectSecond(asked, noLimit);
}

// --- comparing records field by field ---

// Floats as the record holds them: equal values, or the same bits (a NaN).
bool Same(float a, float b) {
  return a == b || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
template <typename T>
bool Same(const T& a, const T& b) {
  return a == b;
}

std::string Show(float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}
std::string Show(std::int32_t value) { return std::to_string(value); }
std::string Show(std::uint8_t value) { return std::to_string(value); }
std::string Show(const std::string& text) {
  std::string shown = "\"";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7F && ch != '"' && ch != '\\') {
      shown += ch;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown + "\"";
}

template <auto Member>
bool SameField(const C& a, const C& b) {
  return Same(a.*Member, b.*Member);
}
template <auto Member>
std::string ShowField(const C& c) {
  return Show(c.*Member);
}

// Tones: the count and the entries up to it.
bool SameTones(const C& a, const C& b) {
  if (a.toneCount != b.toneCount) return false;
  const int count = std::clamp(a.toneCount, 0, kToneSlots);
  return std::equal(a.tones.begin(), a.tones.begin() + count, b.tones.begin());
}
std::string ShowTones(const C& c) {
  std::string shown = std::to_string(c.toneCount) + " [";
  for (int i = 0; i < std::clamp(c.toneCount, 0, kToneSlots); ++i)
    shown += (i > 0 ? "," : "") + std::to_string(c.tones[i]);
  return shown + "]";
}

struct FieldRow {
  std::string_view name;
  bool firstGeneration;  // the first-generation layout carries it as well
  bool (*same)(const C&, const C&);
  std::string (*show)(const C&);
};

#define LB_FIELD(member, first) \
  FieldRow { #member, first, &SameField < &C::member>, &ShowField < &C::member> }
const FieldRow kFields[] = {
    LB_FIELD(morseText, true),
    LB_FIELD(speed, true),
    LB_FIELD(tone, true),
    LB_FIELD(toneSpeed, true),
    LB_FIELD(tonesDuration, true),
    LB_FIELD(preTonesDelay, true),
    LB_FIELD(loopTime, true),
    LB_FIELD(txFrequency, true),
    LB_FIELD(rxFrequency, false),
    LB_FIELD(calibration, true),
    FieldRow{"tones", true, &SameTones, &ShowTones},
    LB_FIELD(ledEnabled, true),
    LB_FIELD(randomTones, false),
    LB_FIELD(randomSpeed, false),
    LB_FIELD(randomMorse, false),
    LB_FIELD(autoStart, false),
    LB_FIELD(disableRx, false),
    LB_FIELD(unlockCode, false),
    LB_FIELD(initialDelay, false),
    LB_FIELD(totalRuntime, false),
};
#undef LB_FIELD

std::string Compare(const Image& held, int generation, const C& asked, bool noLimit, bool strict) {
  if (!HasLayout(generation)) return "no layout for generation " + std::to_string(generation);
  const C beacon = Decode(generation, held);
  const Expectation expected = Expect(generation, asked, noLimit);
  std::string differs;
  for (const FieldRow& field : kFields) {
    if ((generation == 1 && !field.firstGeneration) || expected.open.contains(field.name)) continue;
    if (field.same(beacon, expected.held) || (!strict && field.same(beacon, asked))) continue;
    differs += std::string(field.name) + " " + field.show(beacon) + " != ";
    differs += strict ? field.show(expected.held) + " (asked " + field.show(asked) + ")"
                      : field.show(asked) + " (expected " + field.show(expected.held) + ")";
    differs += "; ";
  }
  return differs;
}

}  // namespace

BeaconConfig Decode(int generation, const Image& image) {
  if (!HasLayout(generation)) return {};
  return generation == 1 ? DecodeFirst(image) : DecodeSecond(image);
}

BeaconConfig Expected(int generation, const BeaconConfig& asked, bool noLimit) {
  return Expect(generation, asked, noLimit).held;
}

std::string Judge(const Image& held, int generation, const BeaconConfig& asked, bool noLimit) {
  return Compare(held, generation, asked, noLimit, false);
}

std::string Mismatch(const Image& held, int generation, const BeaconConfig& asked, bool noLimit) {
  return Compare(held, generation, asked, noLimit, true);
}

}  // namespace larkbeam::test::model
