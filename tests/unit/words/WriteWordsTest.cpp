// A write's end and events in words: one reading of the typed result, said
// as the console's lines (with the options and restore command it gives as
// data), as the page's rows say them, and as the window's status and hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "words/WindowStatus.h"
#include "words/WriteWords.h"

namespace larkbeam::words {
namespace {

// The {backup} and {port} placeholders are filled from the result and the request, as the kept
// sentence below shows with b.lb1 and P.
WriteVoice Console() {
  WriteVoice voice;
  voice.sourceName = "old.lb1";
  voice.cutOption = "--truncate cuts it";
  voice.withoutBackup = " (--no-backup writes without one)";
  voice.forceOption = "--force writes its bytes anyway";
  voice.backupPlace = "kept in {backup}";
  voice.restoreCommand = "write --port {port} --from {backup}";
  voice.program = "larkbeam";
  return voice;
}

// Only refusalsInGeneral is set, so the row says every refusal about fit with one general
// sentence, names no options, and gives the backup without a restore command.
WriteVoice Row() {
  WriteVoice voice;
  voice.refusalsInGeneral = true;
  return voice;
}

// Each failure gets the backup path b.lb1, so every failure case can name a backup.
WriteResult Failed(WriteFailure failure, bool writeBegun, std::string detail = {}) {
  WriteResult result;
  result.end = WriteEnd::Failed;
  result.failure = failure;
  result.writeBegun = writeBegun;
  result.backupPath = "b.lb1";
  result.detail = std::move(detail);
  return result;
}

WriteResult Refused(Refusal refusal, std::string detail = {}) {
  WriteResult result;
  result.end = WriteEnd::Refused;
  result.refusal = refusal;
  result.detail = std::move(detail);
  return result;
}

TEST(WriteWordsTest, TheEndOfAWriteInLines) {
  WriteRequest request;
  request.portName = "P";
  WriteResult cut = Refused(Refusal::DoesNotFit);
  cut.fit.generation = DeviceGeneration::Gen2;
  // A Cut finding holds the field name, the amount given and the most allowed: here 61 characters
  // of Morse text against 60.
  cut.fit.findings = {{FitFinding::Kind::Cut, "morseText", "61", "60"}};
  WriteResult otherLayout = Refused(Refusal::MadeForOtherGeneration);
  otherLayout.madeFor = DeviceGeneration::Gen1;
  WriteResult verified;
  verified.end = WriteEnd::Verified;
  WriteResult stopped;
  stopped.end = WriteEnd::Stopped;
  stopped.stop = StopReason::Interrupted;
  const std::string kept =
      "its previous configuration is kept in b.lb1 (to restore it: write "
      "--port P --from b.lb1)";
  // Only failures after the write had begun (PortLost and Outcome) add this sentence; a LineBusy
  // failure before writing does not.
  const std::string partly(kPartlyWrittenText);
  const struct {
    WriteResult result;
    std::string console, row;
  } cases[] = {
      {verified, "", ""},
      {Refused(Refusal::BackupNotKept, "disk full"),
       "cannot keep a backup: disk full; nothing was written (--no-backup writes without one)",
       "cannot keep a backup: disk full; nothing was written"},
      {Refused(Refusal::NotBuilt, "bad plan"), "bad plan; nothing was written",
       "bad plan; nothing was written"},
      {otherLayout,
       "old.lb1 was made for a generation 1 beacon, and this beacon's layout is another; "
       "--force writes its bytes anyway; nothing was written",
       "the configuration does not fit this beacon; nothing was written"},
      {cut,
       "morseText: 61 characters, but a generation 2 beacon holds at most 60; nothing was "
       "written",
       "the configuration does not fit this beacon; nothing was written"},
      {Failed(WriteFailure::NotRead, false),
       "the beacon's configuration could not be read, so no backup could be kept; nothing was "
       "written (--no-backup writes without one)",
       "the beacon's configuration could not be read, so no backup could be kept; nothing was "
       "written"},
      {Failed(WriteFailure::PortLost, true, "Write: Failed 2"),
       "the port P was lost: writing to it failed (was it unplugged, or did the device go?); " +
           partly + "; " + kept,
       "the port P was lost: writing to it failed (was it unplugged, or did the device go?); " +
           partly + "; its previous configuration is b.lb1"},
      {Failed(WriteFailure::LineBusy, false),
       "the line on P does not fall silent: another program or device is talking on it; " + kept,
       "the line on P does not fall silent: another program or device is talking on it; its "
       "previous configuration is b.lb1"},
      // The intent check read the whole image back: nothing is partly written.
      {Failed(WriteFailure::NotAsAsked, true), kept, "its previous configuration is b.lb1"},
      {Failed(WriteFailure::Outcome, true), partly + "; " + kept,
       partly + "; its previous configuration is b.lb1"},
      {stopped, "interrupted", "interrupted"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteEndText(c.result, request, Console()), c.console);
    EXPECT_EQ(WriteEndText(c.result, request, Row()), c.row);
  }
  // Once no backup is asked for, the failed read no longer mentions a backup or the --no-backup
  // option.
  request.backup = false;
  EXPECT_EQ(WriteEndText(Failed(WriteFailure::NotRead, false), request, Console()),
            "the beacon's configuration could not be read; nothing was written");
}

TEST(WriteWordsTest, EventsInLinesAndWhichOutlastTheStatus) {
  WriteRequest request;
  ImageFit fit;
  fit.generation = DeviceGeneration::Gen1;
  // This cut finding carries an extra true, and its sentence alone ends with "with this Morse
  // text".
  fit.findings = {{FitFinding::Kind::Cut, "tones", "64", "8", true},
                  {FitFinding::Kind::NoSuchSetting, "unlockCode", "1234", ""}};
  const WriteEvent event{WriteEvent::Kind::Fit, {}, fit};
  const auto texts = [](const std::vector<WriteLine>& lines) {
    std::vector<std::pair<std::string, bool>> out;
    for (const WriteLine& line : lines) out.emplace_back(line.text, line.lasting);
    return out;
  };
  using Lines = std::vector<std::pair<std::string, bool>>;
  const std::string cut =
      "tones: 64 tones, but a generation 1 beacon holds at most 8 with this "
      "Morse text";
  // Without truncate the console names its option on a line that does not outlast the status, and
  // the row says nothing at all.
  EXPECT_EQ(texts(WriteEventLines(event, request, Console())),
            (Lines{{cut + "; --truncate cuts it", false}}));
  EXPECT_EQ(texts(WriteEventLines(event, request, Row())), Lines{});
  request.truncate = true;
  // With truncate set, both voices give the same warnings, and each one outlasts the status.
  const Lines warnings = {
      {"warning: " + cut + ", cut", true},
      {"warning: unlockCode: 1234 given; a generation 1 beacon has no such setting", true}};
  EXPECT_EQ(texts(WriteEventLines(event, request, Console())), warnings);
  EXPECT_EQ(texts(WriteEventLines(event, request, Row())), warnings);
  // The autoStart note outlasts the status; the backup line that follows does not.
  EXPECT_EQ(texts(WriteEventLines({WriteEvent::Kind::AutoStartSet, {}, {}}, request, Row())),
            (Lines{{"note: autoStart set, as disableRx requires it", true}}));
  EXPECT_EQ(texts(WriteEventLines({WriteEvent::Kind::BackupKept, "b.lb1", {}}, request, Row())),
            (Lines{{"backup of the beacon's configuration: b.lb1", false}}));
}

// The band and the frequency stored in its place come from the band rule,
// written as a person reads them.
TEST(WriteWordsTest, TheNoLimitOptionNamesTheBandAndTheStoredFrequency) {
  // The band limits and the stored frequency are written with three decimals, the same form
  // FormatReal gives.
  EXPECT_EQ(NoLimitText(), "Store a TX frequency outside 144..148 MHz instead of 146.565");
}

// A front end that keeps the write's words as text (the console's fleet
// rows) tells the lasting lines by their text: the two must agree.
TEST(WriteWordsTest, TheLastingLinesAreToldByTheirText) {
  WriteRequest request;
  request.truncate = true;
  ImageFit fit;
  fit.generation = DeviceGeneration::Gen2;
  fit.findings = {{FitFinding::Kind::Cut, "morseText", "80", "60"},
                  {FitFinding::Kind::Changed, "speed", "0", "1"}};
  // Each kind of event is checked here, including a Changed finding and ReadingBackAgain, whose
  // texts are not pinned by any other test.
  for (const WriteEvent& event : {WriteEvent{WriteEvent::Kind::Fit, {}, fit},
                                  WriteEvent{WriteEvent::Kind::AutoStartSet, {}, {}},
                                  WriteEvent{WriteEvent::Kind::BackupKept, "b.lb1", {}},
                                  WriteEvent{WriteEvent::Kind::ReadingBackAgain, {}, {}}})
    for (const WriteLine& line : WriteEventLines(event, request, Console()))
      EXPECT_EQ(IsLastingText(line.text), line.lasting) << line.text;
  // A hint line outlasts the status even though no event here produces one.
  EXPECT_TRUE(IsLastingText("hint: 'larkbeam ports' lists the ports"));
}

// The restore hint appears only where the write had begun (PortLost, Outcome and LineBusy with
// writeBegun true). NotAsAsked, BeaconChanged and a port that would not open give an empty status
// and no hint.
TEST(WriteWordsTest, TheWindowSaysTheEndInItsOwnSentences) {
  const std::string restore =
      "To restore the beacon's previous configuration, write the backup b.lb1";
  WriteResult openFailed = Failed(WriteFailure::NoBeacon, false);
  // The port-open outcome alone sets openFailureHint, and the status stays empty.
  openFailed.outcome = Outcome::PortOpenFailed;
  const struct {
    WriteResult result;
    std::string status;
    std::optional<std::string> hint;
    bool openHint = false;
  } cases[] = {
      {Refused(Refusal::BackupNotKept, "disk full"),
       "Cannot keep a backup: disk full; nothing was written", std::nullopt},
      {Refused(Refusal::DoesNotFit), std::string(kNotWrittenCutStatus), std::nullopt},
      {Failed(WriteFailure::PortLost, true), std::string(kPortLostWriteStatus), restore},
      {Failed(WriteFailure::PortLost, false), std::string(kPortLostBeforeWriteStatus),
       std::nullopt},
      {Failed(WriteFailure::NotRead, false), std::string(kNotReadForBackupStatus), std::nullopt},
      {Failed(WriteFailure::Outcome, true), "", restore},
      {Failed(WriteFailure::NotAsAsked, false), "", std::nullopt},
      {Failed(WriteFailure::LineBusy, true), std::string(kLineBusyAfterWriteStatus), restore},
      {Failed(WriteFailure::LineBusy, false), std::string(kLineBusyWriteStatus), std::nullopt},
      {Failed(WriteFailure::BeaconChanged, false), "", std::nullopt},
      {openFailed, "", std::nullopt, true},
  };
  for (const auto& c : cases) {
    const WindowWriteEnd end = WordWindowWriteEnd(c.result);
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(end.hint, c.hint) << c.status;
    EXPECT_EQ(end.openFailureHint, c.openHint) << c.status;
  }
  // The same words as the BackupKept event line, begun with a capital.
  EXPECT_EQ(BackupKeptHint("b.lb1"), "Backup of the beacon's configuration: b.lb1");
}

}  // namespace
}  // namespace larkbeam::words
