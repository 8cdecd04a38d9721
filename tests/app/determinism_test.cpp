// The same seed, frame time and script give the same run: the report after a busy level (NPCs fighting,
// a prop broken, a ragdoll falling) is the same in two runs, and in the optimised and sanitizer builds.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path buildDir() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

// Runs the busy level and returns its report without the log, whose lines name files.
json busyRun(const std::string& tag) {
  static const sd::test::TempFolder temp("smashdown-determinism");
  const fs::path& folder = temp.path();
  const std::string dump = (folder / (tag + ".json")).string();
  const std::string script = (folder / (tag + ".play")).string();
  {
    std::ifstream in(std::string(SMASHDOWN_FIXTURES) + "/busy_level.play");
    std::ostringstream text;
    text << in.rdbuf() << "dump " << dump << "\n";
    std::ofstream(script) << text.str();
  }
  fs::remove(dump);
  const std::string command = (buildDir() / "smashdown").string() +
                              " --headless --prefs :memory: --seed 3 --dt 0.0166666675 --content " +
                              SMASHDOWN_SOURCE_CONTENT + " --script " + script + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream in(dump);
  if (!in) return json();
  json report = json::parse(in);
  report.erase("log");
  return report;
}

// When the game's sources and content last changed: the reports of two builds are compared only when
// both were made from the same tree.
long long sourceStamp() {
  const fs::path content = SMASHDOWN_SOURCE_CONTENT;
  long long newest = std::numeric_limits<long long>::min();  // file times may count back from a later epoch
  for (const fs::path& root : {content, content.parent_path() / "src"}) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const auto t = fs::last_write_time(it->path(), ec);
      if (!ec) newest = std::max<long long>(newest, t.time_since_epoch().count());
    }
  }
  return newest;
}

std::string firstDifference(const json& a, const json& b) {
  const json patch = json::diff(a, b);
  return patch.empty() ? "" : patch[0].dump();
}

TEST(Determinism, TheSameSeedAndScriptGiveTheSameBusyLevel) {
  const json first = busyRun("first");
  const json second = busyRun("second");
  ASSERT_FALSE(first.is_null());
  // The run must really be busy, or the comparison proves little.
  int npcs = 0, dead = 0;
  for (const auto& o : first["objects"])
    for (const auto& c : o["components"]) {
      if (c["type"] == "AI") ++npcs;
      if (c["type"] == "CharacterDamage" && c["fields"].value("hitPoints", 1.0) <= 0) ++dead;
    }
  EXPECT_GE(npcs, 5);
  EXPECT_GE(dead, 1);
  EXPECT_TRUE(first == second) << "first difference: " << firstDifference(first, second);

  // The other build (release beside debug) leaves its report behind; made from the same tree, both agree.
  const json mine = {{"sources", sourceStamp()}, {"report", first}};
  std::ofstream(buildDir() / "determinism-report.json") << mine.dump();
  for (const char* other : {"release", "debug"}) {
    const fs::path theirs = buildDir().parent_path() / other / "determinism-report.json";
    if (theirs == buildDir() / "determinism-report.json" || !fs::exists(theirs)) continue;
    std::ifstream in(theirs);
    const json saved = json::parse(in, nullptr, false);
    if (saved.is_discarded() || !saved.is_object() || saved.value("sources", 0LL) != mine["sources"])
      continue;
    EXPECT_TRUE(first == saved["report"])
        << "the " << other << " build differs, first difference: " << firstDifference(saved["report"], first);
  }
}

}  // namespace
