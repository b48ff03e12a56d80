// The identification table: which reply means which generation.
#include <gtest/gtest.h>

#include <string>

#include "device/VersionClassifier.h"

namespace larkbeam {
namespace {

using Kind = VersionClass::Kind;

// Each row pairs a reply with the kind and generation expected. The rows show longer prefixes
// winning over shorter ones: "Larkbeam-Dotrig v0.54" is Incompatible even with more digits or a
// line ending after it, "Larkbeam-Dotrig" is Gen2, and "Larkbeam" is the Gen1 fallback that also
// catches "Larkbeam3". Matching is case-sensitive and anchored at the first byte, so a leading
// newline or escape gives Unknown. The NUL row is built with an explicit length of 10, so the
// bytes after the NUL reach the classifier.
TEST(VersionClassifier, ClassifiesByPrefixInOrder) {
  const struct {
    std::string text;
    Kind kind;
    DeviceGeneration generation;
  } cases[] = {
      {"Larkbeam-Dotrig v0.54", Kind::Incompatible, DeviceGeneration::None},
      {"Larkbeam-Dotrig v0.54\r\n", Kind::Incompatible, DeviceGeneration::None},
      {"Larkbeam-Dotrig v0.541", Kind::Incompatible, DeviceGeneration::None},
      {"Larkbeam-Dotrig v0.55", Kind::Recognised, DeviceGeneration::Gen2},
      {"Larkbeam-Dotrig v0.5", Kind::Recognised, DeviceGeneration::Gen2},
      {"Larkbeam-Dotrig", Kind::Recognised, DeviceGeneration::Gen2},
      {"Larkbeam2", Kind::Recognised, DeviceGeneration::Gen2},
      {"Larkbeam2 v1.3\r\n", Kind::Recognised, DeviceGeneration::Gen2},
      {"Wenhalt", Kind::Recognised, DeviceGeneration::Gen3},
      {"Wenhalt 2.0", Kind::Recognised, DeviceGeneration::Gen3},
      {"Dotrig3", Kind::Recognised, DeviceGeneration::Gen3},
      {"Dotrig3x", Kind::Recognised, DeviceGeneration::Gen3},
      {"Larkbeam", Kind::Recognised, DeviceGeneration::Gen1},
      {"Larkbeam3", Kind::Recognised, DeviceGeneration::Gen1},
      {"Larkbeam-Dotri", Kind::Recognised, DeviceGeneration::Gen1},
      {std::string("Larkbeam\0\x01", 10), Kind::Recognised, DeviceGeneration::Gen1},
      {"Dotrig", Kind::Unknown, DeviceGeneration::None},
      {"Larkbea", Kind::Unknown, DeviceGeneration::None},
      {"larkbeam2", Kind::Unknown, DeviceGeneration::None},
      {"WENHALT", Kind::Unknown, DeviceGeneration::None},
      {"\nLarkbeam2", Kind::Unknown, DeviceGeneration::None},
      {"\x1bVLarkbeam2", Kind::Unknown, DeviceGeneration::None},
      {"", Kind::Unknown, DeviceGeneration::None},
  };
  // EXPECT rather than ASSERT lets every row report, and streaming the text names the reply that
  // failed.
  for (const auto& c : cases) {
    const VersionClass got = ClassifyVersion(c.text);
    EXPECT_EQ(got.kind, c.kind) << c.text;
    EXPECT_EQ(got.generation, c.generation) << c.text;
  }
}

}  // namespace
}  // namespace larkbeam
