// The layout a compared configuration file is read in (see FileLayout.h).
#include "device/FileLayout.h"

#include "config/ImageCodec.h"
#include "device/ImagePlausibility.h"

namespace larkbeam {

DeviceGeneration FileLayout(DeviceGeneration asked, const std::vector<DeviceGeneration>& beacons) {
  if (asked != DeviceGeneration::None) return asked;
  DeviceGeneration layout = DeviceGeneration::None;
  for (const DeviceGeneration beacon : beacons)
    if (beacon != DeviceGeneration::None) layout = beacon;
  return layout;
}

FileInLayout ReadFileInLayout(const Image& image, DeviceGeneration layout, bool asked,
                              BeaconConfig& config) {
  FileInLayout result;
  if (layout == DeviceGeneration::None) {
    result.problem = FileInLayout::Problem::NoLayout;
    return result;
  }
  if (!asked) {
    result.madeFor = LooksMadeFor(image, layout);
    if (result.madeFor) {
      result.problem = FileInLayout::Problem::MadeForOther;
      return result;
    }
  }
  result.outcome = DecodeByGeneration(layout, image, static_cast<std::int32_t>(kImageSize), config);
  if (!Succeeded(result.outcome)) result.problem = FileInLayout::Problem::NotDecoded;
  return result;
}

}  // namespace larkbeam
