#include "engine/sqlite_prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/store_sql.h"

namespace sd {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

std::string linesAt(const Log& log, LogLevel level) {
  std::string out;
  for (const Log::Line& line : log.lines())
    if (line.level == level) out += line.text + "\n";
  return out;
}

std::size_t countAt(const Log& log, LogLevel level) {
  std::size_t n = 0;
  for (const Log::Line& line : log.lines()) n += line.level == level ? 1 : 0;
  return n;
}

using test::runSql;

void overwrite(const std::string& file, std::streamoff offset, const std::string& bytes) {
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(out) << file;
  out.seekp(offset);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << file;
}

void replaceWithGarbage(const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < 200; ++i) out << "these are not the preferences you are looking for\n";
}

std::uintmax_t pageSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[18] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  const unsigned size = (header[16] << 8) | header[17];
  return size == 1 ? 65536 : size;
}

std::vector<std::string> filesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path().string());
  return out;
}

// Opens the store in a child process, runs `body` on it and kills the child outright while the store
// is still open, as the system kills a game in the background: no destructor, no final flush.
void runAndKill(const std::string& file, const std::function<void(SqlitePrefs&)>& body) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      Log log;
      SqlitePrefs prefs(file, log);
      body(prefs);
      kill(getpid(), SIGKILL);
    } catch (...) {
    }
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with status " << status;
}

class SqlitePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sqlite-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // A folder that does not exist yet: the store has to make it.
    file_ = (root_ / "data" / "smashdown" / "prefs.db").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path root_;
  std::string file_;
};

TEST_F(SqlitePrefsTest, ValuesSurviveReopeningAndAbsentKeysReadZero) {
  // Keys are outside input: quotes and SQL must be stored as text, embedded NULs must not cut a key.
  const std::vector<std::pair<std::string, std::int32_t>> values = {
      {"volume", 70},
      {"", 5},
      {"'); DROP TABLE prefs; --", 1},
      {"h\xc3\xa9ros \xe2\x98\x85", -3},
      {std::string("nul\0inside", 10), 11},
      {"nul", 12},
      {"lowest", kMin},
      {"highest", kMax},
  };
  {
    Log log;
    SqlitePrefs prefs(file_, log);
    EXPECT_TRUE(prefs.persistent()) << linesAt(log, LogLevel::Error);
    EXPECT_EQ(prefs.get("volume"), 0);
    EXPECT_FALSE(prefs.contains("volume"));
    for (const auto& [key, value] : values) prefs.set(key, value);
    prefs.flush();
    EXPECT_FALSE(prefs.dirty());
    // A changed value in a later frame replaces the stored one instead of adding a row.
    prefs.set("volume", 40);
    prefs.flush();
  }
  Log log;
  SqlitePrefs prefs(file_, log);
  EXPECT_EQ(prefs.size(), values.size());
  for (const auto& [key, value] : values) EXPECT_EQ(prefs.get(key), key == "volume" ? 40 : value) << key;
  EXPECT_EQ(prefs.get("never set"), 0);
  EXPECT_EQ(linesAt(log, LogLevel::Warning) + linesAt(log, LogLevel::Error), "");
}

TEST_F(SqlitePrefsTest, AKilledProcessKeepsEveryCommittedKeyAndNothingElse) {
  runAndKill(file_, [](SqlitePrefs& prefs) {
    for (int i = 0; i < 40; ++i) {
      prefs.set("kept." + std::to_string(i), i);
      if (i % 10 == 9) prefs.flush();  // four frames' worth of commits
    }
    prefs.set("kept.0", 999);  // changed in the frame the process died in
    prefs.set("lost", 1);
  });
  Log log;
  SqlitePrefs prefs(file_, log);
  EXPECT_EQ(linesAt(log, LogLevel::Warning) + linesAt(log, LogLevel::Error), "");
  EXPECT_EQ(prefs.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(prefs.get("kept." + std::to_string(i)), i) << i;
  EXPECT_FALSE(prefs.contains("lost"));
}

// A new store is made under a private name and renamed into place, so a game killed while making it
// leaves only that half-made copy behind, which the next start clears and makes again without a word.
TEST_F(SqlitePrefsTest, AStoreKilledWhileBeingMadeStartsAfreshWithoutAWord) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);  // a process id that is surely gone
  fs::create_directories(fs::path(file_).parent_path());
  const std::string halfMade = file_ + ".new-tmp-" + std::to_string(child);
  runSql(halfMade, "PRAGMA journal_mode=WAL");  // a database that never got its table
  ASSERT_FALSE(fs::exists(file_));

  Log log;
  {
    SqlitePrefs prefs(file_, log);
    EXPECT_TRUE(prefs.persistent());
    prefs.set("Gold", 5);
    prefs.flush();
  }
  EXPECT_EQ(linesAt(log, LogLevel::Warning) + linesAt(log, LogLevel::Error), "");
  EXPECT_FALSE(fs::exists(halfMade));
  for (const auto& entry : fs::directory_iterator(fs::path(file_).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find("tmp-"), std::string::npos) << entry.path();
  Log again;
  SqlitePrefs reopened(file_, again);
  EXPECT_EQ(reopened.get("Gold"), 5);
  EXPECT_EQ(linesAt(again, LogLevel::Warning) + linesAt(again, LogLevel::Error), "");
}

TEST_F(SqlitePrefsTest, AFailedCommitStaysPendingAndIsReportedOnce) {
  Log log;
  SqlitePrefs prefs(file_, log);
  ASSERT_TRUE(prefs.persistent());
  prefs.set("level", 2);

  // Another connection holds the write lock, as a second copy of the game would.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  prefs.flush();
  prefs.flush();
  EXPECT_TRUE(prefs.dirty());
  EXPECT_EQ(countAt(log, LogLevel::Error), 1u);
  EXPECT_THAT(linesAt(log, LogLevel::Error), HasSubstr(file_));
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  prefs.flush();
  EXPECT_FALSE(prefs.dirty());
  EXPECT_TRUE(prefs.close());
  Log reopenLog;
  EXPECT_EQ(SqlitePrefs(file_, reopenLog).get("level"), 2);
}

// How the file was spoiled between two runs of the game, and what the backup looked like.
struct Damage {
  const char* name;
  std::function<void(const std::string& file)> spoil;
  enum class Backup { Good, Missing, Damaged } backup;
  const char* reason;  // part of the warning that says what was wrong
};

class SqlitePrefsDamageTest : public SqlitePrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(SqlitePrefsDamageTest, TheFileIsMovedAsideAndTheBackupTakesItsPlace) {
  const Damage& damage = GetParam();
  {
    Log log;
    SqlitePrefs prefs(file_, log);
    // Enough rows for the table to span several pages.
    for (int i = 0; i < 300; ++i) prefs.set(fmt::format("campaign.mission.{:04}.best-score", i), i);
    prefs.set("level", 3);
    ASSERT_TRUE(prefs.close());
  }
  ASSERT_TRUE(fs::exists(file_ + ".bak"));
  damage.spoil(file_);
  if (damage.backup == Damage::Backup::Missing) fs::remove(file_ + ".bak");
  if (damage.backup == Damage::Backup::Damaged) replaceWithGarbage(file_ + ".bak");
  const bool restored = damage.backup == Damage::Backup::Good;

  {
    Log log;
    SqlitePrefs prefs(file_, log);
    ASSERT_TRUE(prefs.persistent()) << linesAt(log, LogLevel::Error);
    const std::string warning = linesAt(log, LogLevel::Warning);
    EXPECT_EQ(countAt(log, LogLevel::Warning), 1u) << warning;
    EXPECT_THAT(warning, HasSubstr("Preference store " + file_ + " was damaged ("));
    EXPECT_THAT(warning, HasSubstr(damage.reason));
    EXPECT_THAT(warning, HasSubstr("moved it to " + file_ + ".damaged-"));
    EXPECT_THAT(warning,
                HasSubstr(restored ? "restored the last good backup" : "started with empty preferences"));
    EXPECT_EQ(prefs.get("level"), restored ? 3 : 0);
    EXPECT_EQ(prefs.size(), restored ? 301u : 0u);
    // The damaged file is kept for whoever wants to look at it, not deleted.
    EXPECT_EQ(filesStartingWith(fs::path(file_).parent_path(), "prefs.db.damaged-").size(), 1u);
    prefs.set("level", 4);
  }
  // The recovered store is a working store again.
  Log log;
  SqlitePrefs prefs(file_, log);
  EXPECT_EQ(prefs.get("level"), 4);
  EXPECT_EQ(linesAt(log, LogLevel::Warning), "");
}

const Damage kDamages[] = {
    {"Garbage", replaceWithGarbage, Damage::Backup::Good, "file is not a database"},
    {"Header", [](const std::string& f) { overwrite(f, 0, "smashdown prefs!"); }, Damage::Backup::Good,
     "file is not a database"},
    {"TablePage",
     [](const std::string& f) {
       // Page 2 is the first page of the prefs table.
       overwrite(f, static_cast<std::streamoff>(pageSize(f)), std::string(512, '\x5a'));
     },
     Damage::Backup::Good, "integrity check"},
    {"WrongShape",
     [](const std::string& f) { runSql(f, "DROP TABLE prefs; CREATE TABLE prefs(key TEXT, value TEXT)"); },
     Damage::Backup::Good, "wrong shape"},
    // What a crash during a file-system sync or a full disk leaves: SQLite would open these as new, empty
    // stores, and the next backup would copy the emptiness over the player's progress.
    {"Empty", [](const std::string& f) { fs::resize_file(f, 0); }, Damage::Backup::Good, "the file is empty"},
    {"OneByte", [](const std::string& f) { fs::resize_file(f, 1); }, Damage::Backup::Good,
     "the file is cut short (1 bytes)"},
    {"Truncated",
     [](const std::string& f) { fs::resize_file(f, static_cast<std::uintmax_t>(pageSize(f) * 2)); },
     Damage::Backup::Good, "malformed"},
    {"RandomBytes",
     [](const std::string& f) {
       std::string bytes(8192, '\0');
       std::uint32_t x = 12345;
       for (char& c : bytes) {
         x = x * 1664525u + 1013904223u;
         c = static_cast<char>(x >> 24);
       }
       std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
     },
     Damage::Backup::Good, "file is not a database"},
    {"NoKeysTable", [](const std::string& f) { runSql(f, "DROP TABLE prefs; CREATE TABLE other(x)"); },
     Damage::Backup::Good, "it has no prefs table"},
    // A header claiming a newer file format: SQLite calls it a plain error, but no later start could use it.
    {"UnsupportedFormat", [](const std::string& f) { overwrite(f, 44, std::string("\0\0\0\x09", 4)); },
     Damage::Backup::Good, "unsupported file format"},
    {"NoBackup", replaceWithGarbage, Damage::Backup::Missing, "there was no backup"},
    {"DamagedBackup", replaceWithGarbage, Damage::Backup::Damaged, "the backup was damaged too"},
};
INSTANTIATE_TEST_SUITE_P(Prefs, SqlitePrefsDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePrefsTest, TheBackupHoldsTheStateOfThePreviousSuccessfulStart) {
  // Neither run closes the store, so only the backup taken when it opened can exist.
  runAndKill(file_, [](SqlitePrefs& prefs) {
    prefs.set("level", 1);
    prefs.flush();
  });
  runAndKill(file_, [](SqlitePrefs& prefs) {
    prefs.set("level", 2);
    prefs.flush();
  });
  // The killed run left its commits in the -wal file; spoil both, or SQLite would rightly read them.
  replaceWithGarbage(file_);
  replaceWithGarbage(file_ + "-wal");
  Log log;
  SqlitePrefs prefs(file_, log);
  EXPECT_THAT(linesAt(log, LogLevel::Warning), HasSubstr("restored the last good backup"));
  EXPECT_EQ(prefs.get("level"), 1);
}

TEST_F(SqlitePrefsTest, AStoreFileThatVanishedIsTakenFromTheBackup) {
  {
    Log log;
    SqlitePrefs prefs(file_, log);
    prefs.set("level", 5);
  }
  fs::remove(file_);
  Log log;
  SqlitePrefs prefs(file_, log);
  EXPECT_THAT(linesAt(log, LogLevel::Warning), HasSubstr(file_ + " was missing"));
  EXPECT_EQ(prefs.get("level"), 5);
}

TEST_F(SqlitePrefsTest, ValuesOutsideTheIntegerRangeAreClampedAndRepaired) {
  struct Row {
    const char* key;
    const char* stored;  // SQL literal
    std::int32_t expected;
    bool warned;
  };
  const Row rows[] = {
      {"too-high", "5000000000", kMax, true},
      {"too-low", "-5000000000", kMin, true},
      {"fraction", "2.75", 2, true},
      {"highest", "2147483647", kMax, false},
      {"ordinary", "7", 7, false},
  };
  fs::create_directories(fs::path(file_).parent_path());
  std::string sql = "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
  for (const Row& row : rows) sql += fmt::format("INSERT INTO prefs VALUES('{}', {});", row.key, row.stored);
  runSql(file_, sql);

  for (int run = 0; run < 2; ++run) {
    Log log;
    SqlitePrefs prefs(file_, log);
    const std::string warnings = linesAt(log, LogLevel::Warning);
    for (const Row& row : rows) {
      EXPECT_EQ(prefs.get(row.key), row.expected) << row.key;
      // Only the first run finds bad values; it stores what the game uses from then on.
      const std::string named = fmt::format("\"{}\"", row.key);
      if (row.warned && run == 0)
        EXPECT_THAT(warnings, HasSubstr(named));
      else
        EXPECT_THAT(warnings, Not(HasSubstr(named)));
    }
  }
}

TEST_F(SqlitePrefsTest, AnUnusableLocationKeepsTheGameRunningInMemory) {
  std::ofstream(root_ / "regular-file") << "x";
  fs::create_directories(root_ / "a-folder");
  const std::string locations[] = {
      (root_ / "regular-file" / "prefs.db").string(),
      (root_ / "a-folder").string(),
  };
  for (const std::string& location : locations) {
    SCOPED_TRACE(location);
    Log log;
    {
      SqlitePrefs prefs(location, log);
      EXPECT_FALSE(prefs.persistent());
      prefs.set("volume", 30);
      prefs.flush();
      EXPECT_FALSE(prefs.dirty());
      prefs.set("volume", 31);
      prefs.flush();
      EXPECT_EQ(prefs.get("volume"), 31);
    }
    EXPECT_EQ(countAt(log, LogLevel::Error), 1u) << linesAt(log, LogLevel::Error);
    EXPECT_THAT(linesAt(log, LogLevel::Error), HasSubstr("Preference store " + location));
    EXPECT_THAT(linesAt(log, LogLevel::Error), HasSubstr("memory only"));
  }
  // What was there is left alone.
  EXPECT_TRUE(fs::is_regular_file(root_ / "regular-file"));
  EXPECT_TRUE(fs::is_directory(root_ / "a-folder"));
  EXPECT_TRUE(fs::is_empty(root_ / "a-folder"));
}

// Runs the rest of a death-test body as a user whom file permissions bind (root reads anything).
void becomeOrdinaryUser() {
  if (geteuid() != 0) return;
  if (setgid(65534) != 0 || setuid(65534) != 0) {
    std::fprintf(stderr, "could not drop root\n");
    std::_Exit(3);
  }
}

// A check inside a death-test child: says what failed and remembers it for the exit code.
struct ChildChecks {
  bool ok = true;
  void check(bool condition, const std::string& what) {
    if (condition) return;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ok = false;
  }
};

std::string fileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SqlitePrefsTest, FilesTheGameMayNotReadOrWriteAreLeftAsTheyAre) {
  struct Case {
    const char* name;
    fs::perms folder;
    fs::perms file;
    int expectedLevel;  // what the session reads
    const char* error;  // part of the error line
  };
  constexpr auto rwx = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
  constexpr auto rx = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  constexpr auto r = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const Case cases[] = {
      {"unreadable file", rwx, fs::perms::none, 0, "it cannot be read (Permission denied); the file is left"},
      {"read-only folder", rx, r, 3, "is read-only. Its 1 keys were read for this session"},
      {"read-only file", rwx, r, 3, "the file is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = root_ / c.name;
    const std::string file = (folder / "prefs.db").string();
    {
      Log log;
      SqlitePrefs prefs(file, log);
      prefs.set("level", 2);
      ASSERT_TRUE(prefs.close());
    }
    // The last commits sit in the write-ahead log, as after the game was killed.
    runAndKill(file, [](SqlitePrefs& prefs) {
      prefs.set("level", 3);
      prefs.flush();
    });
    ASSERT_TRUE(fs::exists(file + "-wal"));
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& entry : fs::directory_iterator(folder))
      before.emplace_back(entry.path().string(), fileBytes(entry.path().string()));
    fs::permissions(root_, rwx);
    for (const auto& [path, bytes] : before) fs::permissions(path, c.file);
    fs::permissions(folder, c.folder);

    EXPECT_EXIT(
        {
          becomeOrdinaryUser();
          ChildChecks checks;
          Log log;
          {
            SqlitePrefs prefs(file, log);
            checks.check(!prefs.persistent(), "the session is not stored");
            checks.check(prefs.get("level") == c.expectedLevel,
                         "level read " + std::to_string(prefs.get("level")));
            prefs.set("level", 9);
            prefs.flush();
          }
          const std::string errors = linesAt(log, LogLevel::Error);
          checks.check(countAt(log, LogLevel::Error) == 1, "one error line: " + errors);
          checks.check(errors.find(c.error) != std::string::npos, "error names why: " + errors);
          checks.check(c.expectedLevel == 0 || errors.find("nothing is saved") != std::string::npos,
                       "error says nothing is saved: " + errors);
          checks.check(linesAt(log, LogLevel::Warning).empty(),
                       "no warning: " + linesAt(log, LogLevel::Warning));
          std::_Exit(checks.ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    fs::permissions(folder, rwx);
    std::vector<std::pair<std::string, std::string>> after;
    for (const auto& entry : fs::directory_iterator(folder))
      after.emplace_back(entry.path().string(), fileBytes(entry.path().string()));
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "every file is left as it was, nothing is added";
    for (const auto& [path, bytes] : before) fs::permissions(path, rwx);
    Log log;
    EXPECT_EQ(SqlitePrefs(file, log).get("level"), 3);
  }
}

TEST_F(SqlitePrefsTest, TwoProcessesOnOneStoreKeepAWholeBackup) {
  {
    Log log;
    SqlitePrefs prefs(file_, log);
    prefs.set("level", 1);
  }
  // Both open, write and close over and over, so their backups are built at the same moments.
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int round = 0; round < 25; ++round) {
        Log log;
        SqlitePrefs prefs(file_, log);
        prefs.set("writer" + std::to_string(p), round);
        prefs.set("level", 10 * p + round);
        prefs.flush();
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_TRUE(filesStartingWith(fs::path(file_).parent_path(), "prefs.db.bak.").empty())
      << "no temporary copy is left behind";
  // The backup is a whole database of the game's shape with values someone wrote.
  replaceWithGarbage(file_);
  fs::remove(file_ + "-wal");
  Log log;
  SqlitePrefs prefs(file_, log);
  EXPECT_THAT(linesAt(log, LogLevel::Warning), HasSubstr("restored the last good backup"));
  const int level = prefs.get("level");
  EXPECT_TRUE(level == 1 || (level >= 0 && level < 25) || (level >= 10 && level < 35)) << level;
}

TEST(SqlitePrefsPathTest, DefaultPathFollowsTheDataFolders) {
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
  };
  const Case cases[] = {
      {"/xdg", "/home/p", "/xdg/smashdown/prefs.db"},
      {std::nullopt, "/home/p", "/home/p/.local/share/smashdown/prefs.db"},
      {"relative/xdg", "/home/p", "/home/p/.local/share/smashdown/prefs.db"},
      {"", "", "./smashdown-prefs.db"},
      {std::nullopt, std::nullopt, "./smashdown-prefs.db"},
  };
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto put = [](const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  };
  const auto xdg = saved("XDG_DATA_HOME");
  const auto home = saved("HOME");
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(SqlitePrefs::defaultPath(), c.expected);
  }
  put("XDG_DATA_HOME", xdg);
  put("HOME", home);
}

}  // namespace
}  // namespace sd
