// Included once by each fuzz target: unless -artifact_prefix is given, crash
// files go to the build tree's fuzz-artifacts folder rather than the current
// folder, so that a fuzzer run by hand from the source tree never leaves
// crash-* files in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args(*argv, *argv + *argc);
  for (char* arg : args)
    if (std::string_view(arg).starts_with("-artifact_prefix=")) return 0;
  std::error_code ignored;
  std::filesystem::create_directories(LARKBEAM_FUZZ_ARTIFACTS, ignored);
  const std::string name = std::filesystem::path(args.empty() ? "fuzz" : args[0]).filename();
  static std::string prefix = "-artifact_prefix=" LARKBEAM_FUZZ_ARTIFACTS "/" + name + "-";
  args.push_back(prefix.data());
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}
