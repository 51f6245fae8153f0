#pragma once
// What every fuzz target shares: quiet logs, a private scratch folder, and a content folder that is
// the real one except for the files a target writes into it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace unseen::fuzz {

// The bytes libFuzzer (or the standalone driver) hands a target, as text.
inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Once per process: turns the console log off (loaders log every refusal, and a fuzzer makes
// thousands a second) and points the data and configuration folders into ScratchFolder, so nothing
// a target loads reads or writes the player's own save file or preferences.
void Prepare();

// A folder of this process's own under the temp folder, made on first use and removed at exit.
const std::string& ScratchFolder();

// A content folder under ScratchFolder: links to each entry of the real content folder, except
// that `ownFolder` (e.g. "scenes") is a real folder, so a target can write its file there and load
// it by its content path while templates, clips and sounds resolve as in the game.
const std::string& ContentFolder(const std::string& ownFolder);

// Writes `bytes` to `path` (replacing it); false when it cannot.
bool WriteFile(const std::string& path, std::string_view bytes);

}  // namespace unseen::fuzz
