/*
 * Flattens the pipes of the interfaces into one capped list, then searches such a list from its
 * end for the video pipe; the index found is valid only for the list that was searched.
 */
#include "drivers/zentra5/stream/video_pipe.h"

namespace zentra5 {

using namespace kernel::usb;

std::vector<PipeInformation> ListPipes(std::span<const InterfaceInformation> interfaces) {
  std::vector<PipeInformation> pipes;
  for (const InterfaceInformation& interface : interfaces) {
    for (const PipeInformation& pipe : interface.Pipes) {
      if (pipes.size() == kMostPipes) return pipes;
      pipes.push_back(pipe);
    }
  }
  return pipes;
}

std::optional<std::size_t> VideoPipe(std::span<const PipeInformation> pipes) {
  // Testing before the decrement lets the unsigned index reach 0 without wrapping, and an empty
  // list skips the loop.
  for (std::size_t i = pipes.size(); i-- > 0;) {
    if (pipes[i].PipeType == EndpointType::Isochronous || pipes[i].PipeType == EndpointType::Interrupt) return i;
  }
  return std::nullopt;
}

}  // namespace zentra5
