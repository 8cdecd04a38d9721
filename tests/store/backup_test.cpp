// When the store rewrites its backup. A start or a close only copies the file over the backup when the
// backup does not already hold what the file holds; whatever happened in between, the backup restores
// the state of the last start or close, and stays one self-contained file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/log.h"
#include "engine/sqlite_prefs.h"
#include "support/store_sql.h"
#include "support/temp_folder.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

using test::runSql;

void replaceWithGarbage(const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < 200; ++i) out << "not a database, just words standing in for one\n";
}

std::string headerVersions(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[20] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  return std::to_string(header[18]) + "/" + std::to_string(header[19]);
}

struct Session {
  const char* name;
  // Done to the files while the store is closed, before the session starts.
  std::function<void(const std::string& file)> beforeStart;
  // Done while the store is open.
  std::function<void(SqlitePrefs& prefs, const std::string& file)> during;
  bool backupRewritten;
  std::int32_t restoredLevel;
};

const Session kSessions[] = {
    {"NothingChanged", nullptr, nullptr, false, 1},
    {"AKeyChanged", nullptr, [](SqlitePrefs& p, const std::string&) { p.set("level", 2); }, true, 2},
    {"AKeySetToTheValueItHad", nullptr, [](SqlitePrefs& p, const std::string&) { p.set("level", 1); }, false,
     1},
    {"AnotherProgramWroteTheFile", nullptr,
     [](SqlitePrefs&, const std::string& f) { runSql(f, "UPDATE prefs SET value = 3 WHERE key = 'level'"); },
     true, 3},
    {"TheBackupWasDeleted", nullptr, [](SqlitePrefs&, const std::string& f) { fs::remove(f + ".bak"); }, true,
     1},
    {"TheBackupWasReplaced", nullptr,
     [](SqlitePrefs&, const std::string& f) { runSql(f + ".bak", "UPDATE prefs SET value = 7"); }, true, 1},
    {"TheFileChangedWhileClosed",
     [](const std::string& f) { runSql(f, "UPDATE prefs SET value = 4 WHERE key = 'level'"); }, nullptr, true,
     4},
    {"TheBackupWasDamagedWhileClosed", [](const std::string& f) { replaceWithGarbage(f + ".bak"); }, nullptr,
     true, 1},
    {"TheBackupLostARowWhileClosed", [](const std::string& f) { runSql(f + ".bak", "DELETE FROM prefs"); },
     nullptr, true, 1},
};

void PrintTo(const Session& session, std::ostream* out) {
  *out << session.name;
}

class StoreBackupTest : public ::testing::TestWithParam<Session> {};

TEST_P(StoreBackupTest, TheBackupIsRewrittenOnlyWhenItNoLongerHoldsTheFile) {
  const Session& session = GetParam();
  test::TempFolder folder("store-backup");
  const std::string file = folder.file("prefs.db");
  {
    Log log;
    SqlitePrefs prefs(file, log);
    prefs.set("level", 1);
    prefs.set("coins", 250);
  }
  ASSERT_TRUE(fs::exists(file + ".bak"));
  if (session.beforeStart) session.beforeStart(file);
  // A second name keeps the old backup's file alive, so a new backup can never reuse its inode.
  const std::string oldBackup = folder.file("old-backup");
  fs::create_hard_link(file + ".bak", oldBackup);
  {
    Log log;
    SqlitePrefs prefs(file, log);
    ASSERT_TRUE(prefs.persistent());
    if (session.during) session.during(prefs, file);
    EXPECT_TRUE(prefs.close());
    EXPECT_THAT(log.lines(), ::testing::Each(::testing::Field(&Log::Line::level, LogLevel::Info)))
        << log.lines().back().text;
  }
  EXPECT_EQ(!fs::equivalent(file + ".bak", oldBackup), session.backupRewritten);
  // Self-contained: marked as a rollback-journal file, and nothing beside it.
  EXPECT_EQ(headerVersions(file + ".bak"), "1/1");
  for (const char* companion : {"-wal", "-shm", "-journal"})
    EXPECT_FALSE(fs::exists(file + ".bak" + companion));

  replaceWithGarbage(file);
  fs::remove(file + "-wal");
  Log log;
  SqlitePrefs restored(file, log);
  EXPECT_TRUE(log.contains("restored the last good backup"));
  EXPECT_EQ(restored.get("level"), session.restoredLevel);
  EXPECT_EQ(restored.get("coins"), 250);
}

INSTANTIATE_TEST_SUITE_P(Sessions, StoreBackupTest, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& info) { return info.param.name; });

}  // namespace
}  // namespace sd
