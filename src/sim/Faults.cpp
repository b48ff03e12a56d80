// Fault names as given on the command line.
#include "sim/Faults.h"

namespace larkbeam::sim {

// Names match exactly and case-sensitively. Giving a name twice sets the same flag again and still
// returns true.
bool FaultSet::Add(std::string_view name) {
  if (name == "silent")
    silent = true;
  else if (name == "echo")
    echo = true;
  else if (name == "pause")
    pause = true;
  else if (name == "short")
    shortReply = true;
  else if (name == "long")
    longReply = true;
  else if (name == "chatter")
    chatter = true;
  else if (name == "corrupt-readback")
    corruptReadback = true;
  else
    return false;
  return true;
}

// Lists the set faults in a fixed order, joined by commas, e.g. echo and short give "echo,short".
// With none set it returns "none".
std::string FaultSet::Describe() const {
  std::string names;
  auto add = [&names](bool on, const char* name) {
    if (!on) return;
    if (!names.empty()) names += ',';
    names += name;
  };
  add(silent, "silent");
  add(echo, "echo");
  add(pause, "pause");
  add(shortReply, "short");
  add(longReply, "long");
  add(chatter, "chatter");
  add(corruptReadback, "corrupt-readback");
  return names.empty() ? "none" : names;
}

}  // namespace larkbeam::sim
