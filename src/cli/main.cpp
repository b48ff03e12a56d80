// larkbeam: the command-line tool.
#include <iostream>

#include "cli/App.h"

// Runs the tool on the process's standard streams; its result is the exit code.
int main(int argc, char** argv) {
  larkbeam::cli::Console console{std::cout, std::cerr, std::cin};
  return larkbeam::cli::RunLarkbeam(argc, argv, console);
}
