#include "engine/nav/nav_mesh_cache.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include <fmt/format.h>

namespace sd {

namespace fs = std::filesystem;

namespace {
constexpr char kMagic[8] = {'S', 'D', 'N', 'A', 'V', 'M', '0', '2'};
constexpr std::uint64_t kMaxSize = 512ull * 1024 * 1024;  // far beyond any level; guards a damaged length

struct Header {
  char magic[8];
  std::uint64_t hash;
  std::uint64_t size;
  // Detour trusts the counts inside a tile and reads wherever they point, so a damaged body must never
  // reach it: the checksum catches flipped or zeroed bytes the length check cannot.
  std::uint64_t checksum;
};

std::uint64_t checksumOf(const std::vector<unsigned char>& data) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char b : data) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}
}  // namespace

fs::path NavMeshCache::defaultFolder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    return fs::path(xdg) / "smashdown" / "nav";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".cache" / "smashdown" / "nav";
  return {};
}

fs::path NavMeshCache::fileFor(std::uint64_t hash) const {
  return folder_ / fmt::format("{:016x}.navmesh", hash);
}

bool NavMeshCache::load(std::uint64_t hash, std::vector<unsigned char>& data, std::string& problem) const {
  data.clear();
  problem.clear();
  if (!enabled()) return false;
  const fs::path file = fileFor(hash);
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  Header h{};
  in.read(reinterpret_cast<char*>(&h), sizeof h);
  std::error_code ec;
  const auto fileSize = fs::file_size(file, ec);
  if (!in || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.hash != hash || h.size == 0 ||
      h.size > kMaxSize || ec || fileSize != sizeof h + h.size) {
    problem = fmt::format("the cached navigation mesh '{}' is damaged", file.string());
    return false;
  }
  data.resize(h.size);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(h.size));
  if (!in) {
    data.clear();
    problem = fmt::format("the cached navigation mesh '{}' could not be read", file.string());
    return false;
  }
  if (checksumOf(data) != h.checksum) {
    data.clear();
    problem = fmt::format("the cached navigation mesh '{}' is damaged", file.string());
    return false;
  }
  // A mesh in use counts as recent, so pruning drops the ones no scene has asked for in a while.
  fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
  return true;
}

bool NavMeshCache::store(std::uint64_t hash, const std::vector<unsigned char>& data,
                         std::string& problem) const {
  problem.clear();
  if (!enabled()) return true;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const fs::path file = fileFor(hash);
  // Several games (or test processes) may bake the same mesh at once: each writes its own temporary file,
  // so no writer truncates another's half-written file just before that one is renamed into place.
  static std::atomic<unsigned> serial{0};
  fs::path temporary = file;
  temporary += fmt::format(".{}-{}.tmp", ::getpid(), serial.fetch_add(1));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.hash = hash;
    h.size = data.size();
    h.checksum = checksumOf(data);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) {
      problem = fmt::format("the navigation mesh could not be written to '{}'", temporary.string());
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, file, ec);
  if (ec) {
    problem = fmt::format("the navigation mesh could not be saved as '{}': {}", file.string(), ec.message());
    fs::remove(temporary, ec);
    return false;
  }
  prune(file);
  return true;
}

void NavMeshCache::prune(const fs::path& keep) const {
  std::vector<std::pair<fs::file_time_type, fs::path>> meshes;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".navmesh") continue;
    meshes.emplace_back(entry.last_write_time(ec), entry.path());
  }
  if (meshes.size() <= maxEntries_) return;
  std::sort(meshes.begin(), meshes.end());
  std::size_t excess = meshes.size() - maxEntries_;
  for (const auto& [time, path] : meshes) {
    if (excess == 0) break;
    if (path == keep) continue;
    if (fs::remove(path, ec)) --excess;
  }
}

}  // namespace sd
