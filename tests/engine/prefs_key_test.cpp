// A PrefKey caches where a store keeps its entry; these cases are the ways that cache could go stale.
#include "engine/prefs.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace sd {
namespace {

// Records what each flush commits, and can reload its memory the way a store restored from a backup does.
class RecordingPrefs final : public Prefs {
 public:
  std::vector<std::pair<std::string, int>> committed;

  void reload(const std::vector<std::pair<std::string, int>>& rows) {
    clearMemory();
    for (const auto& [key, value] : rows) load(key, value);
  }

 protected:
  bool commit(const std::vector<Change>& changes) override {
    for (const Change& c : changes) committed.emplace_back(std::string(c.key), c.value);
    return true;
  }
};

TEST(PrefKey, OneKeyObjectServesSeveralStoresAndSurvivesNewKeys) {
  const PrefKey gold{"Gold"};
  MemoryPrefs a, b;
  EXPECT_EQ(a.get(gold), 0);  // absent, and remembered as absent
  a.set("Gold", 5);           // added by name: the cached "absent" must not stick
  EXPECT_EQ(a.get(gold), 5);
  EXPECT_EQ(b.get(gold), 0);  // another store, same key object
  b.set(gold, 7);
  EXPECT_EQ(a.get(gold), 5);
  EXPECT_EQ(b.get(gold), 7);
  for (int i = 0; i < 50; ++i) a.set("Other" + std::to_string(i), i);  // the map grows around the entry
  a.set(gold, 6);
  EXPECT_EQ(a.get(gold), 6);
  EXPECT_EQ(a.get("Gold"), 6);
}

TEST(PrefKey, ReloadedMemoryIsReadAfresh) {
  const PrefKey level{"Level"};
  RecordingPrefs p;
  p.reload({{"Level", 3}});
  EXPECT_EQ(p.get(level), 3);
  p.reload({{"Level", 9}});
  EXPECT_EQ(p.get(level), 9);
  p.reload({});
  EXPECT_EQ(p.get(level), 0);
  EXPECT_FALSE(p.contains("Level"));
}

TEST(PrefKey, WritesThroughTheKeyAreCommittedLikeWritesByName) {
  const PrefKey endLevel{"EndLevel"};
  RecordingPrefs p;
  p.reload({{"EndLevel", 1}});
  p.set(endLevel, 1);  // the stored value again: nothing to commit
  EXPECT_FALSE(p.dirty());
  p.set(endLevel, 0);
  p.set(endLevel, 2);
  p.flush();
  ASSERT_EQ(p.committed.size(), 1u);
  EXPECT_EQ(p.committed[0], (std::pair<std::string, int>{"EndLevel", 2}));
  p.set(PrefKey{"New"}, 4);  // a key the store has never seen is added
  p.flush();
  EXPECT_EQ(p.committed.back(), (std::pair<std::string, int>{"New", 4}));
}

}  // namespace
}  // namespace sd
