// The game killed outright while it buys, unlocks and changes keys, over and over, on one store. After
// every kill the store must open without finding damage, pass SQLite's integrity check, and hold every
// key committed before the kill with a value that was really written, frame by frame as one piece.
//
// SMASHDOWN_KILLS sets the number of kills (100 by default; scripts/test --long runs 1000).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/sqlite_prefs.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

constexpr int kSteps = 4000;
constexpr int kKeys = 8;
constexpr std::int32_t kRoundBase = 100000;  // a value written in round r at step i is r * kRoundBase + i

std::string smashdown() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "smashdown").string();
}

// Every step stores its number, one of eight keys and an unlock in one frame; every third buys ammunition
// in the weapon shop, which writes the gold and the upgrade in that frame too.
std::string roundScript(int round) {
  std::string s = "set Gold 100000000\nset Shotgun 1\nframes 2\npress OpenScene.Open\nframes 2\n";
  for (int i = 1; i <= kSteps; ++i) {
    const std::int32_t v = round * kRoundBase + i;
    s += "set kill.step " + std::to_string(v) + "\n";
    s += "set kill.k" + std::to_string(i % kKeys) + " " + std::to_string(v) + "\n";
    s += "set LevelUnlock " + std::to_string(v) + "\n";
    if (i % 3 == 0) s += "press MenuWeapons.ShotgunAmmo\n";
    s += "frames 1\n";
  }
  return s;
}

std::map<std::string, std::int32_t> readKeys(const std::string& file, std::string& problems) {
  Log log;
  std::map<std::string, std::int32_t> keys;
  {
    SqlitePrefs prefs(file, log);
    if (!prefs.persistent()) problems += "the store did not open as a stored file; ";
    prefs.forEach([&](const std::string& k, std::int32_t v) { keys[k] = v; });
  }
  for (const Log::Line& line : log.lines())
    if (line.level == LogLevel::Warning || line.level == LogLevel::Error) problems += line.text + "; ";
  return keys;
}

std::string integrityCheck(const std::string& file) {
  sqlite3* db = nullptr;
  std::string result = "could not open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

TEST(StoreKill, KilledAtRandomMomentsTheStoreKeepsEveryCommittedKey) {
  const char* asked = std::getenv("SMASHDOWN_KILLS");
  const int kills = asked ? std::max(1, std::atoi(asked)) : 100;
  std::string pattern = (fs::temp_directory_path() / "store-kill-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  const std::string file = (folder / "prefs.db").string();
  const std::string script = (folder / "round.play").string();

  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> delayMs(0, 400);
  std::map<std::string, std::int32_t> before;
  int killedMidRun = 0, roundsWithProgress = 0;
  for (int round = 1; round <= kills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::ofstream(script) << roundScript(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(smashdown().c_str(), "smashdown", "--headless", "--prefs", file.c_str(), "--content",
            SMASHDOWN_SOURCE_CONTENT, "--script", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Half the kills come at any moment from the start (opening, checking, taking the backup), half
    // once the game has begun committing frames, however long a sanitizer build takes to start.
    int status = 0;
    bool reaped = false;
    if (round % 2 == 0) {
      std::error_code ec;
      const auto wal = file + "-wal";
      const auto stamp = fs::last_write_time(wal, ec);
      for (int wait = 0; wait < 2000; ++wait) {
        std::error_code now;
        if (fs::last_write_time(wal, now) != stamp && !now) break;
        if (waitpid(child, &status, WNOHANG) == child) {
          reaped = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    if (!reaped) {
      kill(child, SIGKILL);
      ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    if (WIFSIGNALED(status)) ++killedMidRun;

    std::string problems;
    const std::map<std::string, std::int32_t> after = readKeys(file, problems);
    ASSERT_EQ(problems, "") << "the store found something wrong after the kill";
    ASSERT_EQ(integrityCheck(file), "ok");

    // Nothing committed before is lost.
    for (const auto& [key, value] : before) ASSERT_TRUE(after.count(key)) << key << " was lost";
    // The frame that was committed last is there whole: the step, its key and its unlock.
    const auto at = [&](const std::map<std::string, std::int32_t>& m, const std::string& key) {
      auto it = m.find(key);
      return it == m.end() ? 0 : it->second;
    };
    const std::int32_t step = at(after, "kill.step");
    if (step / kRoundBase == round) {
      ++roundsWithProgress;
      const int last = step % kRoundBase;
      ASSERT_GE(last, 1);
      ASSERT_LE(last, kSteps);
      EXPECT_EQ(at(after, "LevelUnlock"), step);
      for (int k = 0; k < kKeys; ++k) {
        // The latest step up to `last` that wrote key k, if any in this round.
        int wrote = last - ((last - k) % kKeys + kKeys) % kKeys;
        const std::string key = "kill.k" + std::to_string(k);
        const std::int32_t expected = wrote >= 1 ? round * kRoundBase + wrote : at(before, key);
        EXPECT_EQ(at(after, key), expected) << key;
      }
    } else {
      // Killed before its first commit: everything is as the previous round left it.
      ASSERT_EQ(step, at(before, "kill.step"));
      for (int k = 0; k < kKeys; ++k)
        EXPECT_EQ(at(after, "kill.k" + std::to_string(k)), at(before, "kill.k" + std::to_string(k)));
    }
    // Purchases are never taken back.
    EXPECT_GE(at(after, "ShotgunAmmo"), at(before, "ShotgunAmmo"));
    EXPECT_GE(at(after, "Gold"), 0);
    if (HasFailure()) return;
    before = after;
  }
  // The figures for the README: how many kills landed in the middle of play.
  std::printf("%d kills, %d mid-run, %d rounds with committed progress; ShotgunAmmo %d\n", kills,
              killedMidRun, roundsWithProgress, before.count("ShotgunAmmo") ? before["ShotgunAmmo"] : 0);
  EXPECT_GE(roundsWithProgress, kills / 3)
      << "a good share of the kills should come after committed progress";
  // Copies cut off by a kill do not pile up beside the store.
  int leftovers = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    leftovers += entry.path().filename().string().find("tmp-") != std::string::npos ? 1 : 0;
  EXPECT_EQ(leftovers, 0) << "temporary copies of killed runs are cleared";
  if (!HasFailure()) fs::remove_all(folder);
}

}  // namespace
}  // namespace sd
