#pragma once
// Language files: one JSON object of categories, each an object that maps keys to texts (two levels,
// nothing deeper). A file is read and checked off the main thread and handed back whole: either a
// complete table or the reason it was refused.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace unseen {

using StringCategory = std::unordered_map<std::string, std::string>;
using StringTable = std::unordered_map<std::string, StringCategory>;

// The whole game's texts in one language take well under 100 KiB; anything past this is not a
// language file and is refused unread.
inline constexpr size_t kMaxLanguageFileBytes = 4u * 1024u * 1024u;

struct LanguageFileResult {
    enum class Status {
        Loaded,   // `table` holds the file
        Missing,  // no such file, or it could not be opened
        Damaged,  // not JSON, not category → key → text, or too large
    };
    Status status = Status::Missing;
    std::shared_ptr<const StringTable> table;
    std::string path;
    std::string error;  // Missing or Damaged: what went wrong and where
};

// Parses the text of a language file into `out`. On failure `error` names the place: the category
// and key ("menu.newGame: expected a text, got a number") or the parser's line and column.
bool ParseLanguageText(std::string_view text, StringTable& out, std::string& error);

// Reads and parses one file; safe to run on any thread.
LanguageFileResult ReadLanguageFile(const std::string& path);

// A code is used as a file name, so it may hold only letters, digits, '-' and '_': no code reaches
// outside the languages folder.
bool IsSafeLanguageCode(std::string_view code);

}  // namespace unseen
