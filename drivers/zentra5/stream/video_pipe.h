#pragma once
// The Zentra5 camera's pipes: after a configuration or alternate-setting selection the pipes of
// every interface are listed (at most 30), and the video pipe is the last isochronous or
// interrupt pipe of the list.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "kernel/usb.h"

namespace zentra5 {

constexpr std::size_t kMostPipes = 30;

// The pipes of `interfaces` in order, the first 30 of them.
std::vector<kernel::usb::PipeInformation> ListPipes(std::span<const kernel::usb::InterfaceInformation> interfaces);

// The index of the video pipe in `pipes`, or nothing when no pipe is isochronous or interrupt.
std::optional<std::size_t> VideoPipe(std::span<const kernel::usb::PipeInformation> pipes);

}  // namespace zentra5
