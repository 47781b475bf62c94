// The Zentra5 frame road: stopped streams, failed frames replaced by the last good one, the
// start-up sequence once per stream, motion stills, and the bytes each output size delivers.
#include <gtest/gtest.h>

#include <vector>

#include "drivers/zentra5/stream/frame_road.h"

namespace zentra5 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Decodes every frame whose first byte is FF, noting each frame it was given.
class NotedPictures final : public FramePictures {
 public:
  bool Decode(std::span<const std::uint8_t> frame) override {
    decoded.emplace_back(frame.begin(), frame.end());
    return !frame.empty() && frame[0] == 0xFF;
  }
  std::size_t Render(std::span<std::uint8_t> output) override {
    ++rendered;
    return output.size();
  }
  std::vector<Bytes> decoded;
  int rendered = 0;
};

Bytes Good(std::uint8_t tag, std::size_t length = 600) {
  Bytes f(length, tag);
  f[0] = 0xFF;
  return f;
}
Bytes Bad(std::size_t length = 600) { return Bytes(length, 0x11); }

struct RoadOnPictures {
  RoadOnPictures()
      : road(shared, pictures, motionStill,
             {[this] { ++startups; }, [this](std::span<const std::uint8_t> f) { stills.emplace_back(f.begin(), f.end()); }}) {
    road.StartStream(2000);
    road.SetStopped(false);
  }
  // A frame in a raw buffer of `rawSize` bytes.
  std::size_t Frame(const Bytes& frame, std::size_t rawSize = 4000) {
    Bytes raw(rawSize, 0);
    std::copy(frame.begin(), frame.end(), raw.begin());
    return road.ProcessRawFrame(output, raw, frame.size());
  }
  FrameRoadShared shared;
  NotedPictures pictures;
  std::atomic<bool> motionStill{false};
  int startups = 0;
  std::vector<Bytes> stills;
  Bytes output = Bytes(230'400);
  FrameRoad road;
};

TEST(Zentra5FrameRoad, AFailedFrameDeliversTheLastGoodPictureAgain) {
  RoadOnPictures on;
  EXPECT_EQ(on.Frame(Bad()), 0u);  // no good frame yet
  EXPECT_EQ(on.Frame(Good(1)), 230'400u);
  EXPECT_EQ(on.Frame(Bad()), 230'400u);
  EXPECT_EQ(on.pictures.decoded.back(), Good(1));  // decoded again from the last good copy
  EXPECT_EQ(on.Frame(Good(2, 700)), 230'400u);
  EXPECT_EQ(on.Frame(Bad()), 230'400u);
  EXPECT_EQ(on.pictures.decoded.back(), Good(2, 700));
  // A raw buffer smaller than the last good frame takes no copy of it.
  EXPECT_EQ(on.Frame(Bad(10), 650), 0u);
  EXPECT_EQ(on.Frame(Bytes{}), 230'400u);  // nothing collected: the last good frame
  EXPECT_EQ(on.road.FrameCounter(), 5u);
  EXPECT_EQ(on.startups, 1);
}

TEST(Zentra5FrameRoad, StoppedStreamsDeliverNothing) {
  RoadOnPictures on;
  on.road.SetStopped(true);
  EXPECT_EQ(on.Frame(Good(1)), 0u);
  EXPECT_TRUE(on.pictures.decoded.empty());
  EXPECT_FALSE(on.road.GoodFrameSeen());
}

TEST(Zentra5FrameRoad, EachStreamRunsTheStartupSequenceOnItsFirstGoodFrame) {
  RoadOnPictures on;
  on.Frame(Bad());
  EXPECT_EQ(on.startups, 0);
  on.Frame(Good(1));
  on.Frame(Good(2));
  EXPECT_EQ(on.startups, 1);
  on.road.StopStream();
  on.road.StartStream(2000);
  EXPECT_FALSE(on.road.GoodFrameSeen());
  EXPECT_EQ(on.Frame(Bad()), 0u);  // the last stream's frame is not this one's
  on.Frame(Good(3));
  EXPECT_EQ(on.startups, 2);
}

TEST(Zentra5FrameRoad, AFlaggedFrameThatDecodesIsSavedAsReceived) {
  RoadOnPictures on;
  on.motionStill = true;
  on.Frame(Bad());
  EXPECT_TRUE(on.stills.empty());
  EXPECT_TRUE(on.motionStill.load());  // kept until a frame decodes
  on.Frame(Good(7, 900));
  EXPECT_EQ(on.stills, std::vector<Bytes>{Good(7, 900)});
  EXPECT_FALSE(on.motionStill.load());
  on.Frame(Good(8));
  EXPECT_EQ(on.stills.size(), 1u);
}

TEST(Zentra5FrameRoad, BytesDeliveredForEveryFormat) {
  struct Case {
    int window;
    std::int32_t width, height;
    std::size_t output;
    std::size_t delivered;
  };
  const Case cases[] = {
      {640, 640, 480, 921'600, 921'600},        {640, 800, 600, 1'440'000, 1'440'000},
      {640, 1280, 1024, 3'932'160, 3'932'160},  {640, 1600, 1200, 5'760'000, 5'760'000},
      {640, 2560, 1920, 14'745'600, 14'745'600}, {640, 3200, 2400, 23'040'000, 23'040'000},
      {640, 1280, 960, 3'686'400, 3'686'400},   {320, 320, 240, 230'400, 230'400},
      {320, 352, 288, 304'128, 304'128},        {320, 176, 144, 76'032, 76'032},
      {320, 160, 120, 57'600, 57'600},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeliveredBytes(c.window, c.width, c.height, c.output), c.delivered) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace zentra5
