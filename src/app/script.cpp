/*
 * Parses a line-based script language and plays it against a World. Script::parse cuts each line
 * into words and checks them against the command table or the registered extensions, so no command
 * acts until the whole text has passed. ScriptRunner then takes the stored lines in order, checks
 * a built-in line once more, and its run function reads the words again and acts. The frames and
 * wait commands both advance through ScriptRunner::frames, which keeps the aim on its targets and
 * raises stopped_ at a quit or the time limit. A failed expectation is reported apart from a line
 * that could not be carried out.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "app/world_report.h"
#include "engine/camera.h"
#include "engine/content_json.h"
#include "engine/content_library.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "player/camera_control.h"

namespace sd {

namespace {

// The whole word has to be the number: for "12x" from_chars stops at the x, so r.ptr is not the
// end and the result is false. A leading blank or '+' is refused too, and a value too large for
// long long sets r.ec.
bool toInt(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Reads through the wider type so that 2147483648 is refused by the range test instead of
// wrapping. The output is written only on success.
bool toInt32(const std::string& s, int& out) {
  long long n = 0;
  if (!toInt(s, n) || n < INT32_MIN || n > INT32_MAX) return false;
  out = static_cast<int>(n);
  return true;
}

// strtod skips leading blanks by itself, so a quick look at the first character refuses them. The
// end test rejects trailing text such as "1.5m", and isfinite rejects "inf", "nan" and values that
// overflow, such as "1e999".
bool toNumber(const std::string& s, double& out) {
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// Cuts one raw line into words, pushing to words and quoted together so that both keep the same
// length and index. The line: expect text "a b" # note, gives the words expect, text and a b, with
// only the last marked quoted. Blank and comment lines succeed with no words.
bool splitLine(const std::string& raw, ScriptLine& line, std::string& error) {
  std::size_t i = 0;
  while (i < raw.size()) {
    const char c = raw[i];
    // Scripts are read in binary, so a line from a CRLF file still ends in '\r'; it counts as a
    // blank here.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // The test runs only where a word could begin, so '#' inside an unquoted word, as in a#b,
    // stays part of it.
    if (c == '#') break;
    if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < raw.size()) {
        const char d = raw[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          // A backslash as the very last character has nothing to escape. Leaving the loop with
          // closed still false turns it into the "not closed" error.
          if (i >= raw.size()) break;
          const char e = raw[i++];
          if (e == 'n')
            word += '\n';
          else if (e == '"')
            word += '"';
          else if (e == '\\')
            word += '\\';
          else {
            error = std::string("unknown escape '\\") + e + "' in a quoted text (use \\n, \\\" or \\\\)";
            return false;
          }
        } else {
          word += d;
        }
      }
      if (!closed) {
        error = "a quoted text is not closed";
        return false;
      }
      // An empty quoted text still counts as a word. No blank is needed after the closing quote:
      // "a"b gives two words, the first quoted and the second not.
      line.words.push_back(word);
      line.quoted.push_back(true);
      continue;
    }
    // An unquoted word runs up to the next blank, so a quote mark in its middle is an ordinary
    // character and escapes are not read.
    std::string word;
    while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') word += raw[i++];
    line.words.push_back(word);
    line.quoted.push_back(false);
  }
  return true;
}

// Builds the word-count message from a command's limits: 4 and 5 for move give "'move' takes 4 to
// 5 argument(s)", while equal limits give the single number.
std::string describeShape(const std::string& name, std::size_t minArgs, std::size_t maxArgs) {
  std::string s = "'" + name + "' takes ";
  if (minArgs == maxArgs)
    s += std::to_string(minArgs);
  else
    s += std::to_string(minArgs) + " to " + std::to_string(maxArgs);
  return s + " argument(s)";
}

// A JSON value as one line of text for a message; bytes that are not UTF-8 are replaced, never thrown on.
std::string jsonText(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// --- member targets: "PATH:Type.NAME" or, where allowed, a bare "Type.NAME" ----------------------------

struct MemberTarget {
  std::string path;  // empty for the bare form
  std::string type;
  std::string member;
};

// Cuts a target into its parts: "/Yard/Gate:Door.open" gives the path "/Yard/Gate", the type
// "Door" and the member "open". Only the shape is judged here; whether the object, type and member
// exist is for the callers to find out.
bool splitMember(const std::string& word, bool pathRequired, MemberTarget& out, std::string& why) {
  std::string rest = word;
  out.path.clear();
  if (!word.empty() && word[0] == '/') {
    // The last colon separates path from type, so a colon earlier in the path stays with the path.
    // An index below 2 would leave no name after the slash, as in "/:Door.open".
    const auto colon = word.rfind(':');
    if (colon == std::string::npos || colon < 2) {
      why = "'" + word + "' is not PATH:Type.NAME";
      return false;
    }
    out.path = word.substr(0, colon);
    rest = word.substr(colon + 1);
  } else if (pathRequired) {
    why = "'" + word + "' is not PATH:Type.NAME (the path starts with '/')";
    return false;
  }
  // The first dot divides type from member, and neither side may be empty: ".open" and "Door." are
  // both refused.
  const auto dot = rest.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) {
    why = "'" + word + "' is not " + std::string(pathRequired ? "PATH:" : "[PATH:]") + "Type.NAME";
    return false;
  }
  out.type = rest.substr(0, dot);
  out.member = rest.substr(dot + 1);
  return true;
}

// Looks the type up by its registered name, which needs no world, so it can serve the checks made
// at parse time.
const TypeDesc* registeredType(const std::string& name, std::string& why) {
  const TypeDesc* type = TypeRegistry::instance().find(name);
  if (!type) why = "no component type '" + name + "'";
  return type;
}

// The first component of that type (or a type inheriting it) on the object.
Component* componentOfType(SceneObject& object, const std::string& typeName) {
  for (auto& c : object.components())
    if (c->type().is(typeName)) return c.get();
  return nullptr;
}

// --- literal values: numbers, true/false, none, quoted texts, paths, number tuples ---------------------

// How many words a value of the kind takes; 0 for kinds a script cannot write.
std::size_t wordsFor(FieldKind kind) {
  switch (kind) {
    case FieldKind::Vec2:
      return 2;
    case FieldKind::Vec3:
      return 3;
    case FieldKind::Color:
      return 4;
    case FieldKind::ObjectRefList:
    case FieldKind::ComponentRefList:
    case FieldKind::FloatList:
    case FieldKind::IntList:
    case FieldKind::StringList:
    case FieldKind::Vec3List:
      return 0;
    default:
      return 1;
  }
}

// Translates an operation's parameter kind into the matching field kind, so that wordsFor and
// readValue serve both fields and operation arguments.
FieldKind fieldKindOf(ArgKind kind) {
  switch (kind) {
    case ArgKind::Bool:
      return FieldKind::Bool;
    case ArgKind::Int:
      return FieldKind::Int;
    case ArgKind::Float:
      return FieldKind::Float;
    case ArgKind::String:
      return FieldKind::String;
    case ArgKind::Vec3:
      return FieldKind::Vec3;
    case ArgKind::ObjectRef:
      return FieldKind::ObjectRef;
  }
  // Taken when no case above matches, so that every path returns a value.
  return FieldKind::ObjectRef;
}

// A lone "/" names no object, so at least one character has to follow the slash.
bool isPathWord(const std::string& word) {
  return word.size() >= 2 && word[0] == '/';
}

// Reads the value of `kind` from words [first, first + wordsFor(kind)). With no world only the shape is
// checked (paths are resolved when the line runs). `field` is needed for component references.
bool readValue(World* world, FieldKind kind, const FieldDesc* field, const ScriptLine& line,
               std::size_t first, Value& out, std::string& why) {
  // The index is not tested here. Callers compare the word count with wordsFor first, and a line
  // that is too short must not get this far.
  const std::string& word = line.words[first];
  const bool quoted = line.quoted[first];
  double numbers[4] = {0, 0, 0, 1};
  auto readNumbers = [&](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      if (line.quoted[first + i] || !toNumber(line.words[first + i], numbers[i])) {
        why = "'" + line.words[first + i] + "' is not a number";
        return false;
      }
    return true;
  };
  // Two ways to fail: a case that has already set its own reason returns false, while one that
  // breaks out gets the general "is not" message below the switch.
  switch (kind) {
    case FieldKind::Bool:
      if (quoted || (word != "true" && word != "false")) break;
      out = word == "true";
      return true;
    case FieldKind::Int: {
      int n = 0;
      if (quoted || !toInt32(word, n)) break;
      out = n;
      return true;
    }
    case FieldKind::Float:
      if (!readNumbers(1)) return false;
      out = static_cast<float>(numbers[0]);
      return true;
    case FieldKind::String:
      // Texts have to be in quotes, so an unquoted true or 12 is not taken for a text by mistake.
      if (!quoted) break;
      out = word;
      return true;
    case FieldKind::Vec2:
      if (!readNumbers(2)) return false;
      out = glm::vec2(numbers[0], numbers[1]);
      return true;
    case FieldKind::Vec3:
      if (!readNumbers(3)) return false;
      out = glm::vec3(numbers[0], numbers[1], numbers[2]);
      return true;
    case FieldKind::Color:
      if (!readNumbers(4)) return false;
      out = Color{static_cast<float>(numbers[0]), static_cast<float>(numbers[1]),
                  static_cast<float>(numbers[2]), static_cast<float>(numbers[3])};
      return true;
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: {
      // Only the unquoted word is the null reference. It is stored as a null Handled*, the same
      // alternative that found objects and components use, so sameValue can compare them.
      if (!quoted && word == "none") {
        out = static_cast<Handled*>(nullptr);
        return true;
      }
      if (!isPathWord(word)) break;
      // Parse time ends here: the path has the right shape, and out is left untouched because the
      // checking callers throw the value away.
      if (!world) return true;
      std::string objectPath = word, typeName;
      // An object argument may name a component too; operations taking a component get it that way.
      if (const auto colon = word.rfind(':'); colon != std::string::npos && colon > 0) {
        objectPath = word.substr(0, colon);
        typeName = word.substr(colon + 1);
      }
      SceneObject* object = world->findPath(objectPath);
      if (!object) {
        why = "no object at '" + objectPath + "'";
        return false;
      }
      // A plain path is enough for an object reference. With a type after the colon the lookup
      // goes on, and the component itself becomes the value.
      if (kind == FieldKind::ObjectRef && typeName.empty()) {
        out = static_cast<Handled*>(object);
        return true;
      }
      // A named type decides when there is one. Otherwise the field's own pick function chooses a
      // component on the object; operation arguments come with no field, so a null result then
      // leads to the error below.
      Component* c = typeName.empty() ? (field && field->pick ? field->pick(*object) : nullptr)
                                      : componentOfType(*object, typeName);
      if (!c) {
        why = "no fitting component on '" + word + "'";
        return false;
      }
      out = static_cast<Handled*>(c);
      return true;
    }
    default:
      why = std::string("a script cannot write ") + fieldKindName(kind);
      return false;
  }
  why = "'" + word + "' is not " + fieldKindName(kind);
  return false;
}

// Floats within 1e-4, vectors and colours per component, references by target, the rest exactly.
bool sameValue(const Value& actual, const Value& expected) {
  // The tolerance absorbs rounding between the decimal text and the stored float: an actual
  // 0.30005 matches an expected 0.3, and 0.3002 does not.
  constexpr float kTolerance = 1e-4f;
  auto near = [&](float a, float b) { return std::abs(a - b) <= kTolerance; };
  // The type of the actual value decides how to compare. A float also accepts an expected int,
  // while vectors and colours need the same type on both sides.
  if (auto* a = std::get_if<float>(&actual)) {
    if (auto* e = std::get_if<float>(&expected)) return near(*a, *e);
    if (auto* e = std::get_if<int>(&expected)) return near(*a, static_cast<float>(*e));
    return false;
  }
  if (auto* a = std::get_if<glm::vec2>(&actual)) {
    auto* e = std::get_if<glm::vec2>(&expected);
    return e && near(a->x, e->x) && near(a->y, e->y);
  }
  if (auto* a = std::get_if<glm::vec3>(&actual)) {
    auto* e = std::get_if<glm::vec3>(&expected);
    return e && near(a->x, e->x) && near(a->y, e->y) && near(a->z, e->z);
  }
  if (auto* a = std::get_if<Color>(&actual)) {
    auto* e = std::get_if<Color>(&expected);
    return e && near(a->r, e->r) && near(a->g, e->g) && near(a->b, e->b) && near(a->a, e->a);
  }
  // Integers, booleans, texts and references end up here; for values of different alternatives the
  // comparison is simply false.
  return actual == expected;
}

// A field value line: the target, then the words of its value. Checked against the registered type.
bool checkFieldLine(const ScriptLine& line, std::size_t targetIndex, std::string& why) {
  // Needs no world, so it can run at parse time. It goes from target to type to field to word
  // count, each step relying on the one before, and reads the value last with a null world to test
  // its shape.
  MemberTarget target;
  if (!splitMember(line.words[targetIndex], true, target, why)) return false;
  const TypeDesc* type = registeredType(target.type, why);
  if (!type) return false;
  const FieldDesc* field = type->field(target.member);
  if (!field) {
    why = target.type + " has no field '" + target.member + "'";
    return false;
  }
  const std::size_t want = wordsFor(field->kind);
  // Zero marks the list kinds. They are turned away before the count is compared, so the message
  // can name the kind.
  if (want == 0) {
    why = "the field " + target.type + "." + target.member + " is " + fieldKindName(field->kind) +
          ", which a script cannot write";
    return false;
  }
  // Counts the words after the target. For: field PATH:Type.NAME 1 0 0, there are five words and
  // targetIndex is 1, so 5 - 1 - 1 = 3 are left for the value.
  const std::size_t given = line.words.size() - targetIndex - 1;
  // Colours may leave out their alpha.
  if (given != want && !(field->kind == FieldKind::Color && given == 3)) {
    why = target.type + "." + target.member + " takes " + std::to_string(want) + " word(s) for " +
          fieldKindName(field->kind) + ", not " + std::to_string(given);
    return false;
  }
  Value ignored;
  // readValue reads four numbers for a colour, so a copy of the line gets an alpha of 1 appended;
  // the words 1 0 0 are read as 1 0 0 1. The caller's line stays as written.
  if (given == 3 && field->kind == FieldKind::Color) {
    ScriptLine withAlpha = line;
    withAlpha.words.push_back("1");
    withAlpha.quoted.push_back(false);
    return readValue(nullptr, field->kind, field, withAlpha, targetIndex + 1, ignored, why);
  }
  return readValue(nullptr, field->kind, field, line, targetIndex + 1, ignored, why);
}

// The component and field a field line names, looked up now.
struct BoundField {
  // Both pointers refer to things owned elsewhere and are meant for use within the line that
  // looked them up, since a later frame may remove the object.
  Component* component = nullptr;
  const FieldDesc* field = nullptr;
  Value value;
};

// The run-time partner of checkFieldLine: the same target, now resolved in the live world, with
// paths in the value resolved too. Shared by field, which writes the value, and by expect field,
// which compares it.
bool bindFieldLine(World& world, const ScriptLine& line, std::size_t targetIndex, BoundField& out,
                   std::string& why) {
  MemberTarget target;
  if (!splitMember(line.words[targetIndex], true, target, why)) return false;
  SceneObject* object = world.findPath(target.path);
  if (!object) {
    why = "no object at '" + target.path + "'";
    return false;
  }
  out.component = componentOfType(*object, target.type);
  if (!out.component) {
    why = "no " + target.type + " on '" + target.path + "'";
    return false;
  }
  // Asks the component's own type, which may inherit from the one the script names, so the field
  // found belongs to the object at hand.
  out.field = out.component->type().field(target.member);
  if (!out.field) {
    why = target.type + " has no field '" + target.member + "'";
    return false;
  }
  // The short colour form is completed here as well, because the check worked on its own copy and
  // did not alter the stored line.
  if (line.words.size() - targetIndex - 1 == 3 && out.field->kind == FieldKind::Color) {
    ScriptLine withAlpha = line;
    withAlpha.words.push_back("1");
    withAlpha.quoted.push_back(false);
    return readValue(&world, out.field->kind, out.field, withAlpha, targetIndex + 1, out.value, why);
  }
  return readValue(&world, out.field->kind, out.field, line, targetIndex + 1, out.value, why);
}

// Number words [first, first + count) into out; false names the first that is not a number.
bool readNumbers(const ScriptLine& line, std::size_t first, std::size_t count, double* out,
                 std::string& why) {
  // The caller guarantees that the words exist and that out has room for count values. Numbers
  // before a bad word have already been written, so out is of no use after a false result.
  for (std::size_t i = 0; i < count; ++i)
    if (line.quoted[first + i] || !toNumber(line.words[first + i], out[i])) {
      why = "'" + line.words[first + i] + "' is not a number";
      return false;
    }
  return true;
}

// Finds the first active, interactable button of the active scene (then of the kept objects) that calls
// the operation.
Button* findButton(World& world, const std::string& operation) {
  // The search goes root by root and keeps the first match; after that, the early return lets the
  // remaining roots pass without work.
  Button* found = nullptr;
  world.forEachRoot([&](SceneObject& root) {
    if (found) return;
    std::vector<Button*> buttons;
    root.getAllInChildren<Button>(buttons, false);
    // All three conditions have to hold, so a disabled button that calls the operation does not
    // hide a usable one further on.
    for (Button* b : buttons)
      if (b->isActiveAndEnabled() && b->interactable && b->calls(operation)) {
        found = b;
        return;
      }
  });
  return found;
}

// The active object at PATH nearest to the point. Several roots may share a name (NPCs copied from one
// template), so the sights take the closest of them; nullptr when none is there.
SceneObject* nearestAtPath(const World& world, std::string_view path, const glm::vec3& from) {
  // Splits "/Zombie/Body/Head" into the root name "Zombie" and the rest "Body/Head". The rest is
  // then looked up below every root with that name, where "/Zombie" alone stands for the root
  // itself.
  if (path.size() < 2 || path.front() != '/') return nullptr;
  path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  SceneObject* best = nullptr;
  float bestDistance = 0.f;
  world.forEachRoot([&](SceneObject& root) {
    if (root.name() != rootName) return;
    SceneObject* candidate = rest.empty() ? &root : root.findChild(rest);
    // Inactive candidates are left out before distances are compared, so a nearer but switched-off
    // copy cannot win over an active one.
    if (!candidate || !candidate->activeInHierarchy()) return;
    const float distance = glm::distance(candidate->placement().position(), from);
    // The first candidate is taken whatever its distance, because bestDistance means nothing until
    // best is set. On a tie the earlier root stays.
    if (!best || distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  });
  return best;
}

// Compares the whole text exactly, including case: "Score: 5" does not match a search for "Score".
// Texts reported as not active are passed over.
bool anyTextShows(World& world, const std::string& text) {
  bool found = false;
  forEachShownText(world, [&](const ShownText& t) {
    if (t.active && t.text == text) found = true;
  });
  return found;
}

// A point argument is three numbers, or one word "x,y,z" as buttons write it.
std::size_t argumentWordsAt(ArgKind kind, const ScriptLine& line, std::size_t at) {
  // The bound on at matters for a line that is too short: it then asks for the full three words,
  // and the count test in readArguments reports the shortage.
  if (kind == ArgKind::Vec3 && at < line.words.size() && line.words[at].find(',') != std::string::npos)
    return 1;
  return wordsFor(fieldKindOf(kind));
}

// Reads the words after the operation's name, which is words[1], into one Value per parameter.
// Called with no world when the script is parsed and with the live one when the line runs.
bool readArguments(World* world, const OpDesc& op, const std::string& name, const ScriptLine& line,
                   std::vector<Value>& args, std::string& why) {
  // The needed count depends on how points are written, so it is found by walking the line. For a
  // point and a number, "1,2,3 5" needs 2 words and "1 2 3 5" needs 4.
  std::size_t want = 0;
  for (std::size_t i = 0, at = 2; i < op.params.size(); ++i) {
    const std::size_t n = argumentWordsAt(op.params[i], line, at);
    want += n;
    at += n;
  }
  const std::size_t given = line.words.size() - 2;
  // Has to come before the values are read, because readValue takes words by index without a
  // bounds test.
  if (given != want) {
    why = name + " takes " + std::to_string(op.params.size()) + " argument(s)";
    if (want != op.params.size()) why += " in " + std::to_string(want) + " words";
    why += ", not " + std::to_string(given);
    return false;
  }
  std::size_t at = 2;
  for (ArgKind k : op.params) {
    Value v;
    const std::size_t n = argumentWordsAt(k, line, at);
    bool ok = false;
    // The comma form is one word and has its own parser; readValue would expect three separate
    // numbers.
    if (k == ArgKind::Vec3 && n == 1) {
      glm::vec3 p;
      ok = !line.quoted[at] && parseVec3Argument(line.words[at], p);
      if (ok) v = p;
    } else {
      ok = readValue(world, fieldKindOf(k), nullptr, line, at, v, why);
    }
    if (!ok) {
      // Reasons that begin with "no ", such as "no object at", say more than a general message and
      // are kept. Others are replaced by one that names the argument's kind.
      if (why.rfind("no ", 0) != 0) why = "argument '" + line.words[at] + "' is not " + argKindName(k);
      return false;
    }
    at += n;
    args.push_back(std::move(v));
  }
  return true;
}

}  // namespace

// The language: one entry a command, with its word counts, the checks made when the script is parsed
// (so a typo fails before the first line has changed anything) and what it does when it runs.
struct ScriptCommands {
  using Check = bool (*)(const ScriptLine&, std::string& why);
  using Run = bool (*)(ScriptRunner&, const ScriptLine&, std::string& why, bool& expectationFailed);
  // The limits count the words after the command's name. A null check means that the word count is
  // all that is tested at parse time.
  struct Command {
    const char* name;
    std::size_t minArgs;
    std::size_t maxArgs;
    Check check;
    Run run;
  };

  // Names have to match exactly, case included. The result points into the static table and stays
  // valid for the rest of the program.
  static const Command* find(const std::string& name) {
    for (const Command& c : table())
      if (name == c.name) return &c;
    return nullptr;
  }

  static const std::vector<Command>& table() {
    // The limits have to agree with what the functions index. For example, field allows 5 words, a
    // target and up to four numbers of a colour, and expect allows 6 because its own field form
    // has one word more. Raising the limits of move or spawn would overrun their arrays of four
    // numbers.
    static const std::vector<Command> commands = {
        {"set", 2, 2, checkSet, runSet},          {"load", 1, 1, nullptr, runLoad},
        {"frames", 1, 1, checkFrames, runFrames}, {"wait", 1, 1, checkWait, runWait},
        {"press", 1, 1, nullptr, runPress},       {"click", 2, 2, checkClick, runClick},
        {"call", 1, 32, checkCall, runCall},      {"field", 2, 5, checkField, runField},
        {"move", 4, 5, checkMove, runMove},       {"spawn", 5, 6, checkSpawn, runSpawn},
        {"aim", 1, 16, checkAim, runAim},         {"input", 2, 2, checkInput, runInput},
        {"expect", 2, 6, checkExpect, runExpect}, {"dump", 0, 1, nullptr, runDump},
    };
    return commands;
  }

  // --- set, load, frames, wait ---
  static bool checkSet(const ScriptLine& l, std::string& why) {
    int n = 0;
    if (l.quoted[2] || !toInt32(l.words[2], n)) {
      why = "'set' needs a 32-bit integer value, not '" + l.words[2] + "'";
      return false;
    }
    return true;
  }
  // Lines store only words, so the number is read again. The result needs no test because runLine
  // has just repeated the check.
  static bool runSet(ScriptRunner& r, const ScriptLine& l, std::string&, bool&) {
    int n = 0;
    toInt32(l.words[2], n);
    r.world_.prefs().set(l.words[1], n);
    return true;
  }
  // The line passes whatever name it is given; expect scene is the line that tests which scene is
  // active.
  static bool runLoad(ScriptRunner& r, const ScriptLine& l, std::string&, bool&) {
    r.world_.loadScene(l.words[1]);
    return true;
  }
  static bool checkFrames(const ScriptLine& l, std::string& why) {
    long long n = 0;
    if (l.quoted[1] || !toInt(l.words[1], n) || n < 0) {
      why = "'frames' needs a whole number of frames, not '" + l.words[1] + "'";
      return false;
    }
    return true;
  }
  // The outcome of frames is not returned here. An early end is remembered in stopped_, which
  // ScriptRunner::run looks at after the line.
  static bool runFrames(ScriptRunner& r, const ScriptLine& l, std::string&, bool&) {
    long long n = 0;
    toInt(l.words[1], n);
    r.frames(static_cast<long>(n));
    return true;
  }
  // Fractions are allowed, and 0 is too; a wait of 0 still runs one frame.
  static bool checkWait(const ScriptLine& l, std::string& why) {
    double s = 0;
    if (l.quoted[1] || !toNumber(l.words[1], s) || s < 0) {
      why = "'wait' needs a number of seconds, not '" + l.words[1] + "'";
      return false;
    }
    return true;
  }
  static bool runWait(ScriptRunner& r, const ScriptLine& l, std::string&, bool&) {
    double s = 0;
    toNumber(l.words[1], s);
    r.wait(s);
    return true;
  }

  // --- press, click ---
  static bool runPress(ScriptRunner& r, const ScriptLine& l, std::string& why, bool&) {
    World& world = r.world_;
    Button* b = findButton(world, l.words[1]);
    if (!b) {
      why = "no active, interactable button calls '" + l.words[1] + "' in scene '" + world.activeSceneName() +
            "'";
      return false;
    }
    ScreenRect rect;
    if (!world.ui().screenRect(b->object(), rect)) {
      why =
          "the button " + b->object().path() + " that calls '" + l.words[1] + "' is not on any active canvas";
      return false;
    }
    // The rectangle counts y upwards while pressAt counts it downwards, so the centre is flipped.
    // On a screen 720 high, a button with y 100 and height 40 has its centre at 120 and is pressed
    // at 600.
    const float cx = rect.x + rect.w / 2, cyUp = rect.y + rect.h / 2;
    world.ui().pressAt(cx, static_cast<float>(world.screen().height) - cyUp);
    return true;
  }
  static bool checkClick(const ScriptLine& l, std::string& why) {
    double p[2];
    if (!readNumbers(l, 1, 2, p, why)) {
      why = "'click' needs two pixel coordinates: " + why;
      return false;
    }
    return true;
  }
  // Takes the pixels as pressAt does, with y counted from the top, so no flip is needed.
  static bool runClick(ScriptRunner& r, const ScriptLine& l, std::string& why, bool&) {
    double p[2];
    readNumbers(l, 1, 2, p, why);
    r.world_.ui().pressAt(static_cast<float>(p[0]), static_cast<float>(p[1]));
    return true;
  }

  // --- call [PATH:]Type.Operation ARG… ---
  static bool checkCall(const ScriptLine& l, std::string& why) {
    MemberTarget target;
    if (!splitMember(l.words[1], false, target, why)) return false;
    const TypeDesc* type = registeredType(target.type, why);
    if (!type) return false;
    const OpDesc* op = type->op(target.member);
    if (!op) {
      why = target.type + " has no operation '" + target.member + "'";
      return false;
    }
    std::vector<Value> ignored;
    return readArguments(nullptr, *op, l.words[1], l, ignored, why);
  }
  // With a path, the component has to be on exactly that object. Without one, the first enabled
  // component of the type in the scene's objects is taken, so a script that cares which of several
  // it gets should name the path.
  static bool runCall(ScriptRunner& r, const ScriptLine& l, std::string& why, bool&) {
    World& world = r.world_;
    MemberTarget target;
    if (!splitMember(l.words[1], false, target, why)) return false;
    Component* component = nullptr;
    if (!target.path.empty()) {
      SceneObject* object = world.findPath(target.path);
      if (!object) {
        why = "no object at '" + target.path + "'";
        return false;
      }
      component = componentOfType(*object, target.type);
      if (!component) {
        why = "no " + target.type + " on '" + target.path + "'";
        return false;
      }
    } else {
      world.forEachRoot([&](SceneObject& root) {
        // Keeps the first hit: later roots are still visited but must not replace it.
        if (component) return;
        std::vector<Component*> all;
        root.getAllInChildren<Component>(all, false);
        for (Component* c : all)
          if (c->enabled() && c->type().is(target.type)) {
            component = c;
            return;
          }
      });
      if (!component) {
        why = "no enabled " + target.type + " in scene '" + world.activeSceneName() + "'";
        return false;
      }
    }
    // Looked up on the component's actual type, which may inherit from the named one.
    const OpDesc* op = component->type().op(target.member);
    if (!op) {
      why = target.type + " has no operation '" + target.member + "'";
      return false;
    }
    std::vector<Value> args;
    // Every argument is resolved before the operation is invoked, so a missing object leaves
    // nothing half done.
    if (!readArguments(&world, *op, l.words[1], l, args, why)) return false;
    op->invoke(*component, args);
    return true;
  }

  // --- field PATH:Type.NAME VALUE ---
  static bool checkField(const ScriptLine& l, std::string& why) { return checkFieldLine(l, 1, why); }
  // Binding looks the object, component and value up at this moment, and the field's own setter
  // has the last word on whether the value fits.
  static bool runField(ScriptRunner& r, const ScriptLine& l, std::string& why, bool&) {
    BoundField bound;
    if (!bindFieldLine(r.world_, l, 1, bound, why)) return false;
    if (!bound.field->set(*bound.component, bound.value)) {
      why = "the value does not fit " + l.words[1];
      return false;
    }
    return true;
  }

  // --- move PATH X Y Z [YAW] ---
  static bool checkMove(const ScriptLine& l, std::string& why) {
    if (!isPathWord(l.words[1])) {
      why = "'move' needs an object path (starting with '/'), not '" + l.words[1] + "'";
      return false;
    }
    double v[4];
    return readNumbers(l, 2, l.words.size() - 2, v, why);
  }
  static bool runMove(ScriptRunner& r, const ScriptLine& l, std::string& why, bool&) {
    World& world = r.world_;
    SceneObject* object = world.findPath(l.words[1]);
    if (!object) {
      why = "no object at '" + l.words[1] + "'";
      return false;
    }
    double v[4] = {0, 0, 0, 0};
    readNumbers(l, 2, l.words.size() - 2, v, why);
    // Six words are the command, the path, three coordinates and a yaw. Without the yaw an empty
    // optional is passed, so the object keeps its rotation instead of being turned to 0.
    const bool turn = l.words.size() == 6;
    place(world, *object, glm::vec3(v[0], v[1], v[2]), turn ? std::optional<float>(v[3]) : std::nullopt);
    return true;
  }

  // Places the object; the body, the agent and a view that turns the object follow at once.
  static void place(World& world, SceneObject& object, const glm::vec3& position, std::optional<float> yaw) {
    object.placement().setPosition(position);
    if (yaw) {
      object.placement().setRotation(glm::angleAxis(glm::radians(*yaw), glm::vec3(0, 1, 0)));
      // The player's view writes the body's yaw every frame, so it must turn with it.
      std::vector<CameraControl*> views;
      world.findAllComponents<CameraControl>(views, true);
      // Only views that turn this very object are changed, and their pitch is kept, so moving the
      // player does not tilt the camera.
      for (CameraControl* view : views)
        if (view->playerObj.get() == &object) view->SetView(*yaw, view->pitch);
    }
    // The agent keeps a position and a path of its own. Without the warp it would stay at the old
    // place, and without the reset it would go on following a path that began there.
    if (NavAgent* agent = object.get<NavAgent>()) {
      agent->warp(position);
      agent->resetPath();
    }
    // Hands the new placement to the bodies now, so that a query made before the next step finds
    // the object where it was put.
    if (auto* physics = world.service<PhysicsWorld>()) physics->syncTransforms();
  }

  // --- spawn TEMPLATE NAME X Y Z [YAW] ---
  static bool checkSpawn(const ScriptLine& l, std::string& why) {
    const std::string& name = l.words[2];
    if (name.empty() || name.find('/') != std::string::npos || name.find(':') != std::string::npos) {
      why = "'spawn' needs an object name without '/' or ':', not '" + name + "'";
      return false;
    }
    double v[4];
    return readNumbers(l, 3, l.words.size() - 3, v, why);
  }
  // Copies a template into the world as a new root with its own name. Position and yaw are
  // optional in the last word only: without a yaw, v[3] stays 0 and the copy faces the default
  // way.
  static bool runSpawn(ScriptRunner& r, const ScriptLine& l, std::string& why, bool&) {
    World& world = r.world_;
    std::string templateName = l.words[1];
    // The name is accepted with or without its leading '@', which is stripped for the lookup.
    if (!templateName.empty() && templateName[0] == '@') templateName.erase(0, 1);
    SceneObject* model = world.content().templateObject(templateName);
    if (!model) {
      why = "no template '@" + templateName + "' (or it has errors, see the log)";
      return false;
    }
    double v[4] = {0, 0, 0, 0};
    readNumbers(l, 3, l.words.size() - 3, v, why);
    // The template itself stays untouched. Name and placement are set on the copy before it is
    // adopted, so its set-up already sees the final values.
    std::unique_ptr<SceneObject> copy = world.content().cloneTree(*model);
    copy->setName(l.words[2]);
    copy->placement().setLocalPosition(glm::vec3(v[0], v[1], v[2]));
    copy->placement().setLocalRotation(
        glm::angleAxis(glm::radians(static_cast<float>(v[3])), glm::vec3(0, 1, 0)));
    // Adopting enables the copy, so its set-up runs now, as for a spawn point's copy.
    world.adopt(std::move(copy));
    return true;
  }

  // --- aim X Y Z, aim PATH ---
  static bool checkAim(const ScriptLine& l, std::string& why) {
    if (isPathWord(l.words[1])) {
      for (std::size_t i = 1; i < l.words.size(); ++i)
        if (!isPathWord(l.words[i])) {
          why = "'aim' takes object paths (starting with '/') or three numbers, not '" + l.words[i] + "'";
          return false;
        }
      return true;
    }
    if (l.words.size() != 4) {
      why = "'aim' takes object paths or three numbers, not " + std::to_string(l.words.size() - 1) +
            " word(s) starting with '" + l.words[1] + "'";
      return false;
    }
    double v[3];
    return readNumbers(l, 1, 3, v, why);
  }
  static bool runAim(ScriptRunner& r, const ScriptLine& l, std::string& why, bool&) {
    World& world = r.world_;
    if (!CameraControl::ofMainCamera(world)) {
      why = "'aim' needs a player view on the main camera in scene '" + world.activeSceneName() + "'";
      return false;
    }
    // Each aim replaces the one before. Clearing the list also ends the following, so an aim at a
    // point is not pulled back to the earlier targets in the next frame.
    r.aimPaths_.clear();
    if (isPathWord(l.words[1])) {
      r.aimPaths_.assign(l.words.begin() + 1, l.words.end());
      // Turns the view at once, so the aim is already right for a line that comes before the next
      // frame.
      r.followAim();
      return true;
    }
    double v[3];
    readNumbers(l, 1, 3, v, why);
    aimAt(world, glm::vec3(v[0], v[1], v[2]));
    return true;
  }

  // Turns the player's body (yaw) and view (pitch) so that the view centre points at the world point.
  static void aimAt(World& world, const glm::vec3& target) {
    CameraControl* view = CameraControl::ofMainCamera(world);
    if (!view) return;
    // The eye can sit off the body's axis, so turning moves it a little; a few rounds settle the aim.
    for (int round = 0; round < 4; ++round) {
      // Measured again in every round, because the turn made by the last SetView may have shifted
      // the eye.
      const glm::vec3 d = target - view->object().placement().position();
      const float flat = std::sqrt(d.x * d.x + d.z * d.z);
      // A target at the eye itself has no direction, so the view stays as it is.
      if (flat < 1e-6f && std::abs(d.y) < 1e-6f) break;
      // Yaw is 0 along +Z and 90 along +X. A target 1 up and 1 away gives atan2(1, 1) = 45
      // degrees, so the pitch becomes -45, which looks up.
      const float yaw = glm::degrees(std::atan2(d.x, d.z));
      const float pitch = -glm::degrees(std::atan2(d.y, flat));  // positive looks down
      view->SetView(yaw, pitch);
    }
  }

  // --- input ACTION down|up|tap, input AXIS VALUE ---
  static bool checkInput(const ScriptLine& l, std::string& why) {
    if (inputActionByName(l.words[1])) {
      if (l.words[2] != "down" && l.words[2] != "up" && l.words[2] != "tap") {
        why = "'input " + l.words[1] + "' takes down, up or tap, not '" + l.words[2] + "'";
        return false;
      }
      return true;
    }
    if (auto axis = inputAxisByName(l.words[1])) {
      // Look axes carry a frame's mouse travel, which can be any size; movement is a stick, -1 to 1.
      const bool look = *axis == InputAxis::LookX || *axis == InputAxis::LookY;
      double v = 0;
      if (l.quoted[2] || !toNumber(l.words[2], v) || (!look && (v < -1 || v > 1))) {
        why = "'input " + l.words[1] + "' takes a number" + (look ? "" : " from -1 to 1") + ", not '" +
              l.words[2] + "'";
        return false;
      }
      return true;
    }
    why = "unknown input action '" + l.words[1] + "'";
    return false;
  }
  // The axis lookup is used without a test because the check, repeated just before this call, lets
  // only known actions and axes through.
  static bool runInput(ScriptRunner& r, const ScriptLine& l, std::string&, bool&) {
    Input& input = r.world_.input();
    if (auto action = inputActionByName(l.words[1])) {
      if (l.words[2] == "down")
        input.setHeld(*action, true);
      else if (l.words[2] == "up")
        input.setHeld(*action, false);
      else
        input.tap(*action);
      return true;
    }
    double v = 0;
    toNumber(l.words[2], v);
    input.setAxis(*inputAxisByName(l.words[1]), static_cast<float>(v));
    return true;
  }

  // --- expect … ---
  static bool checkExpect(const ScriptLine& l, std::string& why) {
    const std::string& what = l.words[1];
    const std::size_t args = l.words.size() - 2;
    auto wantArgs = [&](std::size_t n) {
      if (args == n) return true;
      why = "'expect " + what + "' takes " + std::to_string(n) + " argument(s)";
      return false;
    };
    if (what == "scene" || what == "text" || what == "no-text" || what == "log") return wantArgs(1);
    if (what == "object" || what == "no-object") {
      if (!wantArgs(1)) return false;
      if (!isPathWord(l.words[2])) {
        why = "'expect " + what + "' needs an object path (starting with '/'), not '" + l.words[2] + "'";
        return false;
      }
      return true;
    }
    if (what == "key") {
      if (!wantArgs(2)) return false;
      int n = 0;
      if (l.quoted[3] || !toInt32(l.words[3], n)) {
        why = "'expect key' needs a 32-bit integer value, not '" + l.words[3] + "'";
        return false;
      }
      return true;
    }
    if (what == "timescale") {
      if (!wantArgs(1)) return false;
      double v = 0;
      if (l.quoted[2] || !toNumber(l.words[2], v)) {
        why = "'expect timescale' needs a number, not '" + l.words[2] + "'";
        return false;
      }
      return true;
    }
    if (what == "active") {
      if (!wantArgs(2)) return false;
      if (l.words[3] != "true" && l.words[3] != "false") {
        why = "'expect active' takes true or false, not '" + l.words[3] + "'";
        return false;
      }
      return true;
    }
    // The upper limit is left to checkFieldLine, which knows how many words the field's kind
    // takes. The target is at index 2, after expect and field.
    if (what == "field") {
      if (args < 2) {
        why = "'expect field' takes a field and its value";
        return false;
      }
      return checkFieldLine(l, 2, why);
    }
    why = "unknown expectation '" + what +
          "' (scene, key, timescale, text, no-text, object, no-object, active, log, field)";
    return false;
  }
  // Compares the world as it stands now and runs no frames, so an effect that needs time has to be
  // given a frames or wait line first.
  static bool runExpect(ScriptRunner& r, const ScriptLine& l, std::string& why, bool& expectationFailed) {
    World& world = r.world_;
    const auto& w = l.words;
    const std::string& what = w[1];
    // Marks the failure as an unmet expectation, which run reports as ExpectationFailed; a plain
    // false would count as a bad line.
    auto fail = [&](std::string reason) {
      why = std::move(reason);
      expectationFailed = true;
      return false;
    };
    if (what == "scene") {
      if (world.activeSceneName() != w[2])
        return fail("expected scene '" + w[2] + "', but the active scene is '" + world.activeSceneName() +
                    "'");
      return true;
    }
    if (what == "key") {
      int want = 0;
      toInt32(w[3], want);
      const int actual = world.prefs().get(w[2]);
      if (actual != want)
        return fail("expected key " + w[2] + " to be " + w[3] + ", but it is " + std::to_string(actual));
      return true;
    }
    if (what == "timescale") {
      double want = 0;
      toNumber(w[2], want);
      // Allows the same small difference as field values do, so a scale that cannot be held
      // exactly still matches its decimal text.
      if (std::abs(world.time().timeScale() - want) > 1e-4)
        return fail("expected time scale " + w[2] + ", but it is " +
                    fmt::format("{:g}", world.time().timeScale()));
      return true;
    }
    if (what == "text" || what == "no-text") {
      const bool shown = anyTextShows(world, w[2]);
      if (what == "text" && !shown) return fail("expected a shown text \"" + w[2] + "\", but none shows it");
      if (what == "no-text" && shown)
        return fail("expected no shown text \"" + w[2] + "\", but one shows it");
      return true;
    }
    if (what == "active") {
      SceneObject* o = world.findPath(w[2]);
      if (!o) return fail("expected an object at '" + w[2] + "', but there is none");
      const bool want = w[3] == "true";
      // Looks at the whole hierarchy: an object below an inactive parent counts as inactive even
      // when its own switch is on.
      if (o->activeInHierarchy() != want)
        return fail("expected " + w[2] + " to be " + (want ? "active" : "inactive") + ", but it is " +
                    (want ? "inactive" : "active"));
      return true;
    }
    if (what == "object" || what == "no-object") {
      // Presence, whether active or not: a destroyed object, or one that was never made, is absent.
      const bool present = world.findPath(w[2]) != nullptr;
      if (what == "object" && !present)
        return fail("expected an object at '" + w[2] + "', but there is none");
      if (what == "no-object" && present)
        return fail("expected no object at '" + w[2] + "', but there is one");
      return true;
    }
    if (what == "log") {
      // Part of a log line is enough here, unlike shown texts, which have to match in full.
      if (!world.log().contains(w[2])) return fail("expected a log line containing \"" + w[2] + "\"");
      return true;
    }
    // field
    BoundField bound;
    if (!bindFieldLine(world, l, 2, bound, why)) {
      // A missing object or component is what the script expected to find, so it fails as an expectation.
      expectationFailed = true;
      return false;
    }
    const Value actual = bound.field->get(*bound.component);
    // Both sides are printed as JSON, so the message shows the values in one form whatever the
    // field's kind.
    if (!sameValue(actual, bound.value))
      return fail("expected " + w[2] + " to be " + jsonText(valueToJson(bound.value)) + ", but it is " +
                  jsonText(valueToJson(actual)));
    return true;
  }

  // --- dump [FILE] ---
  static bool runDump(ScriptRunner& r, const ScriptLine& l, std::string& why, bool&) {
    const std::string report = worldReportText(r.world_);
    if (l.words.size() == 1) {
      std::fwrite(report.data(), 1, report.size(), stdout);
      std::fputc('\n', stdout);
      return true;
    }
    std::ofstream out(l.words[1], std::ios::binary);
    if (!out || !(out << report << '\n')) {
      why = "cannot write the dump to '" + l.words[1] + "'";
      return false;
    }
    return true;
  }
};

namespace {

// Decides whether a parsed line is acceptable; it reads words[0], so the line must not be empty.
// Built-in commands are looked up first, so an extension registered under one of their names is
// not reached.
bool checkLine(const ScriptLine& line, std::string& error) {
  const std::string& cmd = line.words[0];
  const std::size_t args = line.words.size() - 1;
  if (const ScriptCommands::Command* c = ScriptCommands::find(cmd)) {
    if (args < c->minArgs || args > c->maxArgs) {
      error = describeShape(c->name, c->minArgs, c->maxArgs);
      return false;
    }
    return !c->check || c->check(line, error);
  }
  auto& ext = Script::extensions();
  if (auto it = ext.find(cmd); it != ext.end()) {
    if (args < it->second.minArgs || args > it->second.maxArgs) {
      error = describeShape(cmd, it->second.minArgs, it->second.maxArgs);
      return false;
    }
    return !it->second.check || it->second.check(line, error);
  }
  error = "unknown command '" + cmd + "'";
  return false;
}

}  // namespace

// The map is created on first use and shared by all scripts. A command has to be added before the
// text that uses it is parsed, or checkLine calls it unknown.
std::map<std::string, Script::Extension>& Script::extensions() {
  static std::map<std::string, Extension> ext;
  return ext;
}

// Replaces whatever the object held before. One bad line empties the script again, so a caller
// sees either all lines or none, and the error has the form label:number: reason.
bool Script::parse(const std::string& text, const std::string& fileLabel, std::string& error) {
  file_ = fileLabel;
  lines_.clear();
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines are counted although they are not stored, so the numbers in messages
    // match the text file.
    ++number;
    ScriptLine line;
    line.number = number;
    std::string why;
    // The test for words guards checkLine, which takes the first word without looking.
    if (!splitLine(raw, line, why) || (!line.words.empty() && !checkLine(line, why))) {
      error = fileLabel + ":" + std::to_string(number) + ": " + why;
      lines_.clear();
      return false;
    }
    if (!line.words.empty()) lines_.push_back(std::move(line));
  }
  return true;
}

// Reads the whole file before parsing any of it. An empty file is no error: it parses to a script
// without lines, which passes when run.
bool Script::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read script file '" + path + "'";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    error = "cannot read script file '" + path + "'";
    return false;
  }
  return parse(s.str(), path, error);
}

// --- running ------------------------------------------------------------------------------------------

bool ScriptRunner::frames(long count) {
  for (long i = 0; i < count; ++i) {
    // Tested before each step, so no frame starts once a quit was requested or the limit is
    // reached. A negative limit means none, and the 1e-9 keeps a clock that falls short by
    // rounding from earning an extra frame.
    if (world_.quitRequested() || (timeLimit_ >= 0 && world_.time().unscaledTime() >= timeLimit_ - 1e-9)) {
      stopped_ = true;
      return false;
    }
    // Comes before the step, so the frame already sees the corrected view.
    followAim();
    world_.step(dt_);
    if (afterFrame) afterFrame(world_);
  }
  return true;
}

// An aim at paths takes the nearest active object at any of them before every frame, until the next aim:
// a walking NPC stays in the sights, and one that dies leaves them (it is removed, or its ragdoll takes
// its parts off their places), so they move on to the nearest other. With none there the view holds.
void ScriptRunner::followAim() {
  if (aimPaths_.empty()) return;
  CameraControl* view = CameraControl::ofMainCamera(world_);
  if (!view) return;
  // Distances are taken from the view's eye, for choosing within one path and then between the
  // paths, so both choices use the same measure.
  const glm::vec3 eye = view->object().placement().position();
  SceneObject* best = nullptr;
  float bestDistance = 0.f;
  for (const std::string& path : aimPaths_)
    if (SceneObject* candidate = nearestAtPath(world_, path, eye)) {
      const float distance = glm::distance(candidate->placement().position(), eye);
      if (!best || distance < bestDistance) {
        best = candidate;
        bestDistance = distance;
      }
    }
  if (best) ScriptCommands::aimAt(world_, best->placement().position());
}

bool ScriptRunner::wait(double seconds) {
  const double until = world_.time().unscaledTime() + seconds;
  // The test comes last, so at least one frame runs even for 0 seconds. The small margin avoids an
  // extra frame when the sum lands just under the target.
  do {
    if (!frames(1)) return false;
  } while (world_.time().unscaledTime() < until - 1e-9);
  return true;
}

// Ends at the first line that fails and puts file, line number and reason into message. For Passed
// and Stopped the message is left as it was.
ScriptOutcome ScriptRunner::run(const Script& script, double timeLimit, std::string& message) {
  timeLimit_ = timeLimit;
  for (const ScriptLine& line : script.lines()) {
    std::string error;
    bool expectationFailed = false;
    if (!runLine(line, error, expectationFailed)) {
      message = script.file() + ":" + std::to_string(line.number) + ": " + error;
      return expectationFailed ? ScriptOutcome::ExpectationFailed : ScriptOutcome::BadLine;
    }
    // Looked at after every line, because frames and wait lines report success even when they were
    // cut short.
    if (stopped_) return ScriptOutcome::Stopped;
  }
  return ScriptOutcome::Passed;
}

// Runs one line, and can be called with lines that no parser has seen. An empty line succeeds
// without doing anything.
bool ScriptRunner::runLine(const ScriptLine& line, std::string& error, bool& expectationFailed) {
  if (line.words.empty()) return true;
  const std::string& cmd = line.words[0];
  if (const ScriptCommands::Command* c = ScriptCommands::find(cmd)) {
    // Lines built by hand (tests, tools) have not been through parse().
    if (line.words.size() - 1 < c->minArgs || line.words.size() - 1 > c->maxArgs) {
      error = describeShape(c->name, c->minArgs, c->maxArgs);
      return false;
    }
    // The checks read quoted at the same index as words, so lists of different lengths would be
    // read past their end.
    if (line.quoted.size() != line.words.size()) {
      error = "the line's words and their quote marks do not match";
      return false;
    }
    // Repeated for parsed lines too, which lets the run functions read their words without testing
    // them again.
    if (c->check && !c->check(line, error)) return false;
    return c->run(*this, line, error, expectationFailed);
  }
  auto& ext = Script::extensions();
  // An extension gets the world instead of the runner and has no way to set expectationFailed, so
  // its failure ends the script as a bad line.
  if (auto it = ext.find(cmd); it != ext.end()) return it->second.run(world_, line, error);
  error = "unknown command '" + cmd + "'";
  return false;
}

}  // namespace sd
