// The in-memory registry of the native build and of tests.
#include <map>
#include <mutex>

#include "kernel/registry.h"

namespace kernel {
namespace {

// A tree of keys under one mutex. Maps are keyed by the folded name, which makes lookups ignore
// ASCII case, while the spelling to report is stored beside each entry.
class InMemoryRegistry final : public RegistryBackend {
 public:
  NTSTATUS CreateKey(std::u16string_view path) override {
    const auto names = SplitRegistryPath(path);
    if (!names) return STATUS_OBJECT_NAME_INVALID;
    std::lock_guard<std::mutex> guard(mutex_);
    Key* key = &root_;
    // Creates every missing level on the way down, so parents need not exist. A key already there
    // keeps the spelling it was first created with and its contents.
    for (const std::u16string& name : *names) {
      auto& child = key->subkeys[FoldRegistryName(name)];
      if (!child.key) {
        child.name = name;
        child.key = std::make_unique<Key>();
      }
      key = child.key.get();
    }
    return STATUS_SUCCESS;
  }

  NTSTATUS KeyExists(std::u16string_view path) override {
    std::lock_guard<std::mutex> guard(mutex_);
    Key* key = nullptr;
    return Find(path, key);
  }

  NTSTATUS SetValue(std::u16string_view path, std::u16string_view name, RegistryType type,
                    std::span<const std::uint8_t> data) override {
    // The limit counts UTF-16 units, not bytes. An empty name passes and is stored like any other.
    if (name.size() > 16383) return STATUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(mutex_);
    Key* key = nullptr;
    if (const NTSTATUS s = Find(path, key); !NT_SUCCESS(s)) return s;
    // Adds the value or replaces the existing one, type and data together; the bytes are copied,
    // so the caller's buffer may go afterwards.
    Named<RegistryValue>& slot = key->values[FoldRegistryName(name)];
    slot.name = std::u16string(name);  // the latest writer's spelling
    slot.item.type = type;
    slot.item.data.assign(data.begin(), data.end());
    return STATUS_SUCCESS;
  }

  NTSTATUS QueryValue(std::u16string_view path, std::u16string_view name,
                      RegistryValue& value) override {
    std::lock_guard<std::mutex> guard(mutex_);
    Key* key = nullptr;
    if (const NTSTATUS s = Find(path, key); !NT_SUCCESS(s)) return s;
    auto it = key->values.find(FoldRegistryName(name));
    if (it == key->values.end()) return STATUS_OBJECT_NAME_NOT_FOUND;
    // Copied out while the lock is held, so the caller's result is unaffected by later writes.
    value = it->second.item;
    return STATUS_SUCCESS;
  }

  NTSTATUS DeleteValue(std::u16string_view path, std::u16string_view name) override {
    std::lock_guard<std::mutex> guard(mutex_);
    Key* key = nullptr;
    if (const NTSTATUS s = Find(path, key); !NT_SUCCESS(s)) return s;
    return key->values.erase(FoldRegistryName(name)) ? STATUS_SUCCESS : STATUS_OBJECT_NAME_NOT_FOUND;
  }

  NTSTATUS DeleteKey(std::u16string_view path) override {
    const auto names = SplitRegistryPath(path);
    // Fewer than three names would mean one of the roots, such as \Registry\Machine, which cannot
    // be deleted.
    if (!names || names->size() < 3) return STATUS_OBJECT_NAME_INVALID;
    std::lock_guard<std::mutex> guard(mutex_);
    Key* parent = &root_;
    // Walks to the parent only, since the last name has to be erased from its parent's map. For
    // \Registry\Machine\Foo the walk ends at Machine.
    for (std::size_t i = 0; i + 1 < names->size(); ++i) {
      auto it = parent->subkeys.find(FoldRegistryName((*names)[i]));
      if (it == parent->subkeys.end()) return STATUS_OBJECT_NAME_NOT_FOUND;
      parent = it->second.key.get();
    }
    // Each key owns its children, so erasing it also destroys all subkeys and values below it.
    return parent->subkeys.erase(FoldRegistryName(names->back())) ? STATUS_SUCCESS
                                                                  : STATUS_OBJECT_NAME_NOT_FOUND;
  }

  NTSTATUS EnumerateSubkeys(std::u16string_view path, std::vector<std::u16string>& names) override {
    std::lock_guard<std::mutex> guard(mutex_);
    Key* key = nullptr;
    if (const NTSTATUS s = Find(path, key); !NT_SUCCESS(s)) return s;
    // Reached only once the key is found; on failure the caller's list keeps its old contents. The
    // names come out in the order of their folded form, not of creation.
    names.clear();
    for (const auto& [folded, child] : key->subkeys) names.push_back(child.name);
    return STATUS_SUCCESS;
  }

  NTSTATUS EnumerateValues(std::u16string_view path, std::vector<std::u16string>& names) override {
    std::lock_guard<std::mutex> guard(mutex_);
    Key* key = nullptr;
    if (const NTSTATUS s = Find(path, key); !NT_SUCCESS(s)) return s;
    names.clear();
    for (const auto& [folded, value] : key->values) names.push_back(value.name);
    return STATUS_SUCCESS;
  }

 private:
  struct Key;
  template <typename T>
  struct Named {
    std::u16string name;
    T item;
  };
  // Holds the key through a pointer because Key is still incomplete here; this also keeps a key's
  // address fixed while the map changes.
  struct Child {
    std::u16string name;
    std::unique_ptr<Key> key;
  };
  struct Key {
    std::map<std::u16string, Child> subkeys;               // by folded name
    std::map<std::u16string, Named<RegistryValue>> values;  // by folded name
  };

  // Sets the result only on success. The pointer stays usable only while the lock is held, as a
  // deletion could free the key.
  NTSTATUS Find(std::u16string_view path, Key*& found) {  // mutex_ held
    const auto names = SplitRegistryPath(path);
    if (!names) return STATUS_OBJECT_NAME_INVALID;
    Key* key = &root_;
    for (const std::u16string& name : *names) {
      auto it = key->subkeys.find(FoldRegistryName(name));
      if (it == key->subkeys.end()) return STATUS_OBJECT_NAME_NOT_FOUND;
      key = it->second.key.get();
    }
    found = key;
    return STATUS_SUCCESS;
  }

  std::mutex mutex_;
  // The nameless top of the tree; the first name of a path is looked up among its subkeys. It
  // starts empty, so even \Registry\Machine is not found until some key is created under it or it
  // is created itself.
  Key root_;  // mutex_
};

}  // namespace

std::unique_ptr<RegistryBackend> MakeInMemoryRegistry() { return std::make_unique<InMemoryRegistry>(); }

}  // namespace kernel
