// The origin record after a configuration file's image (see FileOrigin.h).
#include "files/FileOrigin.h"

#include <array>

namespace larkbeam {
namespace {

constexpr std::uint8_t kTrailerMagic[4] = {'L', 'B', 'G', 'N'};
constexpr std::uint8_t kTrailerVersion = 1;
// Same value as kConfigFileSize: the trailer starts right after the header and the image.
constexpr std::size_t kHeadSize = 8 + kImageSize;
// The only flag defined; ReadOrigin treats any other set bit as damage.
constexpr std::uint8_t kNoLimitFlag = 0x01;

// CRC-32 as zip and PNG use it (reflected, polynomial 0xEDB88320).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  // Built once, on the first call: entry i is byte i run through eight shift-and-xor steps.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Starting from all ones and inverting at the end gives the usual CRC-32; for example, the ASCII
  // text 123456789 yields 0xCBF43926.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

OriginReading Damaged(std::string problem) {
  OriginReading reading;
  reading.state = OriginReading::State::Damaged;
  reading.problem = std::move(problem);
  return reading;
}

}  // namespace

std::vector<std::uint8_t> OriginTrailer(std::span<const std::uint8_t> head,
                                        const FileOrigin& origin) {
  // Cut to 255 bytes so that its length fits the one-byte field written below.
  const std::string text = origin.identification.substr(
      0, std::min(origin.identification.size(), kMaxOriginIdentification));
  // The checksum covers the header and the image too, so they are copied in front here and cut off
  // again on return.
  std::vector<std::uint8_t> file(head.begin(), head.begin() + std::min(head.size(), kHeadSize));
  file.insert(file.end(), std::begin(kTrailerMagic), std::end(kTrailerMagic));
  file.push_back(kTrailerVersion);
  file.push_back(static_cast<std::uint8_t>(origin.generation));
  file.push_back(origin.noLimit ? kNoLimitFlag : 0);
  file.push_back(static_cast<std::uint8_t>(text.size()));
  file.insert(file.end(), text.begin(), text.end());
  // Example: a 3-byte identification makes 11 record bytes before this point. The CRC is then
  // stored low byte first, for 15 trailer bytes in all.
  const std::uint32_t crc = Crc32(file);
  for (int shift = 0; shift < 32; shift += 8)
    file.push_back(static_cast<std::uint8_t>(crc >> shift));
  return {file.begin() + static_cast<std::ptrdiff_t>(kHeadSize), file.end()};
}

OriginReading ReadOrigin(std::span<const std::uint8_t> file) {
  // Returns Absent, not Damaged, when the bytes stop at the image or carry other data after it.
  if (file.size() < kHeadSize + std::size(kTrailerMagic) ||
      !std::equal(std::begin(kTrailerMagic), std::end(kTrailerMagic), file.begin() + kHeadSize))
    return {};
  const auto trailer = file.subspan(kHeadSize);
  if (trailer.size() < 8) return Damaged("it is cut short");
  // The version is checked before the length and the checksum, so a trailer of another version is
  // reported as such even when its layout would not fit version 1.
  if (trailer[4] != kTrailerVersion)
    return Damaged("it is of a later version (" + std::to_string(trailer[4]) +
                   ") than this program reads");
  const std::size_t textLength = trailer[7];
  // With n = 3 the trailer needs 15 bytes and the file 279; the checksum sits at bytes 275 to 278.
  if (trailer.size() < 8 + textLength + 4) return Damaged("it is cut short");
  const std::size_t covered = kHeadSize + 8 + textLength;
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<std::uint32_t>(file[covered + i]) << (8 * i);
  // The checksum is compared before the generation and the flags are checked, so changed bytes are
  // reported as a mismatch rather than as unknown values.
  if (stored != Crc32(file.first(covered)))
    return Damaged("it does not match the image (changed since it was written?)");
  const std::uint8_t generation = trailer[5];
  // Only generations 1 to 3 and only bit 0 of the flags are accepted; the generation byte is then
  // cast straight to DeviceGeneration.
  if (generation < 1 || generation > 3 || (trailer[6] & ~kNoLimitFlag) != 0)
    return Damaged("it holds values this program does not know");
  OriginReading reading;
  reading.state = OriginReading::State::Recorded;
  reading.origin =
      FileOrigin{static_cast<DeviceGeneration>(generation),
                 std::string(reinterpret_cast<const char*>(trailer.data()) + 8, textLength),
                 (trailer[6] & kNoLimitFlag) != 0};
  return reading;
}

std::string DamagedOriginWarning(const std::string& fileName, const OriginReading& reading) {
  return fileName +
         ": its record of the beacon generation it was made for is ignored: " + reading.problem;
}

}  // namespace larkbeam
