#pragma once
// A registry that keeps chosen keys somewhere else: what a driver reads and writes under a
// redirected key (and below it) goes to another key of the registry beneath, everything else
// passes through. A device host gives its camera settings of its own this way, so that hosts
// that run side by side, or one after another, do not share the family's stored settings.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/registry.h"

namespace kernel {

// Absolute paths ("\Registry\MACHINE\..."); `from` matches by whole names, without regard to
// ASCII case. The first redirect that matches a path applies.
struct RegistryRedirect {
  std::u16string from;
  std::u16string to;
};

// The registry `inner` seen through the redirects; `inner` must outlive it. Enumerating a key
// above a redirected one lists what `inner` holds there.
std::unique_ptr<RegistryBackend> MakeRedirectedRegistry(RegistryBackend& inner,
                                                        std::vector<RegistryRedirect> redirects);

// Copies the key `from`, its values and every key below it into `to` (created as needed; values
// already there are overwritten). STATUS_OBJECT_NAME_NOT_FOUND when `from` does not exist.
NTSTATUS CopyRegistryTree(RegistryBackend& registry, std::u16string_view from, std::u16string_view to);

}  // namespace kernel
