// The layout a configuration file is in: its record, else the user's word,
// else the one layout that makes sense of its bytes; never a guess between
// two readings, and a record that contradicts the user's word is a conflict.
#include <gtest/gtest.h>

#include "config/ImageCodec.h"
#include "device/FileLayout.h"

namespace larkbeam {
namespace {

using G = DeviceGeneration;
using Basis = FileGeneration::Basis;

ConfigFileContents File(G layout, std::optional<G> recorded, const std::string& text = " MOE ") {
  BeaconConfig config;
  config.morseText = text;
  ConfigFileContents file;
  EncodeByGeneration(layout, config, false, file.image);
  if (recorded) {
    const auto bytes = ConfigFileBytes(file.image, FileOrigin{*recorded, "LB2 V1", false});
    file.origin = ReadOrigin(bytes);
  }
  return file;
}

TEST(FileLayoutTest, TheRecordThenTheUsersWordThenTheOneLayoutThatMakesSense) {
  const ConfigFileContents emptyText = File(G::Gen2, std::nullopt, "");
  const struct {
    const char* name;
    ConfigFileContents file;
    G stated;
    Basis basis;
    G generation;
  } cases[] = {
      {"recorded", File(G::Gen2, G::Gen3), G::None, Basis::Recorded, G::Gen3},
      {"recorded and stated alike", File(G::Gen2, G::Gen3), G::Gen2, Basis::Recorded, G::Gen3},
      {"recorded, stated otherwise", File(G::Gen2, G::Gen2), G::Gen1, Basis::Conflict, G::None},
      // A record wins over the bytes: even an image that reads well only in
      // the other layout is what its record says (the user is told as much).
      {"recorded against its bytes", File(G::Gen1, G::Gen2), G::None, Basis::Recorded, G::Gen2},
      {"stated", File(G::Gen1, std::nullopt), G::Gen2, Basis::Stated, G::Gen2},
      {"judged gen 1", File(G::Gen1, std::nullopt), G::None, Basis::Judged, G::Gen1},
      {"judged gen 2", File(G::Gen2, std::nullopt), G::None, Basis::Judged, G::Gen2},
      {"neither", emptyText, G::None, Basis::Unknown, G::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileGeneration judged = JudgeFileGeneration(c.file, c.stated, "f.lb1");
    EXPECT_EQ(judged.basis, c.basis);
    EXPECT_EQ(judged.generation, c.generation);
    EXPECT_TRUE(judged.warning.empty());
  }
  const FileGeneration unknown = JudgeFileGeneration(emptyText, G::None, "f.lb1");
  EXPECT_EQ(UnknownGenerationText(unknown),
            "records no beacon generation and makes sense in neither layout: as generation 1, "
            "text \"\", 0 WPM, TX 129.280 MHz, 0 tones (a text offset other than 16); as "
            "generation 2 or 3, text \"\", 20 WPM, TX 146.565 MHz, 64 tones (an empty Morse text)");
  EXPECT_EQ(JudgedNote(JudgeFileGeneration(File(G::Gen2, std::nullopt), G::None, "f")),
            "records no beacon generation; it reads as a generation 2 or 3 configuration (as "
            "generation 1 it has a text offset other than 16)");
}

TEST(FileLayoutTest, ADamagedRecordIsIgnoredWithAWarning) {
  BeaconConfig config;
  Image image{};
  EncodeByGeneration(G::Gen1, config, false, image);
  std::vector<std::uint8_t> bytes = ConfigFileBytes(image, FileOrigin{G::Gen2, "", false});
  bytes[8 + 20] ^= 0x01;  // the image changed after the record was written
  ConfigFileContents file;
  Outcome failure = Outcome::None;
  ASSERT_TRUE(ParseConfigFile(bytes, file, failure));
  const FileGeneration judged = JudgeFileGeneration(file, G::None, "f.lb1");
  EXPECT_EQ(judged.basis, Basis::Judged);  // the bytes decide, as for a file without a record
  EXPECT_EQ(judged.generation, G::Gen1);
  EXPECT_EQ(judged.warning,
            "f.lb1: its record of the beacon generation it was made for is ignored: it does not "
            "match the image (changed since it was written?)");
}

// Every front end tells the same: the ignored record first, then the judged
// layout, each about the named file; a refusal only where the layout is unknown.
TEST(FileLayoutTest, TheNotesAndTheRefusalNameTheFile) {
  BeaconConfig config;
  Image image{};
  EncodeByGeneration(G::Gen1, config, false, image);
  std::vector<std::uint8_t> bytes = ConfigFileBytes(image, FileOrigin{G::Gen2, "", false});
  bytes[8 + 20] ^= 0x01;
  ConfigFileContents damaged;
  Outcome failure = Outcome::None;
  ASSERT_TRUE(ParseConfigFile(bytes, damaged, failure));
  const FileGeneration judged = JudgeFileGeneration(damaged, G::None, "f.lb1");
  const std::vector<std::string> notes = FileNotes(judged, "f.lb1");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], judged.warning);
  EXPECT_EQ(notes[1], "f.lb1 " + JudgedNote(judged));
  EXPECT_EQ(FileRefusal(judged, G::None, "f.lb1"), "");

  const FileGeneration recorded = JudgeFileGeneration(File(G::Gen2, G::Gen2), G::None, "f.lb1");
  EXPECT_TRUE(FileNotes(recorded, "f.lb1").empty());
  const FileGeneration conflict = JudgeFileGeneration(File(G::Gen2, G::Gen2), G::Gen1, "f.lb1");
  EXPECT_EQ(FileRefusal(conflict, G::Gen1, "f.lb1"),
            "f.lb1 records generation 2, not the stated generation 1");
  const FileGeneration unknown = JudgeFileGeneration(File(G::Gen2, std::nullopt, ""), G::None, "x");
  EXPECT_EQ(FileRefusal(unknown, G::None, "x"), "x " + UnknownGenerationText(unknown));
}

TEST(FileLayoutTest, ABackupRecordsANoLimitImageAsSuch) {
  for (const float tx : {146.565f, 149.173f}) {
    BeaconConfig config;
    config.txFrequency = tx;
    Image image{};
    EncodeByGeneration(G::Gen2, config, true, image);
    EXPECT_EQ(OriginOf(image, G::Gen2, "", false).noLimit, tx > 148.0f) << tx;
  }
}

}  // namespace
}  // namespace larkbeam
