#pragma once
// The camera layer's bulk command: one transfer on the bulk output pipe (out) or the bulk input
// pipe (in, short transfers accepted) of the selected interface.
#include <cstdint>
#include <span>

#include "kernel/status.h"

namespace zentrax {

class BulkPort {
 public:
  virtual ~BulkPort() = default;
  virtual kernel::NTSTATUS BulkTransfer(std::span<std::uint8_t> buffer, bool in,
                                        std::uint32_t& transferred) = 0;
};

}  // namespace zentrax
