// A store whose header asks for a newer format to write it (byte 18 above 2). SQLite opens such a file
// read-only although the file system would let the game write it, so left in place it could never save
// again: it is moved aside as damage and the backup takes its place, as for any other damage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/sqlite_prefs.h"
#include "support/temp_folder.h"

namespace sd {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void setHeaderByte(const std::string& file, std::streamoff offset, unsigned char value) {
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(out) << file;
  out.seekp(offset);
  out.put(static_cast<char>(value));
  ASSERT_TRUE(out) << file;
}

std::string warnings(const Log& log) {
  std::string out;
  for (const Log::Line& line : log.lines())
    if (line.level != LogLevel::Info) out += line.text + "\n";
  return out;
}

int filesNamed(const fs::path& folder, const std::string& prefix) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    n += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

struct Header {
  const char* name;
  unsigned char writeVersion;
  unsigned char readVersion;  // 2 for a write-ahead-log file, as the game leaves it; 1 for a rollback one
  bool inFile;                // else in the backup only, with the file otherwise damaged
  bool keepBackup;
  std::int32_t levelAfter;  // what the first start reads
};

void PrintTo(const Header& header, std::ostream* out) {
  *out << header.name;
}

const Header kHeaders[] = {
    {"Version3WithBackup", 3, 2, true, true, 2},
    {"Version246WithBackup", 246, 2, true, true, 2},
    {"Version246OfARollbackFile", 246, 1, true, true, 2},
    {"Version49WithoutBackup", 49, 1, true, false, 0},
    // A backup that could not be written to either would leave the restored file as stuck as the old.
    {"UnwritableBackupOfADamagedFile", 3, 1, false, true, 0},
};

class UnwritableHeaderTest : public ::testing::TestWithParam<Header> {};

TEST_P(UnwritableHeaderTest, TheFileIsMovedAsideAndTheStoreSavesAgain) {
  const Header& header = GetParam();
  test::TempFolder folder("store-header");
  const std::string file = folder.file("prefs.db");
  {
    Log log;
    SqlitePrefs prefs(file, log);
    prefs.set("level", 2);
  }
  if (!header.keepBackup) fs::remove(file + ".bak");
  if (header.inFile) {
    setHeaderByte(file, 18, header.writeVersion);
    setHeaderByte(file, 19, header.readVersion);
  } else {
    setHeaderByte(file + ".bak", 18, header.writeVersion);
    setHeaderByte(file, 0, 'X');  // no longer "SQLite format 3"
  }
  {
    Log log;
    SqlitePrefs prefs(file, log);
    EXPECT_TRUE(prefs.persistent()) << warnings(log);
    EXPECT_EQ(prefs.get("level"), header.levelAfter);
    EXPECT_THAT(warnings(log), HasSubstr("cannot write (" + std::to_string(header.writeVersion) + ")"));
    EXPECT_EQ(filesNamed(folder.path(), "prefs.db.damaged-"), 1);
    prefs.set("level", 5);
    EXPECT_TRUE(prefs.close());
  }
  // From then on the store starts quietly and keeps what it was given.
  Log log;
  SqlitePrefs prefs(file, log);
  EXPECT_TRUE(prefs.persistent());
  EXPECT_EQ(warnings(log), "");
  EXPECT_EQ(prefs.get("level"), 5);
}

INSTANTIATE_TEST_SUITE_P(Headers, UnwritableHeaderTest, ::testing::ValuesIn(kHeaders),
                         [](const ::testing::TestParamInfo<Header>& info) { return info.param.name; });

}  // namespace
}  // namespace sd
