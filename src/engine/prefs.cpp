/*
 * Keeps preferences in an ordered map and hands the changed ones to the storage hook as one batch.
 * Both set overloads end in write, which counts each entry once when it turns dirty, so flush
 * returns at once when nothing changed. Adding a key takes a new layout stamp, which makes every
 * PrefKey search again.
 */
#include "engine/prefs.h"

namespace sd {

std::uint64_t Prefs::nextLayoutStamp() {
  static std::uint64_t last = 0;
  return ++last;
}

Prefs::Entry* Prefs::resolve(const PrefKey& key) const {
  // An absent key is cached as null too, so repeated reads of it skip the search until the stamp
  // changes.
  if (key.layoutStamp_ != layoutStamp_) {
    auto it = values_.find(std::string_view(key.name_));
    // The map's nodes never move, so the entry stays valid until a key is added or memory cleared.
    key.entry_ = it == values_.end() ? nullptr : const_cast<Entry*>(&it->second);
    key.layoutStamp_ = layoutStamp_;
  }
  return static_cast<Entry*>(key.entry_);
}

void Prefs::write(Entry& entry, std::int32_t value) {
  entry.value = value;
  if (!entry.dirty) {
    entry.dirty = true;
    ++dirtyCount_;
  }
}

void Prefs::set(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    // A new key goes on to write even with value 0, so it gets stored although an absent key reads
    // the same.
    it = values_.emplace(std::string(key), Entry{}).first;
    layoutStamp_ = nextLayoutStamp();
  } else if (it->second.value == value && !it->second.dirty) {
    return;
  }
  write(it->second, value);
}

void Prefs::set(const PrefKey& key, std::int32_t value) {
  Entry* entry = resolve(key);
  if (!entry) return set(std::string_view(key.name_), value);
  if (entry->value == value && !entry->dirty) return;
  write(*entry, value);
}

void Prefs::load(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), Entry{}).first;
    layoutStamp_ = nextLayoutStamp();
  }
  it->second.value = value;
}

void Prefs::forEach(const std::function<void(const std::string&, std::int32_t)>& visit) const {
  for (const auto& [key, entry] : values_) visit(key, entry.value);
}

void Prefs::flush() {
  if (dirtyCount_ == 0) return;
  pending_.clear();
  for (const auto& [key, entry] : values_)
    if (entry.dirty) pending_.push_back({key, entry.value});
  // After a failed commit the flags and the count stay, so the next flush gathers these keys again
  // with their latest values.
  if (!commit(pending_)) return;
  for (auto& [key, entry] : values_) entry.dirty = false;
  dirtyCount_ = 0;
}

}  // namespace sd
