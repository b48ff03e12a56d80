#include "cli/Exit.h"
