#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sd {

// A key name that remembers where a store keeps it, for code that reads or writes the same keys every
// frame. The store is searched again only after it gained or lost a key, so a steady frame pays one
// compare instead of a map walk with string compares. The cache is per key object and tagged with the
// store it came from, so one key object serves any number of stores (tests open many).
class PrefKey {
 public:
  constexpr explicit PrefKey(const char* name) : name_(name) {}

  const char* name() const { return name_; }
  // Tables of keys and log lines take the plain name; only direct reads and writes use the cache.
  operator const char*() const { return name_; }

 private:
  friend class Prefs;
  const char* name_;
  mutable std::uint64_t layoutStamp_ = 0;  // 0 never names a store's layout
  mutable void* entry_ = nullptr;          // the store's entry, or null while the key is absent
};

// The persistent preference store: string keys (exact, case-sensitive) to 32-bit integers. An absent
// key reads 0. Reads and writes work on memory; changed keys reach storage when flush() runs, which the
// world does at the end of every frame and on quit, all changes of a frame in one commit.
class Prefs {
 public:
  virtual ~Prefs() = default;

  Prefs() : layoutStamp_(nextLayoutStamp()) {}

  std::int32_t get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second.value;
  }
  std::int32_t get(const PrefKey& key) const {
    const Entry* entry = resolve(key);
    return entry ? entry->value : 0;
  }
  void set(std::string_view key, std::int32_t value);
  void set(const PrefKey& key, std::int32_t value);
  bool contains(std::string_view key) const { return values_.find(key) != values_.end(); }
  // Every stored key in key order.
  void forEach(const std::function<void(const std::string&, std::int32_t)>& visit) const;
  std::size_t size() const { return values_.size(); }
  bool dirty() const { return dirtyCount_ > 0; }

  // Writes every key changed since the last flush to storage in one commit.
  void flush();

 protected:
  struct Change {
    std::string_view key;
    std::int32_t value;
  };
  // Storage hook: must write all changes or none of them. Returns false on failure; the changes are
  // then kept dirty and tried again at the next flush.
  virtual bool commit(const std::vector<Change>& changes) = 0;
  // For stores that load existing keys: puts a value in memory without marking it dirty.
  void load(std::string_view key, std::int32_t value);
  void clearMemory() {
    values_.clear();
    dirtyCount_ = 0;
    layoutStamp_ = nextLayoutStamp();
  }

 private:
  struct Entry {
    std::int32_t value = 0;
    bool dirty = false;
  };
  Entry* resolve(const PrefKey& key) const;
  void write(Entry& entry, std::int32_t value);
  static std::uint64_t nextLayoutStamp();

  std::map<std::string, Entry, std::less<>> values_;
  std::size_t dirtyCount_ = 0;
  std::vector<Change> pending_;  // reused by flush so steady frames do not allocate
  // Changes whenever a key is added or the memory cleared, which is what makes a cached entry stale;
  // drawn from one process-wide counter so no two stores ever share a stamp.
  std::uint64_t layoutStamp_;
};

// A throwaway store for tests and `--prefs :memory:`.
class MemoryPrefs final : public Prefs {
 protected:
  bool commit(const std::vector<Change>&) override { return true; }
};

}  // namespace sd
