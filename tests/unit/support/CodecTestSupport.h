// Helpers shared by every test that encodes or decodes images (codecs,
// device, files): images built from (offset, byte) lists, a record unlike the
// defaults, and the factory-default images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/Image.h"

namespace larkbeam::testing {

using ByteList = std::vector<std::pair<int, int>>;  // offset, expected byte

inline Image ImageWith(const ByteList& bytes, std::uint8_t fill = 0) {
  Image image;
  image.fill(fill);
  for (auto [offset, value] : bytes) image.at(offset) = static_cast<std::uint8_t>(value);
  return image;
}

inline void ExpectBytes(const Image& image, const ByteList& bytes) {
  for (auto [offset, value] : bytes) EXPECT_EQ(image.at(offset), value) << "offset " << offset;
}

inline void ExpectImage(const Image& actual, const Image& expected) {
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(actual[i], expected[i]) << "offset " << i;
}

// A record that differs from the defaults in every field.
inline BeaconConfig ScrambledRecord() {
  BeaconConfig c;
  c.morseText = "OLD";
  c.speed = 7;
  c.tone = 9;
  c.toneSpeed = 94;
  c.tonesDuration = 1;
  c.preTonesDelay = 2;
  c.loopTime = 3;
  c.txFrequency = 145.0f;
  c.rxFrequency = 144.5f;
  c.calibration = 3.0f;
  c.tones[0] = 99;
  c.toneCount = 3;
  c.ledEnabled = 0;
  c.randomTones = c.randomSpeed = c.randomMorse = c.autoStart = c.disableRx = 1;
  c.unlockCode = 1234;
  c.initialDelay = 4;
  c.totalRuntime = 5;
  return c;
}

// The rows of the factory tone sequence as they stand in an image.
inline std::vector<int> DefaultToneBytes() {
  const int rows[4][8] = {{0x01, 0x14, 0x01, 0x14, 0x01, 0x0B, 0x0B, 0x0B},
                          {0x01, 0x17, 0x01, 0x17, 0x01, 0x10, 0x10, 0x10},
                          {0x01, 0x1A, 0x01, 0x1A, 0x01, 0x14, 0x14, 0x14},
                          {0x01, 0x1C, 0x01, 0x1C, 0x01, 0x17, 0x17, 0x17}};
  std::vector<int> bytes;
  for (const auto& row : rows)
    for (int repeat = 0; repeat < 2; ++repeat) bytes.insert(bytes.end(), row, row + 8);
  return bytes;
}

// Places `text` and the default tones from the given offsets.
inline void PutText(ByteList& bytes, int offset, const std::string& text) {
  for (char c : text) bytes.emplace_back(offset++, static_cast<std::uint8_t>(c));
}
inline void PutDefaultTones(ByteList& bytes, int offset) {
  for (int b : DefaultToneBytes()) bytes.emplace_back(offset++, b);
}

// The factory defaults as a generation 2/3 image, written out byte by byte.
inline Image DefaultGen2Image() {
  ByteList bytes = {{2, 0x0F},  {4, 0x1E},  {10, 0x65}, {11, 0x65}, {12, 0x65},
                    {13, 0x65}, {14, 0x52}, {15, 0x69}, {16, 0x20}, {17, 0x4E},
                    {18, 0x0A}, {19, 0x0C}, {20, 0x1A}, {245, 0xA8}};
  PutText(bytes, 22, " LARKBEAM ");
  PutDefaultTones(bytes, 83);
  return ImageWith(bytes);
}

// The factory defaults as a generation 1 image, written out byte by byte.
inline Image DefaultGen1Image() {
  ByteList bytes = {{0, 0x1B}, {1, 0x10}, {2, 0x19},  {3, 0x0F},  {5, 0x1E},  {6, 0x1A},
                    {7, 0x1E}, {9, 0x81}, {10, 0x72}, {11, 0x12}, {12, 0x7A}, {13, 0x01}};
  PutText(bytes, 16, " LARKBEAM ");
  PutDefaultTones(bytes, 27);
  return ImageWith(bytes);
}

}  // namespace larkbeam::testing
