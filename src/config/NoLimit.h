// The process-wide no-limit flag: when set, the encoders store any transmit
// frequency instead of replacing one outside 144..148 MHz with 146.565 MHz.
// Set once at start-up by a front end ("/NOLIMIT", --no-limit).
#pragma once

namespace larkbeam {

bool NoLimit();
void SetNoLimit(bool on);

}  // namespace larkbeam
