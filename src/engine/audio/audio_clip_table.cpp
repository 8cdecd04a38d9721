/*
 * Answers clip names with a length and a file, and remembers each answer in resolved_. Lengths
 * from content wait in defined_ and are used only when no readable WAV file is found. The usual
 * order is setContentRoot, then readAllFiles to fill resolved_ ahead of play, then lookup, which
 * resolves whatever is still missing. define may come before or after a lookup, since it also
 * corrects an answer that was given without a file.
 */
#include "engine/audio/audio_clip_table.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/audio/wav_file_info.h"
#include "engine/log.h"
#include "engine/scene_object.h"

namespace sd {

namespace {

// A clip name becomes part of a file path, so it may only name a file below sounds/: relative, without
// ".." steps, backslashes or control characters.
std::string describe(const SceneObject* asker) {
  // A null asker is reported as "code", for lookups that no source made.
  return asker ? "the audio source on " + asker->path() : std::string("code");
}

bool safeClipPath(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  for (char c : name)
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  std::size_t start = 0;
  // The test is <= so that a trailing slash still yields one last, empty part: "steps/" gives
  // "steps" and then "", and is refused. "steps/wood" passes with two parts.
  while (start <= name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

void AudioClipTable::setContentRoot(const std::filesystem::path& root) {
  // The audio service calls this before every clip lookup, so an unchanged root has to leave the
  // remembered answers alone.
  if (root.native() == root_.native()) return;
  root_ = root;
  // Drops the answers from content too, but defined_ stays, so the next lookup finds those lengths
  // again. References returned by lookup end here.
  resolved_.clear();
  filesRead_ = false;
}

void AudioClipTable::readAllFiles() {
  if (filesRead_ || root_.empty()) return;
  // Set before the folder is checked, so a missing sounds/ folder is not looked for again until
  // the root changes.
  filesRead_ = true;
  namespace fs = std::filesystem;
  const fs::path folder = root_ / "sounds";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  // Sorted, so the table fills the same way on every run.
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".wav" && it->is_regular_file(ec)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // The path below sounds/ without its extension is the clip name: sounds/steps/wood.wav becomes
    // "steps/wood", the same key a source would ask for.
    const std::string name = file.lexically_relative(folder).replace_extension().generic_string();
    if (!safeClipPath(name) || resolved_.find(name) != resolved_.end()) continue;
    const WavFileInfo info = WavFileInfo::read(file);
    // No entry is stored for an unreadable file; one would make lookup return early, and the
    // problem would never be reported.
    if (!info.ok) continue;
    Clip clip;
    clip.length = info.seconds;
    clip.file = (folder / (name + ".wav")).string();
    clip.known = true;
    resolved_.emplace(name, std::move(clip));
  }
}

void AudioClipTable::define(std::string_view name, float seconds) {
  auto it = defined_.find(name);
  if (it == defined_.end())
    defined_.emplace(std::string(name), seconds);
  else
    it->second = seconds;
  // A name already looked up without a file takes the new length.
  if (auto r = resolved_.find(name); r != resolved_.end() && r->second.file.empty()) {
    r->second.length = seconds;
    r->second.known = true;
  }
}

const AudioClipTable::Clip& AudioClipTable::lookup(std::string_view name, Log& log,
                                                   const SceneObject* asker) {
  if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
  // Unknown clips are stored as well, which is what limits the warning to one per name. The map is
  // node-based, so the returned reference survives later insertions.
  return resolved_.emplace(std::string(name), resolve(name, log, asker)).first->second;
}

AudioClipTable::Clip AudioClipTable::resolve(std::string_view name, Log& log,
                                             const SceneObject* asker) const {
  Clip clip;
  std::string fileProblem;
  // A refused name never touches the disk, but it can still get its length from defined_ below.
  if (!safeClipPath(name)) {
    fileProblem = "its name cannot name a file under sounds/ (only relative names without \"..\" can)";
  } else if (!root_.empty()) {
    const std::filesystem::path file = root_ / "sounds" / (std::string(name) + ".wav");
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      const WavFileInfo info = WavFileInfo::read(file);
      if (info.ok) {
        clip.length = info.seconds;
        clip.file = file.string();
        clip.known = true;
        return clip;
      }
      fileProblem = "its file " + file.string() + " " + info.problem;
    }
  }
  if (auto it = defined_.find(name); it != defined_.end()) {
    clip.length = it->second;
    clip.known = true;
    if (!fileProblem.empty())
      log.warningf("Sound clip \"{}\" (played by {}): {}; the length from the clip library is used.", name,
                   describe(asker), fileProblem);
    return clip;
  }
  // The result keeps known false and length 0; fileProblem, if set, is added to the message.
  log.warningf(
      "Sound clip \"{}\" (played by {}) has no file sounds/{}.wav under the content folder and no length "
      "in an AudioClipLibrary{}{}; it plays as silence of length 0.",
      name, describe(asker), name, fileProblem.empty() ? "" : ", and ", fileProblem);
  return clip;
}

}  // namespace sd
