#include "engine/prefs.h"

namespace sd {

void Prefs::set(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end())
    it = values_.emplace(std::string(key), Entry{}).first;
  else if (it->second.value == value && !it->second.dirty)
    return;
  it->second.value = value;
  if (!it->second.dirty) {
    it->second.dirty = true;
    ++dirtyCount_;
  }
}

void Prefs::load(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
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
  if (!commit(pending_)) return;
  for (auto& [key, entry] : values_) entry.dirty = false;
  dirtyCount_ = 0;
}

}  // namespace sd
