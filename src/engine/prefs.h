#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sd {

// The persistent preference store: string keys (exact, case-sensitive) to 32-bit integers. An absent
// key reads 0. Reads and writes work on memory; changed keys reach storage when flush() runs, which the
// world does at the end of every frame and on quit, all changes of a frame in one commit.
class Prefs {
 public:
  virtual ~Prefs() = default;

  std::int32_t get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second.value;
  }
  void set(std::string_view key, std::int32_t value);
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
  }

 private:
  struct Entry {
    std::int32_t value = 0;
    bool dirty = false;
  };
  std::map<std::string, Entry, std::less<>> values_;
  std::size_t dirtyCount_ = 0;
  std::vector<Change> pending_;  // reused by flush so steady frames do not allocate
};

// A throwaway store for tests and `--prefs :memory:`.
class MemoryPrefs final : public Prefs {
 protected:
  bool commit(const std::vector<Change>&) override { return true; }
};

}  // namespace sd
