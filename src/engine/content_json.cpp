/*
 * Converts field values to and from JSON and parses JSON text that may hold comments. valueToJson
 * writes whatever kind a Value holds, while jsonToValue checks a JSON value against the wanted
 * field kind and refuses references, which need the finished object tree. Both jsonToValue and
 * parseJsonText report failure as false with a reason, and the number helpers refuse what is out
 * of range for a float or a 32-bit integer.
 */
#include "engine/content_json.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/component.h"
#include "engine/scene_object.h"

namespace sd {

using nlohmann::json;

bool jsonFloat(const json& j, float& out) {
  if (!j.is_number()) return false;
  // A double beyond the float range has no float value; converting it anyway is undefined.
  const double d = j.get<double>();
  // NaN and infinity are refused too. For example 1e39 is a valid double but lies above the
  // largest float, about 3.4e38, so it fails and `out` keeps its old value.
  if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

json referenceToJson(Handled* target) {
  if (!target) return nullptr;
  if (auto* o = dynamic_cast<SceneObject*>(target)) return o->path();
  // Needs a component that has an owner, since the path comes from its object.
  if (auto* c = dynamic_cast<Component*>(target)) return c->object().path() + ":" + c->typeName();
  return nullptr;
}

json valueToJson(const Value& value) {
  return std::visit(
      [](const auto& v) -> json {
        using V = std::decay_t<decltype(v)>;
        // Only the branch that matches the held type is compiled, so v.x is never tried on a bool.
        // Types the JSON library converts by itself fall through to json(v).
        if constexpr (std::is_same_v<V, std::monostate>)
          return nullptr;
        else if constexpr (std::is_same_v<V, glm::vec2>)
          return json::array({v.x, v.y});
        else if constexpr (std::is_same_v<V, glm::vec3>)
          return json::array({v.x, v.y, v.z});
        else if constexpr (std::is_same_v<V, Color>)
          return json::array({v.r, v.g, v.b, v.a});
        else if constexpr (std::is_same_v<V, Handled*>)
          return referenceToJson(v);
        else if constexpr (std::is_same_v<V, std::vector<Handled*>>) {
          json a = json::array();
          for (Handled* h : v) a.push_back(referenceToJson(h));
          return a;
        } else if constexpr (std::is_same_v<V, std::vector<glm::vec3>>) {
          json a = json::array();
          for (const auto& p : v) a.push_back(json::array({p.x, p.y, p.z}));
          return a;
        } else
          return json(v);
      },
      value);
}

namespace {
bool numbers(const json& j, std::size_t minCount, std::size_t maxCount, float* out) {
  // `out` needs room for maxCount floats. Entries beyond the array's length keep the caller's
  // defaults, and a failure midway leaves the earlier ones overwritten.
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (std::size_t i = 0; i < j.size(); ++i)
    if (!jsonFloat(j[i], out[i])) return false;
  return true;
}

bool fitsInt32(const json& j) {
  // Unsigned numbers are compared as unsigned first: 18446744073709551615 read as a signed 64-bit
  // integer would turn into -1 and pass the range test below.
  if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
  if (!j.is_number_integer()) return false;
  const auto v = j.get<std::int64_t>();
  return v >= INT32_MIN && v <= INT32_MAX;
}

bool hexColor(const std::string& s, Color& c) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts at 255 and stays there for the seven-character form: "#ff8000" gives 255, 128, 0,
  // 255, so about 1, 0.5, 0, 1.
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    if (std::sscanf(s.c_str() + 1 + i * 2, "%2x", &v[i]) != 1) return false;
  }
  c = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
  return true;
}
}  // namespace

bool jsonToValue(const json& j, FieldKind kind, Value& out, std::string& reason) {
  // Set before any check, so each plain `return false` below already carries a message. It also
  // stays in place on success, and the content loader reports it when a field's setter refuses the
  // converted value.
  reason = std::string("expected ") + fieldKindName(kind);
  switch (kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return false;
      out = j.get<bool>();
      return true;
    case FieldKind::Int:
      // A number written as 3.0 is a float to the library and is refused here; the Float case
      // takes both 3 and 3.0.
      if (!j.is_number_integer()) return false;
      if (!fitsInt32(j)) {
        reason = "the number does not fit a 32-bit integer";
        return false;
      }
      out = j.get<int>();
      return true;
    case FieldKind::Float: {
      float f = 0;
      if (!j.is_number()) return false;
      if (!jsonFloat(j, f)) {
        reason = "the number does not fit a float";
        return false;
      }
      out = f;
      return true;
    }
    case FieldKind::String:
      if (!j.is_string()) return false;
      out = j.get<std::string>();
      return true;
    case FieldKind::Vec2: {
      float f[2];
      if (!numbers(j, 2, 2, f)) return false;
      out = glm::vec2(f[0], f[1]);
      return true;
    }
    case FieldKind::Vec3: {
      float f[3];
      if (!numbers(j, 3, 3, f)) return false;
      out = glm::vec3(f[0], f[1], f[2]);
      return true;
    }
    case FieldKind::Color: {
      Color c;
      if (j.is_string()) {
        if (!hexColor(j.get<std::string>(), c)) return false;
        out = c;
        return true;
      }
      // Three numbers give an opaque colour, as the fourth keeps this 1.
      float f[4] = {1, 1, 1, 1};
      if (!numbers(j, 3, 4, f)) return false;
      out = Color{f[0], f[1], f[2], f[3]};
      return true;
    }
    case FieldKind::FloatList: {
      if (!j.is_array()) return false;
      std::vector<float> v;
      for (const auto& e : j) {
        float f = 0;
        if (!jsonFloat(e, f)) return false;
        v.push_back(f);
      }
      out = std::move(v);
      return true;
    }
    case FieldKind::IntList: {
      if (!j.is_array()) return false;
      std::vector<int> v;
      for (const auto& e : j) {
        if (!fitsInt32(e)) return false;
        v.push_back(e.get<int>());
      }
      out = std::move(v);
      return true;
    }
    case FieldKind::StringList: {
      if (!j.is_array()) return false;
      std::vector<std::string> v;
      for (const auto& e : j) {
        if (!e.is_string()) return false;
        v.push_back(e.get<std::string>());
      }
      out = std::move(v);
      return true;
    }
    case FieldKind::Vec3List: {
      if (!j.is_array()) return false;
      std::vector<glm::vec3> v;
      for (const auto& e : j) {
        float f[3];
        if (!numbers(e, 3, 3, f)) return false;
        v.emplace_back(f[0], f[1], f[2]);
      }
      out = std::move(v);
      return true;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::ObjectRefList:
    case FieldKind::ComponentRefList:
      reason = "references are resolved by the loader";
      return false;
  }
  return false;
}

bool parseJsonText(const std::string& text, json& out, std::string& reason) {
  try {
    out = json::parse(text, nullptr, true, true);
    return true;
  } catch (const json::parse_error& e) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    // Drops the library's own prefix and position, which the line and column found here replace.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    reason = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    return false;
  } catch (const json::exception& e) {
    // The library also refuses numbers too large for a double ("1e400") and bytes that are not UTF-8.
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    reason = what;
    return false;
  }
}

}  // namespace sd
