// The Zentra5 pipe list over every interface and its video pipe.
#include <gtest/gtest.h>

#include <vector>

#include "drivers/zentra5/stream/video_pipe.h"

namespace zentra5 {
namespace {

using namespace kernel::usb;

// Keeps the pipes in the order given, which matters because both the list and the choice of video
// pipe depend on order.
InterfaceInformation Interface(std::uint8_t number, std::vector<std::pair<EndpointType, std::uint8_t>> pipes) {
  InterfaceInformation i;
  i.InterfaceNumber = number;
  for (const auto& [type, address] : pipes) {
    PipeInformation p;
    p.PipeType = type;
    p.EndpointAddress = address;
    i.Pipes.push_back(p);
  }
  return i;
}

TEST(Zentra5Pipes, TheVideoPipeIsTheLastIsochronousOrInterruptPipe) {
  struct Case {
    const char* name;
    std::vector<InterfaceInformation> interfaces;
    std::optional<std::size_t> video;
    std::uint8_t address;
  };
  // The expected index counts across interfaces: in the first case interface 0 supplies pipe 0, so
  // the isochronous pipe of interface 1 is 1. With no pipes on interface 1, the interrupt pipe at
  // 0 is chosen instead. Where no pipe is expected, the address 0 is a filler that is not
  // compared.
  const Case cases[] = {
      {"streaming setting chosen",
       {Interface(0, {{EndpointType::Interrupt, 0x83}}), Interface(1, {{EndpointType::Isochronous, 0x81}})}, 1, 0x81},
      {"streaming setting 0: the status pipe",
       {Interface(0, {{EndpointType::Interrupt, 0x83}}), Interface(1, {})}, 0, 0x83},
      {"bulk pipes only", {Interface(0, {{EndpointType::Bulk, 0x82}, {EndpointType::Bulk, 0x02}})}, std::nullopt, 0},
      {"a bulk pipe after the video pipe",
       {Interface(0, {{EndpointType::Isochronous, 0x81}, {EndpointType::Bulk, 0x82}})}, 0, 0x81},
      {"none", {}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PipeInformation> pipes = ListPipes(c.interfaces);
    const auto video = VideoPipe(pipes);
    EXPECT_EQ(video, c.video);
    if (video) {
      EXPECT_EQ(pipes[*video].EndpointAddress, c.address);
    }
  }
}

TEST(Zentra5Pipes, AtMostThirtyPipesAreListed) {
  std::vector<std::pair<EndpointType, std::uint8_t>> bulk(20, {EndpointType::Bulk, 0x02});
  std::vector<InterfaceInformation> interfaces = {Interface(0, bulk), Interface(1, bulk)};
  // Interface 0 fills indexes 0 to 19, so pipe 15 of interface 1 would be index 35 and pipe 5 is
  // index 25. A list without the cap would give 35, since the last match wins; the answer 25
  // therefore proves the cut at 30.
  interfaces[1].Pipes[15].PipeType = EndpointType::Isochronous;  // the 36th pipe: not listed
  interfaces[1].Pipes[5].PipeType = EndpointType::Isochronous;   // the 26th
  const std::vector<PipeInformation> pipes = ListPipes(interfaces);
  EXPECT_EQ(pipes.size(), 30u);
  EXPECT_EQ(VideoPipe(pipes), 25u);
}

}  // namespace
}  // namespace zentra5
