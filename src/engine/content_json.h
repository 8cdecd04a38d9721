#pragma once

// JSON conversions of field values, shared by the content loader and the automation dump. Engine and
// app code only: game code never sees the JSON library.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/type_registry.h"

namespace sd {

// Path of an object ("/Root/Child") or component ("/Root/Child:Type"); null for empty references.
nlohmann::json referenceToJson(Handled* target);
nlohmann::json valueToJson(const Value& value);
// A JSON number as a float; false for anything else, and for numbers beyond the float range.
bool jsonFloat(const nlohmann::json& j, float& out);
// Converts a non-reference value; returns false (with a reason) when it does not fit the field kind.
bool jsonToValue(const nlohmann::json& j, FieldKind kind, Value& out, std::string& reason);
// Parses JSON with comments; on failure gives "line L, column C: what".
bool parseJsonText(const std::string& text, nlohmann::json& out, std::string& reason);

}  // namespace sd
