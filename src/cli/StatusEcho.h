// Echoes the device's status text on stderr as it changes. A status that only
// grows (the "*" of each burst while writing) adds to the current line, so a
// write shows its progress on one line; any other change starts a new line.
// Bytes a person cannot read (the line end of the identification text in a VersionRead status)
// are shown escaped.
#pragma once

#include <ostream>
#include <string>

namespace larkbeam::cli {

class StatusEcho {
 public:
  explicit StatusEcho(std::ostream& err) : err_(err) {}
  ~StatusEcho() { EndLine(); }

  void Update(const std::string& status);
  // A message of its own line, between status lines.
  void Note(const std::string& line);
  // Ends the status line, if one is open.
  void EndLine();

 private:
  std::ostream& err_;
  std::string shown_;
  bool lineOpen_ = false;
};

}  // namespace larkbeam::cli
