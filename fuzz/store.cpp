// The preference store opening a damaged file: the input is the database file, optionally followed by a
// line "----WAL----" and the bytes of its write-ahead log. The store must open (or refuse) without
// crashing, read keys, take a change and close.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/sqlite_prefs.h"

namespace fs = std::filesystem;

namespace {
std::string folder() {
  static const std::string path = [] {
    std::string pattern = (fs::path(fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path()) /
                           "smashdown-fuzz-store-XXXXXX")
                              .string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return path;
}

void write(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string dir = folder();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  const std::string file = dir + "/prefs.db";
  const std::size_t cut = input.find("----WAL----");
  write(file, input.substr(0, cut));
  if (cut != std::string::npos) write(file + "-wal", input.substr(cut + 11));
  sd::Log log;
  {
    sd::SqlitePrefs prefs(file, log);
    prefs.forEach([](const std::string&, std::int32_t) {});
    prefs.set("Gold", prefs.get("Gold") + 1);
    prefs.flush();
    prefs.close();
  }
  // Whatever it found, the next start opens cleanly.
  sd::Log again;
  sd::SqlitePrefs reopened(file, again);
  if (!reopened.persistent()) __builtin_trap();
  return 0;
}
