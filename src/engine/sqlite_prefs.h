#pragma once

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sd {

// The preference store the game ships with: one SQLite file holding every key, written once per frame
// in which something changed. A committed frame survives the process being killed at any moment (and,
// because every commit is synced, a phone losing power).
//
// The file looks after itself: a copy of the last healthy state is kept beside it (`<path>.bak`, taken
// when the store opens a file that was already there and reads whole, and again when it closes). A file that
// turns out to be damaged when the game starts is moved aside to `<path>.damaged-<unix time>` and the backup
// takes its place, so a broken file costs the player at most the progress of one session and never the game.
// To reset every preference, delete the file together with its backup.
//
// Damage is a file SQLite reports as corrupt or not a database, one shorter than a database page, one
// whose header asks for a format SQLite cannot read or write, or a database without the game's table. A file
// the game may not read is not damage: it is left as it is. A file or folder the game may not write to is
// read for the session, and nothing is saved.
//
// When no file can be used at all the store keeps working in memory for the session and says so in
// the log; the player can still play.
class SqlitePrefs final : public Prefs {
 public:
  SqlitePrefs(std::string path, Log& log);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  // Final flush, a fresh backup and the file released. Returns false when changes could not be saved.
  // Changes made afterwards are not stored; the store is meant to be dropped after this.
  bool close();

  // The file in use, made absolute.
  const std::string& path() const { return path_; }
  // False when the session runs in memory only.
  bool persistent() const { return mode_ == Mode::Stored; }

  // $XDG_DATA_HOME/smashdown/prefs.db, else $HOME/.local/share/smashdown/prefs.db, else
  // ./smashdown-prefs.db.
  static std::string defaultPath();

 protected:
  bool commit(const std::vector<Change>& changes) override;

 private:
  enum class Mode { Stored, MemoryOnly, Closed };

  void open();
  bool recover(const std::string& problem);
  // Puts the backup where the (moved or missing) file was; returns what happened, for the log.
  std::string takeBackup();
  bool restoreBackup(std::string& error);
  // False when not every row could be read.
  bool loadRows();
  // Reads the keys of a file that may not be written to, from a private copy, for this session only.
  void readForSession(const std::string& why);
  bool prepareStatements();
  void refreshBackup();
  // Whether the backup still holds what this connection has in the file: nothing was committed through
  // it, no one else committed to the file, and the backup is the very file this store wrote.
  bool backupIsCurrent();
  // Whether the backup is healthy and already holds every row of the file (then stamped as current).
  bool backupHoldsTheFile();
  void stampBackup(const std::string& dataVersion);
  void workInMemory(const std::string& why);
  bool failCommit(const std::string& what, std::size_t changeCount);
  void release();

  std::string path_;
  std::string backupPath_;
  Log& log_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commitTx_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  Mode mode_ = Mode::MemoryOnly;
  // Set when a healthy backup could not be restored: this session must not overwrite it.
  bool backupIsBetter_ = false;
  // The file was replaced by its backup in this open.
  bool restored_ = false;
  // A storage failure is reported once per streak, not every frame it repeats.
  bool failing_ = false;
  std::size_t failedAttempts_ = 0;
  bool reportedClosed_ = false;
  // What the last backup this store wrote was taken from, to tell whether it is still current.
  struct BackupStamp {
    bool valid = false;
    std::string dataVersion;  // of the file, as SQLite counts other connections' commits
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
  };
  BackupStamp backupStamp_;
};

}  // namespace sd
