/*
 * Sends registry calls on to another backend after rewriting their key paths, and copies key trees
 * within one backend. Each override passes its path through Map and hands its other arguments on
 * as they are, so value names are not rewritten and the inner backend's status comes back
 * unaltered. CopyRegistryTree works on whichever backend it is given, so with a redirecting one
 * both of its paths are mapped on every call.
 */
#include "kernel/registry_redirect.h"

#include <utility>

namespace kernel {
namespace {

class RedirectedRegistry final : public RegistryBackend {
 public:
  RedirectedRegistry(RegistryBackend& inner, std::vector<RegistryRedirect> redirects)
      : inner_(inner), redirects_(std::move(redirects)) {}

  NTSTATUS CreateKey(std::u16string_view path) override { return inner_.CreateKey(Map(path)); }
  NTSTATUS KeyExists(std::u16string_view path) override { return inner_.KeyExists(Map(path)); }
  NTSTATUS SetValue(std::u16string_view path, std::u16string_view name, RegistryType type,
                    std::span<const std::uint8_t> data) override {
    return inner_.SetValue(Map(path), name, type, data);
  }
  NTSTATUS QueryValue(std::u16string_view path, std::u16string_view name, RegistryValue& value) override {
    return inner_.QueryValue(Map(path), name, value);
  }
  NTSTATUS DeleteValue(std::u16string_view path, std::u16string_view name) override {
    return inner_.DeleteValue(Map(path), name);
  }
  NTSTATUS DeleteKey(std::u16string_view path) override { return inner_.DeleteKey(Map(path)); }
  NTSTATUS EnumerateSubkeys(std::u16string_view path, std::vector<std::u16string>& names) override {
    return inner_.EnumerateSubkeys(Map(path), names);
  }
  NTSTATUS EnumerateValues(std::u16string_view path, std::vector<std::u16string>& names) override {
    return inner_.EnumerateValues(Map(path), names);
  }

 private:
  // The path in the backend beneath: a path at or below a redirected key moves with the rest of
  // its names; any other path, a malformed one included, passes unchanged (the backend judges it).
  std::u16string Map(std::u16string_view path) const {
    const auto names = SplitRegistryPath(path);
    if (names) {
      // The first matching entry wins and its result is not mapped again, so an entry for a deeper
      // key has to stand before one for its parent.
      for (const RegistryRedirect& r : redirects_) {
        const auto from = SplitRegistryPath(r.from);
        if (!from || from->size() > names->size()) continue;
        bool below = true;
        // Whole names are compared after folding, so a redirect of \Registry\MACHINE\Foo takes in
        // \registry\machine\foo\Bar but not \Registry\MACHINE\Foobar.
        for (std::size_t i = 0; below && i < from->size(); ++i) {
          below = FoldRegistryName((*from)[i]) == FoldRegistryName((*names)[i]);
        }
        if (!below) continue;
        std::u16string mapped = r.to;
        // With a target of \Registry\USER\T, \Registry\MACHINE\Foo\Bar becomes
        // \Registry\USER\T\Bar; the names below the redirected key keep the caller's spelling.
        for (std::size_t i = from->size(); i < names->size(); ++i) mapped += u'\\' + (*names)[i];
        return mapped;
      }
    }
    return std::u16string(path);
  }

  // Held by reference, so the inner backend has to outlive this object.
  RegistryBackend& inner_;
  const std::vector<RegistryRedirect> redirects_;
};

}  // namespace

std::unique_ptr<RegistryBackend> MakeRedirectedRegistry(RegistryBackend& inner,
                                                        std::vector<RegistryRedirect> redirects) {
  return std::make_unique<RedirectedRegistry>(inner, std::move(redirects));
}

// Copies values first, then calls itself for each subkey. The first failure ends the copy and
// leaves what was already written; nothing here removes values the target held before.
NTSTATUS CopyRegistryTree(RegistryBackend& registry, std::u16string_view from, std::u16string_view to) {
  if (const NTSTATUS s = registry.KeyExists(from); !NT_SUCCESS(s)) return s;
  if (const NTSTATUS s = registry.CreateKey(to); !NT_SUCCESS(s)) return s;
  std::vector<std::u16string> names;
  if (const NTSTATUS s = registry.EnumerateValues(from, names); !NT_SUCCESS(s)) return s;
  for (const std::u16string& name : names) {
    RegistryValue value;
    if (const NTSTATUS s = registry.QueryValue(from, name, value); !NT_SUCCESS(s)) return s;
    if (const NTSTATUS s = registry.SetValue(to, name, value.type, value.data); !NT_SUCCESS(s)) return s;
  }
  if (const NTSTATUS s = registry.EnumerateSubkeys(from, names); !NT_SUCCESS(s)) return s;
  for (const std::u16string& name : names) {
    const std::u16string below = u"\\" + name;
    if (const NTSTATUS s = CopyRegistryTree(registry, std::u16string(from) + below, std::u16string(to) + below);
        !NT_SUCCESS(s)) {
      return s;
    }
  }
  return STATUS_SUCCESS;
}

}  // namespace kernel
