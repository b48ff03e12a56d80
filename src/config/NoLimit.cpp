/*
 * Holds the no-limit flag in one file-local variable, false until SetNoLimit changes it.
 */
#include "config/NoLimit.h"

namespace larkbeam {
namespace {
bool g_noLimit = false;
}

bool NoLimit() { return g_noLimit; }
void SetNoLimit(bool on) { g_noLimit = on; }

}  // namespace larkbeam
