// Status lines on stderr.
#include "cli/StatusEcho.h"

#include <cstdio>

#include "cli/FieldValues.h"

namespace larkbeam::cli {

std::string Printable(const std::string& bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\r') {
      out += "\\r";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else {
      out += Utf8FromLatin1(std::string_view(&ch, 1));
    }
  }
  return out;
}

void StatusEcho::Update(const std::string& status) {
  if (status == shown_ && lineOpen_) return;
  if (lineOpen_ && status.size() > shown_.size() && status.compare(0, shown_.size(), shown_) == 0) {
    err_ << Printable(status.substr(shown_.size()));
  } else {
    if (status == shown_) return;  // already shown, line since closed by a note
    EndLine();
    err_ << Printable(status);
    lineOpen_ = true;
  }
  err_.flush();
  shown_ = status;
}

void StatusEcho::Note(const std::string& line) {
  EndLine();
  err_ << line << "\n";
  err_.flush();
}

void StatusEcho::EndLine() {
  if (!lineOpen_) return;
  err_ << "\n";
  err_.flush();
  lineOpen_ = false;
}

}  // namespace larkbeam::cli
