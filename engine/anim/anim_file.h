#pragma once
// Reading of animation content files. A damaged file is reported once, naming the file and the place
// inside it, and the caller keeps an inert asset instead of failing the scene that refers to it.
#include <string>

#include "engine/core/reflection.h"

namespace unseen {

// Reads and parses a JSON file; on failure `error` says why (with line and column for syntax errors).
bool ReadAnimJsonFile(const std::string& fullPath, Json& doc, std::string& error);

// Small readers that name the place ("states[2].speed") in their error text.
bool ReadOptionalNumber(const Json& obj, const char* key, const std::string& place, float& out, std::string& error);
bool ReadOptionalBool(const Json& obj, const char* key, const std::string& place, bool& out, std::string& error);
bool ReadOptionalText(const Json& obj, const char* key, const std::string& place, std::string& out, std::string& error);
bool ReadRequiredText(const Json& obj, const char* key, const std::string& place, std::string& out, std::string& error);
// A JSON scalar (bool, integer, number or text) as the argument of a named call.
bool CallArgFromJson(const Json& v, const std::string& place, CallArg& out, std::string& error);

}  // namespace unseen
