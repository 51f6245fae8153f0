#pragma once
// File helpers shared by everything that writes the player's data.
#include <string>
#include <string_view>

namespace unseen {

// Writes to a temporary file in the same folder, flushes it to disk, then renames it over `path`,
// so a crash or power loss leaves either the old file or the new one, never half of one.
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error = nullptr);
bool ReadFileText(const std::string& path, std::string& out, std::string* error = nullptr);
bool FileExists(const std::string& path);
bool EnsureDirectory(const std::string& path, std::string* error = nullptr);

}  // namespace unseen
