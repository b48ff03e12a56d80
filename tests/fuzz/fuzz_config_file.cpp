// Fuzzes the configuration file parser and both image decoders with arbitrary
// bytes: the input is parsed as a file's bytes (what it accepts must be
// exactly a whole header and image, and must come back from the bytes written
// for it), its image and its first 256 bytes are decoded by both layouts, and
// the decoded records, and a record built straight from the input, go through
// both encoders. Any read outside an image, tone list beyond 200 entries or
// undefined conversion of an odd value shows up under the sanitizers.
// Nothing touches the disk.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzArtifacts.h"
#include "config/BeaconConfig.h"
#include "config/Gen1Image.h"
#include "config/Gen2Image.h"
#include "config/LayoutCapacity.h"
#include "files/ConfigFile.h"

namespace {

using namespace larkbeam;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckRecord(const BeaconConfig& config) {
  Check(config.toneCount >= 0 && config.toneCount <= kMaxTones);
  Check(config.morseText.size() <= kImageSize);
}

// Both encoders, with and without the band limit; the record is a copy each time.
void EncodeBoth(const BeaconConfig& config) {
  for (bool noLimit : {false, true}) {
    Image image;
    BeaconConfig c1 = config;
    EncodeGen1Image(c1, noLimit, image);
    Check(image[1] == 16 && c1.speed >= 3);
    BeaconConfig c2 = config;
    EncodeGen2Image(c2, noLimit, image);
    Check(image[245] == 0xA8 && image[19] >= 8 && image[19] <= 80);
  }
}

template <typename T>
T Take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = std::min(sizeof value, size);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

// A record whose numbers are raw input bits: any integer, any float (NaN,
// infinities, huge values), any tone count.
BeaconConfig RecordFrom(const std::uint8_t* data, std::size_t size) {
  BeaconConfig c;
  c.speed = Take<std::int32_t>(data, size);
  c.tone = Take<std::int32_t>(data, size);
  c.toneSpeed = Take<std::int32_t>(data, size);
  c.tonesDuration = Take<std::int32_t>(data, size);
  c.preTonesDelay = Take<std::int32_t>(data, size);
  c.loopTime = Take<std::int32_t>(data, size);
  c.txFrequency = Take<float>(data, size);
  c.rxFrequency = Take<float>(data, size);
  c.calibration = Take<float>(data, size);
  c.toneCount = Take<std::int32_t>(data, size);
  c.unlockCode = Take<std::int32_t>(data, size);
  c.initialDelay = Take<std::int32_t>(data, size);
  c.totalRuntime = Take<std::int32_t>(data, size);
  c.ledEnabled = Take<std::uint8_t>(data, size);
  c.disableRx = Take<std::uint8_t>(data, size);
  const std::size_t text = std::min<std::size_t>(Take<std::uint8_t>(data, size), size);
  c.morseText.assign(reinterpret_cast<const char*>(data), text);
  data += text;
  size -= text;
  const std::size_t tones = std::min<std::size_t>(size, kMaxTones);
  std::copy_n(data, tones, c.tones.begin());
  return c;
}

// Both layouts' records of `image`, checked and encoded again.
void DecodeBoth(const Image& image) {
  BeaconConfig gen1;
  DecodeGen1Image(image, 256, gen1);
  CheckRecord(gen1);
  BeaconConfig gen2;
  DecodeGen2Image(image, 256, gen2);
  CheckRecord(gen2);
  Check(gen2.morseText.size() <= static_cast<std::size_t>(kGen2TextCapacity) &&
        gen2.toneCount <= kGen2ToneCapacity);
  EncodeBoth(gen1);
  EncodeBoth(gen2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Image parsed;
  parsed.fill(0xEE);
  Outcome failure = Outcome::None;
  if (ParseConfigFile(bytes, parsed, failure)) {
    Check(size >= kConfigFileSize && std::equal(parsed.begin(), parsed.end(), data + 8));
    const std::vector<std::uint8_t> written = ConfigFileBytes(parsed);
    Check(std::equal(written.begin() + 4, written.end(), data + 4));  // the magic's case may differ
    Image again{};
    Check(ParseConfigFile(written, again, failure) && again == parsed);
    DecodeBoth(parsed);
    // The record of origin: a trailer that reads is written back the same.
    const OriginReading origin = ReadOrigin(bytes);
    if (origin.state == OriginReading::State::Recorded) {
      const std::vector<std::uint8_t> recorded = ConfigFileBytes(parsed, *origin.origin);
      Check(recorded.size() <= size && ReadOrigin(recorded).origin == origin.origin);
    }
  } else {
    Check(failure == Outcome::InvalidFileFormat ||
          (failure == Outcome::FileReadFailed && size >= 8 && size < kConfigFileSize));
    Check(std::all_of(parsed.begin(), parsed.end(), [](std::uint8_t b) { return b == 0xEE; }));
  }

  Image image{};
  std::copy_n(data, std::min(size, image.size()), image.begin());
  DecodeBoth(image);
  EncodeBoth(RecordFrom(data, size));
  return 0;
}
