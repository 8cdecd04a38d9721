#include "engine/sqlite_prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>

namespace sd {
namespace {

namespace fs = std::filesystem;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStmt {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// Long enough to ride out a checkpoint by another instance, short enough not to freeze a frame for
// long when the file stays locked; a locked commit just stays pending for the next frame.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// A database file holds at least one page, and pages are at least this big. Anything shorter is what a
// crash during a file-system sync or a full disk leaves behind, never a store the game wrote.
constexpr std::uintmax_t kSmallestDatabase = 512;

// What a look at a database file found.
enum class Health { Good, Damaged, Unusable };
struct Verdict {
  Health health = Health::Good;
  std::string problem;  // the end of a log sentence, e.g. "file is not a database"
};

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string errorText(sqlite3* db, int rc) {
  return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Damage means the file itself is bad and is worth moving aside; anything else (locked, disk full,
// out of memory) says nothing about the file and must never cost the player the file. A header that
// claims a format this SQLite cannot read comes back as a plain error, but it is the file too: left in
// place, the store could never be used again.
Verdict failure(sqlite3* db, int rc) {
  const std::string text = errorText(db, rc);
  const bool unreadableFormat =
      (rc & 0xff) == SQLITE_ERROR && text.find("unsupported file format") != std::string::npos;
  return {isDamage(rc) || unreadableFormat ? Health::Damaged : Health::Unusable, text};
}

struct Opened {
  Db db;
  std::string error;
};

Opened openDb(const std::string& file, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  Opened out{Db(raw), {}};
  if (rc != SQLITE_OK) {
    out.error = errorText(raw, rc);
    out.db.reset();
    return out;
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return out;
}

// Runs fixed SQL (pragmas, statements without input) and keeps the first column of the first row.
int queryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt stmt(raw);
  if (rc != SQLITE_OK) return rc;
  out.clear();
  rc = sqlite3_step(raw);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(raw, 0);
    if (text != nullptr) out = reinterpret_cast<const char*>(text);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Verdict quickCheck(sqlite3* db) {
  std::string result;
  const int rc = queryText(db, "PRAGMA quick_check", result);
  if (rc != SQLITE_OK) return failure(db, rc);
  if (result != "ok") {
    // SQLite's report spans lines; the log wants one sentence.
    for (char& c : result)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return {Health::Damaged, "failed its integrity check: " + result};
  }
  return {};
}

bool sameWord(const unsigned char* text, const char* word) {
  return text != nullptr && sqlite3_stricmp(reinterpret_cast<const char*>(text), word) == 0;
}

// The only layout the game writes. Anything else was made by something other than the game, and
// guessing at its meaning could read the player's settings wrongly.
Verdict checkTable(sqlite3* db, bool create) {
  if (create) {
    const int rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_ERROR)
      return {Health::Damaged, "it has no usable prefs table: " + errorText(db, rc)};
    if (rc != SQLITE_OK) return failure(db, rc);
  }
  std::string type;
  int rc = queryText(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'", type);
  if (rc != SQLITE_OK) return failure(db, rc);
  if (type != "table")
    return {Health::Damaged, type.empty() ? "it has no prefs table" : "its prefs entry is a " + type};

  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &raw, nullptr);
  Stmt columns(raw);
  if (rc != SQLITE_OK) return failure(db, rc);
  int count = 0;
  bool keyOk = false;
  bool valueOk = false;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    ++count;
    const unsigned char* name = sqlite3_column_text(raw, 1);
    const unsigned char* declared = sqlite3_column_text(raw, 2);
    const int notNull = sqlite3_column_int(raw, 3);
    const int primaryKey = sqlite3_column_int(raw, 5);
    if (sameWord(name, "key")) keyOk = sameWord(declared, "TEXT") && primaryKey == 1;
    if (sameWord(name, "value")) valueOk = sameWord(declared, "INTEGER") && notNull == 1 && primaryKey == 0;
  }
  if (rc != SQLITE_DONE) return failure(db, rc);
  if (count != 2 || !keyOk || !valueOk) return {Health::Damaged, "its prefs table has the wrong shape"};
  return {};
}

// Integrity first and read-only, so that a damaged file is not written to before it is moved aside.
// The table is only made in a file this open created: a database without it was not written by the game.
Verdict prepareStore(sqlite3* db, bool createTable) {
  Verdict verdict = quickCheck(db);
  if (verdict.health != Health::Good) return verdict;
  std::string mode;
  int rc = queryText(db, "PRAGMA journal_mode=WAL", mode);
  if (rc != SQLITE_OK) return failure(db, rc);
  // FULL syncs the log on every commit: NORMAL would already survive the process being killed, but
  // a phone running flat would take back every frame since the last checkpoint. Commits only happen
  // in frames where a preference changed, so the sync is rare.
  rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(db, rc);
  return checkTable(db, createTable);
}

std::string systemError(int error) {
  return std::strerror(error);
}

// Whether this process may read (and write) a file. An unreadable file says nothing about its
// contents, so it is never mistaken for damage.
bool mayRead(const std::string& file, std::string& why) {
  if (::access(file.c_str(), R_OK) == 0) return true;
  why = systemError(errno);
  return false;
}
bool mayWrite(const std::string& file) {
  return ::access(file.c_str(), W_OK) == 0;
}

// Too short to hold one page: damaged, whatever SQLite would make of it.
bool cutShort(const std::string& file, std::string& problem) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec || size >= kSmallestDatabase) return false;
  problem = size == 0 ? "the file is empty" : fmt::format("the file is cut short ({} bytes)", size);
  return true;
}

// A database header names the format needed to write the file (byte 18) and to read it (byte 19); this
// SQLite writes formats 1 (rollback journal) and 2 (write-ahead log) and treats a file asking for more
// as read-only.
bool unwritableFormat(const std::string& file, int& writeVersion) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[20] = {};
  // Only a database header says anything about formats; other bytes are SQLite's to call not a database.
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) ||
      std::memcmp(header, "SQLite format 3", 16) != 0)
    return false;
  writeVersion = header[18];
  return header[18] > 2;
}

std::string unwritableProblem(int writeVersion) {
  return fmt::format("its header asks for a file format this game cannot write ({})", writeVersion);
}

// Checks a backup read-only; `keep`, when given, receives the open connection of a good one.
Verdict checkBackupFile(const std::string& file, Db* keep = nullptr) {
  std::string why;
  if (!mayRead(file, why)) return {Health::Unusable, why};
  std::string shortProblem;
  if (cutShort(file, shortProblem)) return {Health::Damaged, shortProblem};
  // Restored, it would be as unusable as the file it replaces.
  int writeVersion = 0;
  if (unwritableFormat(file, writeVersion)) return {Health::Damaged, unwritableProblem(writeVersion)};
  Opened opened = openDb(file, SQLITE_OPEN_READONLY);
  if (!opened.db) return {Health::Damaged, "it could not be opened: " + opened.error};
  Verdict verdict = quickCheck(opened.db.get());
  if (verdict.health != Health::Good) return verdict;
  verdict = checkTable(opened.db.get(), false);
  if (verdict.health == Health::Good && keep != nullptr) *keep = std::move(opened.db);
  return verdict;
}

bool sameValue(sqlite3_stmt* a, sqlite3_stmt* b, int column) {
  const int type = sqlite3_column_type(a, column);
  if (type != sqlite3_column_type(b, column)) return false;
  switch (type) {
    case SQLITE_NULL:
      return true;
    case SQLITE_INTEGER:
      return sqlite3_column_int64(a, column) == sqlite3_column_int64(b, column);
    case SQLITE_FLOAT: {
      const double x = sqlite3_column_double(a, column);
      const double y = sqlite3_column_double(b, column);
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default: {
      const void* x = sqlite3_column_blob(a, column);
      const void* y = sqlite3_column_blob(b, column);
      const int n = sqlite3_column_bytes(a, column);
      return n == sqlite3_column_bytes(b, column) &&
             (n == 0 || std::memcmp(x, y, static_cast<std::size_t>(n)) == 0);
    }
  }
}

// Whether two stores of the game's shape hold the very same rows. Anything unclear (an error, rows
// without a key in another order) counts as different, which only costs a copy.
bool sameRows(sqlite3* one, sqlite3* other) {
  constexpr const char* kAll = "SELECT key, value FROM prefs ORDER BY key";
  sqlite3_stmt* rawA = nullptr;
  sqlite3_stmt* rawB = nullptr;
  const int prepA = sqlite3_prepare_v2(one, kAll, -1, &rawA, nullptr);
  Stmt a(rawA);
  const int prepB = sqlite3_prepare_v2(other, kAll, -1, &rawB, nullptr);
  Stmt b(rawB);
  if (prepA != SQLITE_OK || prepB != SQLITE_OK) return false;
  for (;;) {
    const int stepA = sqlite3_step(rawA);
    const int stepB = sqlite3_step(rawB);
    if (stepA != stepB) return false;
    if (stepA == SQLITE_DONE) return true;
    if (stepA != SQLITE_ROW || !sameValue(rawA, rawB, 0) || !sameValue(rawA, rawB, 1)) return false;
  }
}

bool exists(const std::string& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

void removeQuietly(const std::string& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

// A rename is only durable once the folder holding it is synced.
void syncFolderOf(const std::string& file) {
  const fs::path folder = fs::path(file).parent_path();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Flushes a file's data to the storage; false when that could not be confirmed.
bool syncFile(const std::string& file, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    error = systemError(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

// Copies a database into `destination` so that whoever looks sees either the old destination or the
// complete copy, never half a file: the copy is built and synced under `temp`, then renamed over.
bool copyDatabase(sqlite3* source, const std::string& destination, const std::string& temp,
                  std::string& error) {
  // A log left beside the temporary name would be replayed into the copy.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) removeQuietly(temp + suffix);
  Opened target = openDb(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!target.db) {
    error = target.error;
    return false;
  }
  // Nobody reads the copy before it is renamed, and a copy cut short by a crash is never renamed (it is
  // cleared as a dead copy), so building it needs no journal file and no sync per step: one sync of the
  // finished file, before the rename, makes it as durable as the store itself.
  sqlite3_exec(target.db.get(), "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY", nullptr, nullptr,
               nullptr);
  sqlite3_backup* backup = sqlite3_backup_init(target.db.get(), "main", source, "main");
  int rc = SQLITE_ERROR;
  if (backup != nullptr) {
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
  }
  if (rc != SQLITE_DONE) {
    error = backup != nullptr ? sqlite3_errstr(rc) : sqlite3_errmsg(target.db.get());
    target.db.reset();
    removeQuietly(temp);
    return false;
  }
  // The copy takes the journal mode of its source; a backup in WAL mode would grow -wal and -shm files
  // beside it as soon as anyone read it, and a backup should be one self-contained file. Leaving WAL for
  // any rollback mode marks the file as one; which rollback mode is not kept in the file.
  std::string mode;
  rc = queryText(target.db.get(), "PRAGMA journal_mode=MEMORY", mode);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(target.db.get());
    target.db.reset();
    removeQuietly(temp);
    return false;
  }
  rc = sqlite3_close(target.db.release());
  std::string syncError;
  const bool synced = rc == SQLITE_OK && syncFile(temp, syncError);
  std::error_code ec;
  if (synced) fs::rename(temp, destination, ec);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) removeQuietly(temp + suffix);
  if (!synced || ec) {
    error = rc != SQLITE_OK ? sqlite3_errstr(rc)
                            : (!synced ? "the copy could not be synced: " + syncError : ec.message());
    removeQuietly(temp);
    return false;
  }
  syncFolderOf(destination);
  return true;
}

// SQLite keeps state beside the file; a leftover log next to a different file would be replayed into
// it, so these always travel with the file or are deleted.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool moveCompanions(const std::string& file, const std::string& aside, std::string& error) {
  std::error_code ec;
  for (const char* suffix : kCompanions) {
    const std::string companion = file + suffix;
    if (!exists(companion)) continue;
    fs::rename(companion, aside + suffix, ec);
    if (ec) fs::remove(companion, ec);
    if (ec) {
      error = companion + ": " + ec.message();
      return false;
    }
  }
  return true;
}

bool moveAside(const std::string& file, const std::string& aside, std::string& error) {
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  const bool moved = moveCompanions(file, aside, error);
  syncFolderOf(file);
  return moved;
}

// `<base>`, or `<base>-2`, `<base>-3`... when the game was restarted within the same second.
std::string freeName(const std::string& base) {
  if (!exists(base)) return base;
  for (int n = 2;; ++n) {
    std::string candidate = fmt::format("{}-{}", base, n);
    if (!exists(candidate)) return candidate;
  }
}

// Two copies of the game on one store must never build their copies under the same name.
std::string privateTempName(const std::string& file, const char* purpose) {
  return fmt::format("{}.{}-{}", file, purpose, static_cast<long long>(::getpid()));
}

// Copies under construction when a copy of the game was killed stay behind; they are cleared once the
// process that made them is gone.
void clearDeadTempCopies(const std::string& file) {
  const fs::path folder = fs::path(file).parent_path();
  const std::string stem = fs::path(file).filename().string();
  std::error_code ec;
  std::vector<fs::path> dead;
  for (const auto& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
    const std::string name = entry.path().filename().string();
    for (const char* purpose : {".bak.tmp-", ".restore-tmp-", ".new-tmp-"}) {
      const std::string prefix = stem + purpose;
      if (name.rfind(prefix, 0) != 0) continue;
      const long long pid = std::atoll(name.c_str() + prefix.size());
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) dead.push_back(entry.path());
    }
  }
  for (const fs::path& p : dead) fs::remove(p, ec);
}

// A new store is made whole under a private name and only then given its real name, so that a game
// killed while making it never leaves a half-made file that the next start would have to call damaged.
// A file that appeared under the real name meanwhile (another copy of the game) is kept, not replaced.
bool createStoreFile(const std::string& file, std::string& error) {
  const std::string temp = privateTempName(file, "new-tmp");
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) removeQuietly(temp + suffix);
  Opened made = openDb(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  Verdict verdict = made.db ? prepareStore(made.db.get(), true) : Verdict{Health::Unusable, made.error};
  // Closing folds the log into the file and syncs it; the journal mode stays recorded in the file.
  const int rc = made.db ? sqlite3_close(made.db.release()) : SQLITE_OK;
  if (verdict.health == Health::Good && rc != SQLITE_OK) verdict = {Health::Unusable, sqlite3_errstr(rc)};
  bool placed = false;
  if (verdict.health == Health::Good) {
    if (::link(temp.c_str(), file.c_str()) == 0 || errno == EEXIST) {
      placed = true;
    } else if (!exists(file)) {
      // File systems without hard links: a plain rename, the file being known to be absent.
      std::error_code ec;
      fs::rename(temp, file, ec);
      placed = !ec;
      if (ec) verdict = {Health::Unusable, ec.message()};
    } else {
      placed = true;
    }
  }
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) removeQuietly(temp + suffix);
  if (!placed) {
    error = verdict.problem.empty() ? "it could not be created" : verdict.problem;
    return false;
  }
  syncFolderOf(file);
  return true;
}

std::string damagedName(const std::string& file) {
  return freeName(fmt::format("{}.damaged-{}", file, static_cast<long long>(std::time(nullptr))));
}

// Keys come from outside the game once the file has been edited by hand; a log line stays one line of
// plain text whatever they hold.
std::string printableKey(std::string_view key) {
  std::string out = "\"";
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      out += fmt::format("\\x{:02x}", byte);
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::int32_t clampToInt32(std::int64_t value) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value < lo ? lo : (value > hi ? hi : value));
}

// Reads a stored value. Returns false, with what the row held, when it is not a 32-bit whole number.
bool readValue(sqlite3_stmt* row, int column, std::int32_t& value, std::string& held) {
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER: {
      const std::int64_t raw = sqlite3_column_int64(row, column);
      value = clampToInt32(raw);
      held = std::to_string(raw);
      return value == raw;
    }
    case SQLITE_FLOAT: {
      const double raw = sqlite3_column_double(row, column);
      constexpr double lo = std::numeric_limits<std::int32_t>::min();
      constexpr double hi = std::numeric_limits<std::int32_t>::max();
      value =
          std::isnan(raw) ? 0 : static_cast<std::int32_t>(std::trunc(raw < lo ? lo : (raw > hi ? hi : raw)));
      held = fmt::format("{}", raw);
      return false;
    }
    case SQLITE_TEXT:
      value = clampToInt32(sqlite3_column_int64(row, column));
      held = "text";
      return false;
    default:
      value = 0;
      held = "binary data";
      return false;
  }
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::string path, Log& log) : log_(log) {
  std::error_code ec;
  // Absolute so that the log names the file unambiguously and SQLite never reads the name as a URI.
  fs::path absolute = path.empty() ? fs::path() : fs::absolute(fs::path(path), ec);
  path_ = ec || path.empty() ? std::move(path) : absolute.string();
  backupPath_ = path_ + ".bak";
  try {
    open();
  } catch (const std::exception& e) {
    workInMemory(e.what());
  }
}

SqlitePrefs::~SqlitePrefs() {
  try {
    close();
  } catch (...) {
    release();
  }
}

std::string SqlitePrefs::defaultPath() {
  // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "smashdown" / "prefs.db").string();
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0')
    return (fs::path(home) / ".local/share/smashdown/prefs.db").string();
  return "./smashdown-prefs.db";
}

void SqlitePrefs::open() {
  if (path_.empty()) return workInMemory("no file name was given");
  std::error_code ec;
  const fs::path file(path_);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec)
      return workInMemory(
          fmt::format("its folder {} could not be created ({})", file.parent_path().string(), ec.message()));
  }
  const fs::file_status status = fs::status(file, ec);
  // Only a regular file is ever moved aside: a mistyped path must not rename a folder or a device.
  if (fs::exists(status) && !fs::is_regular_file(status)) return workInMemory("it is not a regular file");

  if (mayWrite(folder)) clearDeadTempCopies(path_);
  if (fs::exists(status)) {
    std::string why;
    if (!mayRead(path_, why))
      return workInMemory(fmt::format("it cannot be read ({}); the file is left as it is", why));
    // SQLite needs to write beside the file even to read it in write-ahead-log mode.
    if (!mayWrite(path_) || !mayWrite(folder))
      return readForSession(mayWrite(folder) ? "the file is read-only"
                                             : "its folder " + folder + " is read-only");
  } else {
    if (!mayWrite(folder)) return workInMemory("its folder " + folder + " is read-only");
    // Leftovers of a file that is gone would be replayed into the new one; kept aside, not deleted.
    std::string error;
    if (!moveCompanions(path_, damagedName(path_), error))
      return workInMemory("its leftover journal could not be moved aside (" + error + ")");
    // The file can only vanish beside its backup if the game stopped between moving a damaged file
    // aside and restoring, or someone deleted it; starting empty would overwrite the backup.
    if (exists(backupPath_))
      log_.warningf("Preference store {} was missing although its backup was not; {}.", path_, takeBackup());
  }

  // What this open is about to look at: a file that was there, one it creates, or one it restored.
  bool created = !exists(path_);
  Opened opened;
  Verdict verdict;
  const auto look = [&] {
    std::string shortProblem;
    if (!created && cutShort(path_, shortProblem)) {
      verdict = {Health::Damaged, shortProblem};
      return;
    }
    // SQLite opens a file whose header asks for a newer format to write it read-only, though the file
    // may be written (checked above): left in place, nothing could ever be saved again.
    int writeVersion = 0;
    if (!created && unwritableFormat(path_, writeVersion)) {
      verdict = {Health::Damaged, unwritableProblem(writeVersion)};
      return;
    }
    std::string notMade;
    if (created && !createStoreFile(path_, notMade)) {
      verdict = {Health::Unusable, "it could not be created: " + notMade};
      return;
    }
    opened = openDb(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    verdict = opened.db ? prepareStore(opened.db.get(), created)
                        : Verdict{created ? Health::Unusable : Health::Damaged,
                                  "it could not be opened: " + opened.error};
  };
  look();
  if (verdict.health == Health::Damaged) {
    opened.db.reset();
    if (!recover(verdict.problem)) return;
    created = !exists(path_);
    look();
    if (verdict.health == Health::Damaged) verdict.health = Health::Unusable;
  }
  if (verdict.health != Health::Good) return workInMemory(verdict.problem);

  db_ = opened.db.release();
  if (!prepareStatements()) return workInMemory(sqlite3_errmsg(db_));
  const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
  mode_ = Mode::Stored;
  const bool readWhole = loadRows();
  // Read what there is, so the player keeps their settings for the session, but say plainly that
  // nothing will be saved.
  if (readOnly) return workInMemory("the file is read-only");
  // Only data that was there before and was just read whole may replace the last good backup: a file
  // this open created or restored holds nothing the backup lacks, and copying it could only lose.
  // A backup that already holds every row of the file (the last session closed cleanly) is kept: a
  // copy would rewrite and sync the same state.
  if (!created && !restored_ && readWhole && !backupHoldsTheFile()) refreshBackup();
  log_.infof("Opened preference store {} ({} keys).", path_, size());
}

void SqlitePrefs::readForSession(const std::string& why) {
  // A private copy (with its log) is read instead of the file, which is never touched.
  std::string folder = (fs::temp_directory_path() / "smashdown-prefs-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr)
    return workInMemory(why + ", and no private copy could be made to read it (" + systemError(errno) + ")");
  const std::string copy = (fs::path(folder) / "prefs.db").string();
  std::error_code ec;
  fs::copy_file(path_, copy, ec);
  if (!ec && exists(path_ + "-wal")) fs::copy_file(path_ + "-wal", copy + "-wal", ec);
  std::string shortProblem;
  Verdict verdict;
  Opened opened;
  if (ec) {
    verdict = {Health::Unusable, "it could not be copied to be read (" + ec.message() + ")"};
  } else if (cutShort(copy, shortProblem)) {
    verdict = {Health::Damaged, shortProblem};
  } else {
    opened = openDb(copy, SQLITE_OPEN_READWRITE);
    verdict = opened.db ? prepareStore(opened.db.get(), false) : Verdict{Health::Damaged, opened.error};
  }
  std::size_t keys = 0;
  if (verdict.health == Health::Good) {
    db_ = opened.db.release();
    mode_ = Mode::MemoryOnly;  // so that repairs of odd values are not written anywhere
    loadRows();
    keys = size();
  }
  release();
  opened.db.reset();
  fs::remove_all(folder, ec);
  mode_ = Mode::MemoryOnly;
  if (verdict.health != Health::Good)
    return log_.errorf(
        "Preference store {} cannot be used: {} and {}, so it is left as it is. Preferences are kept in "
        "memory only and not saved this session.",
        path_, why,
        verdict.health == Health::Damaged ? "it is damaged (" + verdict.problem + ")" : verdict.problem);
  log_.errorf(
      "Preference store {} cannot be saved to: {}. Its {} keys were read for this session; nothing is saved "
      "this session.",
      path_, why, keys);
}

bool SqlitePrefs::recover(const std::string& problem) {
  const std::string aside = damagedName(path_);
  std::string error;
  if (!moveAside(path_, aside, error)) {
    workInMemory(fmt::format("it is damaged ({}) and could not be moved aside ({})", problem, error));
    return false;
  }
  log_.warningf("Preference store {} was damaged ({}); moved it to {} and {}.", path_, problem, aside,
                takeBackup());
  return true;
}

std::string SqlitePrefs::takeBackup() {
  if (!exists(backupPath_)) return "started with empty preferences because there was no backup";
  const Verdict verdict = checkBackupFile(backupPath_);
  std::string error;
  if (verdict.health == Health::Good) {
    if (restoreBackup(error)) {
      restored_ = true;
      return "restored the last good backup";
    }
    backupIsBetter_ = true;
    return fmt::format("started with empty preferences because the backup {} could not be restored ({})",
                       backupPath_, error);
  }
  if (verdict.health == Health::Unusable) {
    backupIsBetter_ = true;
    return fmt::format("started with empty preferences because the backup {} could not be read ({})",
                       backupPath_, verdict.problem);
  }
  const std::string aside = damagedName(backupPath_);
  if (moveAside(backupPath_, aside, error))
    return fmt::format(
        "started with empty preferences because the backup was damaged too ({}; moved it to {})",
        verdict.problem, aside);
  return fmt::format("started with empty preferences because the backup {} was damaged too ({})", backupPath_,
                     verdict.problem);
}

bool SqlitePrefs::restoreBackup(std::string& error) {
  Opened source = openDb(backupPath_, SQLITE_OPEN_READONLY);
  if (!source.db) {
    error = source.error;
    return false;
  }
  return copyDatabase(source.db.get(), path_, privateTempName(path_, "restore-tmp"), error);
}

bool SqlitePrefs::prepareStatements() {
  const auto prepare = [this](const char* sql, sqlite3_stmt*& out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr) == SQLITE_OK;
  };
  // IMMEDIATE takes the write lock up front, so a locked file fails before any row is written.
  return prepare(kUpsert, upsert_) && prepare("BEGIN IMMEDIATE", begin_) && prepare("COMMIT", commitTx_) &&
         prepare("ROLLBACK", rollback_);
}

bool SqlitePrefs::loadRows() {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &raw, nullptr);
  Stmt select(raw);
  struct Repair {
    std::string key;
    std::int32_t value;
  };
  std::vector<Repair> repairs;
  std::size_t keyless = 0;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      if (sqlite3_column_type(raw, 0) == SQLITE_NULL) {
        ++keyless;
        continue;
      }
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
      std::string key(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
      std::int32_t value = 0;
      std::string held;
      if (!readValue(raw, 1, value, held)) {
        log_.warningf("Preference {} in {} held {}, which is not a 32-bit whole number; using {}.",
                      printableKey(key), path_, held, value);
        repairs.push_back({key, value});
      }
      load(key, value);
    }
  }
  if (rc != SQLITE_DONE) {
    // Whatever was read is used, but a copy of a file that cannot be read whole is no backup.
    backupIsBetter_ = true;
    log_.warningf("Could not read every preference from {} ({}); using the {} that could be read.", path_,
                  sqlite3_errmsg(db_), size());
  }
  const bool whole = rc == SQLITE_DONE;
  if (keyless > 0)
    log_.warningf("Preference store {} holds {} row(s) without a key; they are ignored.", path_, keyless);
  if (repairs.empty() || sqlite3_db_readonly(db_, "main") == 1) return whole;
  // Store the values the game now uses, so the same warning does not return at every start.
  std::vector<Change> changes;
  changes.reserve(repairs.size());
  for (const Repair& r : repairs) changes.push_back({r.key, r.value});
  commit(changes);
  return whole;
}

bool SqlitePrefs::commit(const std::vector<Change>& changes) {
  if (mode_ == Mode::MemoryOnly) return true;
  if (mode_ == Mode::Closed) {
    if (!reportedClosed_) log_.errorf("Preference store {} is closed; later changes are not saved.", path_);
    reportedClosed_ = true;
    return false;
  }
  const auto run = [this](sqlite3_stmt* stmt, std::string& error) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
  };
  const auto rollback = [&] {
    std::string ignored;
    if (sqlite3_get_autocommit(db_) == 0) run(rollback_, ignored);
  };
  std::string error;
  if (!run(begin_, error)) return failCommit(error, changes.size());
  // From here the file may hold what the backup lacks.
  backupStamp_.valid = false;
  for (const Change& change : changes) {
    if (change.key.size() > static_cast<std::size_t>(INT_MAX)) {
      rollback();
      return failCommit("a key is too long", changes.size());
    }
    sqlite3_bind_text(upsert_, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, change.value);
    const bool written = run(upsert_, error);
    sqlite3_clear_bindings(upsert_);
    if (!written) {
      rollback();
      return failCommit(error, changes.size());
    }
  }
  if (!run(commitTx_, error)) {
    rollback();
    return failCommit(error, changes.size());
  }
  if (failing_)
    log_.infof("Saved preferences to {} again after {} failed attempt(s).", path_, failedAttempts_);
  failing_ = false;
  failedAttempts_ = 0;
  return true;
}

bool SqlitePrefs::failCommit(const std::string& what, std::size_t changeCount) {
  ++failedAttempts_;
  // A full disk fails every frame; one line says it, the rest would bury the log.
  if (!failing_)
    log_.errorf("Could not save {} preference change(s) to {} ({}); they stay pending and are tried again.",
                changeCount, path_, what);
  failing_ = true;
  return false;
}

bool SqlitePrefs::close() {
  if (mode_ == Mode::Closed) return !dirty();
  flush();
  const bool saved = !dirty();
  if (!saved) log_.errorf("Closed preference store {} with changes that could not be saved.", path_);
  // A session that changed nothing leaves the backup its open took as it is: copying the same state
  // again would rewrite the backup (and sync it) for nothing.
  if (mode_ == Mode::Stored && !backupIsCurrent()) {
    // Only a file that still checks out may replace the last good backup.
    const Verdict verdict = quickCheck(db_);
    if (verdict.health == Health::Good)
      refreshBackup();
    else
      log_.warningf(
          "Preference store {} {} while closing; kept the previous backup {}.", path_,
          verdict.health == Health::Damaged ? verdict.problem : "could not be checked: " + verdict.problem,
          backupPath_);
  }
  release();
  mode_ = Mode::Closed;
  return saved;
}

void SqlitePrefs::refreshBackup() {
  if (backupIsBetter_ || db_ == nullptr) return;
  backupStamp_.valid = false;
  std::string version;
  // Taken before the copy: a commit by someone else during it makes the stamp stale, never wrongly fresh.
  const bool versioned = queryText(db_, "PRAGMA data_version", version) == SQLITE_OK;
  std::string error;
  if (!copyDatabase(db_, backupPath_, privateTempName(backupPath_, "tmp"), error)) {
    log_.warningf("Could not refresh the backup {} of preference store {} ({}); the previous backup is kept.",
                  backupPath_, path_, error);
    return;
  }
  if (versioned) stampBackup(version);
}

void SqlitePrefs::stampBackup(const std::string& dataVersion) {
  struct stat written {};
  if (::stat(backupPath_.c_str(), &written) != 0) return;
  backupStamp_ = {true, dataVersion, static_cast<unsigned long long>(written.st_ino),
                  static_cast<long long>(written.st_size),
                  static_cast<long long>(written.st_mtim.tv_sec) * 1000000000LL + written.st_mtim.tv_nsec};
}

bool SqlitePrefs::backupHoldsTheFile() {
  if (backupIsBetter_ || db_ == nullptr || !exists(backupPath_)) return false;
  std::string version;
  if (queryText(db_, "PRAGMA data_version", version) != SQLITE_OK) return false;
  Db backup;
  if (checkBackupFile(backupPath_, &backup).health != Health::Good || !sameRows(db_, backup.get()))
    return false;
  stampBackup(version);
  return true;
}

bool SqlitePrefs::backupIsCurrent() {
  if (!backupStamp_.valid || db_ == nullptr) return false;
  std::string version;
  if (queryText(db_, "PRAGMA data_version", version) != SQLITE_OK || version != backupStamp_.dataVersion)
    return false;
  struct stat now {};
  if (::stat(backupPath_.c_str(), &now) != 0) return false;
  return static_cast<unsigned long long>(now.st_ino) == backupStamp_.inode &&
         static_cast<long long>(now.st_size) == backupStamp_.size &&
         static_cast<long long>(now.st_mtim.tv_sec) * 1000000000LL + now.st_mtim.tv_nsec ==
             backupStamp_.modifiedNs;
}

void SqlitePrefs::workInMemory(const std::string& why) {
  release();
  mode_ = Mode::MemoryOnly;
  log_.errorf(
      "Preference store {} cannot be used: {}. Preferences are kept in memory only and not saved this "
      "session.",
      path_.empty() ? "(unnamed)" : path_, why);
}

void SqlitePrefs::release() {
  for (sqlite3_stmt** stmt : {&upsert_, &begin_, &commitTx_, &rollback_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

}  // namespace sd
