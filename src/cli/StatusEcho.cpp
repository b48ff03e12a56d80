// Status lines on stderr.
#include "cli/StatusEcho.h"

#include "record/PrintableText.h"

namespace larkbeam::cli {
using namespace record;

void StatusEcho::Update(const std::string& status) {
  if (status == shown_ && lineOpen_) return;
  // A status that extends the shown one on an open line writes only its new tail: "Writing **"
  // after "Writing *" adds one "*".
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
  // An open status line is ended first, so a note never lands in the middle of one.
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
