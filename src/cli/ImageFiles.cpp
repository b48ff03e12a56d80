// Configuration files for the commands (see ImageFiles.h).
#include "cli/ImageFiles.h"

#include "cli/CommandSupport.h"
#include "cli/Exit.h"
#include "config/Outcome.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileImage.h"
#include "record/PrintableText.h"

namespace larkbeam::cli {

// ReadConfigFile fills failure and reason only when it returns false. Only a file that could not
// be opened is a usage error, and only that case carries reason; any other failure names the path
// and the status text.
int ReadImageFile(Console& console, const std::string& path, ConfigFileContents& contents) {
  Outcome failure = Outcome::None;
  std::string reason;
  if (ReadConfigFile(path, contents, failure, reason)) return kExitOk;
  if (failure == Outcome::FileOpenFailed)
    return UsageError(console, StatusText(failure) + ": " + reason);
  return Failure(console, path + ": " + StatusText(failure));
}

bool WriteImageFile(Console& console, const std::string& path, const Image& image,
                    const FileOrigin& origin) {
  std::string status;
  // SaveImageFile explains a failure in status, which follows the path; the caller gets just true
  // or false, the message already on stderr.
  if (SaveImageFile(image, origin, path, status)) return true;
  Failure(console, path + ": " + status);
  return false;
}

int ResolveFileGeneration(Console& console, const std::string& path,
                          const ConfigFileContents& contents, int stated, bool statedWins,
                          const std::string& howToSay, FileGeneration& judged) {
  const auto said = static_cast<DeviceGeneration>(stated);
  const std::string name = record::PrintableUtf8(path);
  // A stated value of 0 is cast too and passed on as no generation stated; the notes are printed
  // whether or not a layout is settled.
  judged = JudgeFileGeneration(contents, said, name);
  for (const std::string& note : FileNotes(judged, name))
    console.err << "larkbeam: " << note << "\n";
  if (judged.Known()) return kExitOk;
  const std::string refusal = FileRefusal(judged, said, name);
  // With an Unknown basis, only the user can say, so howToSay is added. Any other unsettled
  // judgement is refused unless statedWins; then a warning replaces the error, and judged is
  // rewritten to the stated generation with basis Stated.
  if (judged.basis == FileGeneration::Basis::Unknown)
    return UsageError(console, refusal + "; " + howToSay);
  if (!statedWins) return UsageError(console, refusal + "; nothing was done");
  console.err << "larkbeam: " << refusal << "; read in the generation " << stated
              << " layout as asked\n";
  judged.basis = FileGeneration::Basis::Stated;
  judged.generation = said;
  return kExitOk;
}

}  // namespace larkbeam::cli
