// Reading a text input (see TextInput.h).
#include "files/TextInput.h"

#include "files/InputFile.h"

namespace larkbeam {

bool ReadTextInput(const std::string& path, std::istream& in, std::string& text,
                   std::string& error) {
  if (path == "-") {
    text.clear();
    char chunk[65536];
    // Reading stops once the text passes kMaxTextInput, so an endless stream ends at most one
    // chunk past 16 MiB.
    while (text.size() <= kMaxTextInput && in.read(chunk, sizeof chunk).gcount() > 0)
      text.append(chunk, static_cast<std::size_t>(in.gcount()));
    // Reaching the end sets eofbit and failbit; clearing them leaves the stream usable afterwards.
    in.clear();
  } else if (!ReadInputFile(path, kMaxTextInput + 1, text, error)) {
    return false;
  }
  if (text.size() > kMaxTextInput) {
    error = (path == "-" ? std::string("stdin") : path) +
            " is too large to be a configuration or plan (more than 16 MiB)";
    return false;
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return true;
}

}  // namespace larkbeam
