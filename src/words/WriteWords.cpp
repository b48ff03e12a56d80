// A write's events and end in lines (see WriteWords.h).
#include "words/WriteWords.h"

#include "config/TxBand.h"
#include "record/FieldValues.h"
#include "words/FitWords.h"
#include "words/PortWords.h"
#include "words/Sentence.h"

namespace larkbeam::words {
namespace {

// "; " between the parts of one line.
void Append(std::string& text, const std::string& part) {
  // The "; " separator goes in only when text already holds something, so the first part has none:
  // "" then "a" gives "a", and adding "b" gives "a; b".
  if (!text.empty()) text += "; ";
  text += part;
}

// None gives an empty string, and BackupNotKept and NotBuilt return at once. The two fit refusals
// return a general sentence when the voice asks for it; otherwise they leave the switch for the
// detailed line built below.
std::string RefusalText(const WriteResult& result, const WriteVoice& voice) {
  switch (result.refusal) {
    case Refusal::None:
      return {};
    case Refusal::BackupNotKept:
      return NothingWrittenWithoutBackup("cannot keep a backup: " + result.detail, voice);
    case Refusal::NotBuilt:
      return result.detail + "; nothing was written";
    case Refusal::MadeForOtherGeneration:
    case Refusal::DoesNotFit:
      if (voice.refusalsInGeneral)
        return "the configuration does not fit this beacon; nothing was written";
      break;
  }
  // Only MadeForOtherGeneration and DoesNotFit reach this point, and only when
  // voice.refusalsInGeneral is false.
  std::string text;
  if (result.refusal == Refusal::MadeForOtherGeneration) {
    // A result with no madeFor is named by the Gen1 layout.
    text = voice.sourceName + " was made for a " +
           LayoutName(result.madeFor.value_or(DeviceGeneration::Gen1)) +
           " beacon, and this beacon's layout is another";
    if (!voice.forceOption.empty()) text += "; " + voice.forceOption;
  } else {
    // Only Cut findings are listed. With none, text stays empty and the line is just "nothing was
    // written".
    for (const FitFinding& finding : result.fit.findings)
      if (finding.kind == FitFinding::Kind::Cut)
        Append(text, CutText(finding, result.fit.generation));
  }
  Append(text, "nothing was written");
  return text;
}

}  // namespace

std::string NothingWrittenWithoutBackup(const std::string& why, const WriteVoice& voice) {
  return why + "; nothing was written" + voice.withoutBackup;
}

// The band bounds are cast to int, so a fractional bound loses its fraction in this sentence.
std::string NoLimitText() {
  return "Store a TX frequency outside " + std::to_string(static_cast<int>(kTxBandLowMHz)) + ".." +
         std::to_string(static_cast<int>(kTxBandHighMHz)) + " MHz instead of " +
         record::FormatFloat(kDefaultFrequency);
}

// The prefixes are matched exactly and case-sensitively, so "Warning: x" does not count as
// lasting.
bool IsLastingText(std::string_view text) {
  return text.starts_with("warning: ") || text.starts_with("note: ") || text.starts_with("hint: ");
}

std::vector<WriteLine> WriteEventLines(const WriteEvent& event, const WriteRequest& request,
                                       const WriteVoice& voice) {
  // Fit can give zero or many lines; every other event gives one. A refused fit gives nothing when
  // refusals are said in general, because the end line says it instead.
  switch (event.kind) {
    case WriteEvent::Kind::BackupKept:
      return {{std::string(kBackupKept) + event.path}};
    case WriteEvent::Kind::AutoStartSet:
      return {{std::string(kAutoStartNote), true}};
    case WriteEvent::Kind::Fit: {
      const FitLines fit = WordFit(event.fit, request.truncate, voice.cutOption);
      std::vector<WriteLine> lines;
      if (fit.refused && voice.refusalsInGeneral) return lines;
      for (const std::string& line : fit.lines) lines.push_back({line, !fit.refused});
      return lines;
    }
    case WriteEvent::Kind::ReadingBackAgain:
      return {{"the read-back did not match; reading the image back once more"}};
    case WriteEvent::Kind::StopDeferred:
      return {{"interrupt received: the write will finish and be verified first, then " +
               voice.program + " stops"}};
  }
  return {};
}

// The synthetic events keep an encode's lines the same as a write's. Only truncate is set on the
// request, and the auto-start note comes before the fit lines.
std::vector<WriteLine> BuildLines(const WriteBuild& built, bool truncate, const WriteVoice& voice) {
  WriteRequest request;
  request.truncate = truncate;
  std::vector<WriteLine> lines;
  if (built.autoStartSet)
    lines = WriteEventLines({WriteEvent::Kind::AutoStartSet, {}, {}}, request, voice);
  if (!built.fit.findings.empty())
    for (WriteLine& line : WriteEventLines({WriteEvent::Kind::Fit, {}, built.fit}, request, voice))
      lines.push_back(std::move(line));
  return lines;
}

std::string WriteEndText(const WriteResult& result, const WriteRequest& request,
                         const WriteVoice& voice) {
  // A refusal outranks any failure: the write never started.
  if (result.refusal != Refusal::None) return RefusalText(result, voice);
  std::string text;
  switch (result.failure) {
    // NotRead returns at once, worded by whether a backup was asked for.
    case WriteFailure::NotRead:
      return request.backup ? NothingWrittenWithoutBackup(
                                  "the beacon's configuration could not be read, so no backup "
                                  "could be kept",
                                  voice)
                            : "the beacon's configuration could not be read; nothing was written";
    case WriteFailure::PortLost:
      text = PortLostText(request.portName, result.detail);
      break;
    case WriteFailure::LineBusy:
      text = LineBusyText(request.portName);
      break;
    default:
      break;
  }
  // An interrupt replaces any port-lost or line-busy text built above.
  if (result.stop == StopReason::Interrupted) text = "interrupted";
  // The partly-written clause is added after that choice, so an interrupted write can still warn
  // of it.
  if (MayHoldPartOfWrite(result)) Append(text, std::string(kPartlyWrittenText));
  // The backup is named only for a failed write that kept one. The voice's templates fill
  // {backup}, and {port} as well when a restore command is given.
  if (result.end == WriteEnd::Failed && result.backupPath) {
    const std::string& backup = *result.backupPath;
    std::string where =
        "its previous configuration is " + Filled(voice.backupPlace, {{"{backup}", backup}});
    if (!voice.restoreCommand.empty())
      where += " (to restore it: " +
               Filled(voice.restoreCommand, {{"{port}", request.portName}, {"{backup}", backup}}) +
               ")";
    Append(text, where);
  }
  return text;
}

}  // namespace larkbeam::words
