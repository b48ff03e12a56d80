// The fit check's findings in words (see FitWords.h).
#include "words/FitWords.h"

namespace larkbeam::words {

std::string BeaconOf(DeviceGeneration generation) {
  return "a generation " + std::to_string(static_cast<int>(generation)) + " beacon";
}

std::string CutText(const FitFinding& cut, DeviceGeneration generation) {
  // Only morseText is counted in characters, and every other field in tones: field "morseText",
  // given "75", held "60" reads "morseText: 75 characters, but a generation 2 beacon holds at most
  // 60".
  const bool text = cut.field == "morseText";
  return cut.field + ": " + cut.given + (text ? " characters" : " tones") + ", but " +
         BeaconOf(generation) + " holds at most " + cut.held +
         (cut.heldWithText ? " with this Morse text" : "");
}

FitLines WordFit(const ImageFit& fit, bool truncate, std::string_view cutOption) {
  FitLines words;
  // This is settled before the loop, so a single unrequested cut refuses the whole image and also
  // suppresses the Changed and NoSuchSetting warnings that come before or after it.
  words.refused = fit.HasCuts() && !truncate;
  for (const FitFinding& finding : fit.findings) {
    const std::string given = finding.field + ": " + finding.given + " given; ";
    switch (finding.kind) {
      case FitFinding::Kind::Cut:
        if (words.refused) {
          // The "; " and the option are added only when the front end supplies a non-empty option.
          words.lines.push_back(CutText(finding, fit.generation) +
                                (cutOption.empty() ? "" : "; " + std::string(cutOption)));
        } else {
          words.lines.push_back("warning: " + CutText(finding, fit.generation) + ", cut");
        }
        break;
      case FitFinding::Kind::Changed:
        if (!words.refused)
          words.lines.push_back("warning: " + given + "the beacon will hold " + finding.held);
        break;
      case FitFinding::Kind::NoSuchSetting:
        if (!words.refused)
          words.lines.push_back("warning: " + given + BeaconOf(fit.generation) +
                                " has no such setting");
        break;
    }
  }
  return words;
}

}  // namespace larkbeam::words
