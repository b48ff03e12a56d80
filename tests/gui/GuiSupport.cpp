// The encode helper runs the real command-line tool, so that what the window
// writes is compared with what the tool makes of the same settings.
#include "GuiSupport.h"

#include <fstream>
#include <iterator>

namespace larkbeam::ui::test {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string EncodedFile(int generation, const std::map<std::string, std::string>& settings,
                        const std::string& dir, bool noLimit) {
  // The output name is fixed, so each call in the same dir overwrites the previous file.
  const std::string path = dir + "/expected.lb1";
  std::vector<std::string> argv = {larkbeam::test::kLarkbeamBin, "encode", "-g",
                                   std::to_string(generation),   "-o",     path};
  // Each setting becomes its own `--set key=value` pair, given in the map's sorted key order.
  for (const auto& [key, value] : settings) {
    argv.push_back("--set");
    argv.push_back(key + "=" + value);
  }
  if (noLimit) argv.push_back("--no-limit");
  const auto result = larkbeam::test::RunProcess(argv);
  // On failure the tool's error text is returned in place of file contents.
  if (result.exitCode != 0) return "encode failed: " + result.err;
  return ReadFile(path);
}

Image EncodedImage(int generation, const std::map<std::string, std::string>& settings,
                   const std::string& dir, bool noLimit) {
  const std::string file = EncodedFile(generation, settings, dir, noLimit);
  Image image{};
  // The image starts after the file's first 8 bytes. Any file shorter than 8 plus the image size,
  // including the "encode failed" message, leaves the image all zeros.
  if (file.size() >= 8 + image.size())
    for (std::size_t i = 0; i < image.size(); ++i)
      image[i] = static_cast<std::uint8_t>(file[8 + i]);
  return image;
}

}  // namespace larkbeam::ui::test
