// Frames and delays of the animated picture, as the simulated system reads a GIF.
#include <vector>

#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

// A GIF of width x height whose frames have these delays (hundredths; negative: no
// graphic control extension), with a global colour table and tiny LZW data.
std::vector<BYTE> MakeGif(const char *signature, int width, int height, std::vector<int> delays) {
  std::vector<BYTE> b(signature, signature + 6);
  auto word = [&](int v) {
    b.push_back(static_cast<BYTE>(v & 0xFF));
    b.push_back(static_cast<BYTE>(v >> 8));
  };
  word(width);
  word(height);
  b.insert(b.end(), {0x80, 0, 0});                       // a global table of 2 colours
  b.insert(b.end(), {0, 0, 0, 0xFF, 0xFF, 0xFF});        // black, white
  b.insert(b.end(), {0x21, 0xFF, 3, 'A', 'B', 'C', 0});  // an application extension
  for (int delay : delays) {
    if (delay >= 0) {
      b.insert(b.end(), {0x21, 0xF9, 4, 0x04});
      word(delay);
      b.insert(b.end(), {0, 0});
    }
    b.push_back(0x2C);
    word(0);
    word(0);
    word(width);
    word(height);
    b.push_back(0);
    b.insert(b.end(), {2, 2, 0x4C, 0x01, 0});  // code size 2, one sub-block
  }
  b.push_back(0x3B);
  return b;
}

using SimImageTest = SimFixture;

TEST_F(SimImageTest, GifFramesAndDelaysAreRead) {
  IImage &images = system_->image();
  struct Case {
    const char *name;
    std::vector<BYTE> bytes;
    UINT frames;
    std::vector<UINT> delays;
    LONG width, height;
  } cases[] = {
      {"three frames", MakeGif("GIF89a", 48, 50, {10, 20, 5}), 3, {10, 20, 5}, 48, 50},
      {"no delays", MakeGif("GIF87a", 16, 8, {-1}), 1, {0}, 16, 8},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    HIMAGE image = images.LoadImageFromMemory(c.bytes.data(), c.bytes.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(images.FrameCount(image), c.frames);
    EXPECT_EQ(images.FrameDelays(image), c.delays);
    EXPECT_EQ(images.ImageSize(image).cx, c.width);
    EXPECT_EQ(images.ImageSize(image).cy, c.height);
    EXPECT_TRUE(images.SelectActiveFrame(image, c.frames - 1));
    EXPECT_EQ(images.ActiveFrame(image), c.frames - 1);
    EXPECT_FALSE(images.SelectActiveFrame(image, c.frames));
    images.DisposeImage(image);
  }
  // Cut anywhere, or no GIF at all: refused, nothing read past the end.
  auto gif = MakeGif("GIF89a", 48, 50, {10, 20, 5});
  for (std::size_t cut = 0; cut < gif.size(); ++cut) {
    std::vector<BYTE> part(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(images.LoadImageFromMemory(part.data(), part.size()), nullptr) << cut;
  }
  const char png[] = "\x89PNG\r\n\x1a\n0000000000000";
  EXPECT_EQ(images.LoadImageFromMemory(png, sizeof png), nullptr);
}

}  // namespace
}  // namespace win::sim::testing
