/*
 * Reads the text entries that describe animation clips. parseClipDefinition moves through an entry
 * with nextPart, which takes one colon-separated part at a time, and gives each part to a strict
 * parser. It fills a local clip and hands it over only on success, so a rejected entry leaves the
 * caller's clip untouched.
 */
#include "engine/anim/animation_clip.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace sd {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool parseFloat(std::string_view text, float& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // The whole text must be used up, so "1.2s" fails, and isfinite turns away "inf" and "nan",
  // which from_chars accepts. On failure `out` may already have been written.
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parseInt(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits off the text up to the next ':' (all of it when there is none).
std::string_view nextPart(std::string_view& rest, bool& more) {
  const std::size_t colon = rest.find(':');
  std::string_view part = rest.substr(0, colon);
  // Tells "run:", where an empty part is still to come, from "run", where nothing follows.
  more = colon != std::string_view::npos;
  rest = more ? rest.substr(colon + 1) : std::string_view();
  return trim(part);
}

}  // namespace

bool parseWrapMode(std::string_view text, WrapMode& out) {
  if (text == "loop") {
    out = WrapMode::Loop;
  } else if (text == "once") {
    out = WrapMode::Once;
  } else if (text == "clamp") {
    out = WrapMode::Clamp;
  } else if (text == "default") {
    out = WrapMode::Default;
  } else {
    // Matching is case-sensitive, so "Loop" lands here and `out` keeps its value.
    return false;
  }
  return true;
}

const char* wrapModeName(WrapMode mode) {
  switch (mode) {
    case WrapMode::Loop:
      return "loop";
    case WrapMode::Once:
      return "once";
    case WrapMode::Clamp:
      return "clamp";
    case WrapMode::Default:
      break;
  }
  return "default";
}

bool parseClipDefinition(std::string_view definition, AnimationClip& out, std::string& problem) {
  static constexpr const char* kForm = " (expected \"name:length[:loop|once|clamp[:layer[:speed]]]\")";
  AnimationClip clip;
  std::string_view rest = definition;
  bool more = false;

  clip.name = std::string(nextPart(rest, more));
  if (clip.name.empty()) {
    problem = std::string("has no clip name") + kForm;
    return false;
  }
  // A missing length becomes an empty view, which parseFloat refuses, so "walk" and "walk:" fail
  // alike.
  const std::string_view length = more ? nextPart(rest, more) : std::string_view();
  if (!parseFloat(length, clip.length) || clip.length < 0) {
    problem = "has no valid length (a number of seconds, 0 or more)";
    problem += kForm;
    return false;
  }
  if (more) {
    const std::string_view wrap = nextPart(rest, more);
    // In "run:0.9::-1" the empty third part skips the parser, and -1 is then read as the layer.
    if (!wrap.empty() && !parseWrapMode(wrap, clip.wrap)) {
      problem =
          "has the wrap mode \"" + std::string(wrap) + "\", which is none of loop, once, clamp, default";
      return false;
    }
  }
  if (more) {
    const std::string_view layer = nextPart(rest, more);
    if (!layer.empty() && !parseInt(layer, clip.layer)) {
      problem = "has the layer \"" + std::string(layer) + "\", which is not a whole number";
      return false;
    }
  }
  if (more) {
    const std::string_view speed = nextPart(rest, more);
    // Negative speeds pass; the player's onFrame then counts the clip's time down.
    if (!speed.empty() && !parseFloat(speed, clip.speed)) {
      problem = "has the speed \"" + std::string(speed) + "\", which is not a number";
      return false;
    }
  }
  // Still true only if a colon follows the speed, so "a:1:once:0:1:" is refused even though its
  // sixth part is empty.
  if (more) {
    problem = std::string("has more than five parts") + kForm;
    return false;
  }
  out = std::move(clip);
  return true;
}

}  // namespace sd
