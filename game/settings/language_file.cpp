/*
 * Reads a language file into a two-level string table and reports the outcome as a status and an
 * error text. ReadLanguageFile checks the file and its size, loads the bytes and hands them to
 * ParseLanguageText, which runs nlohmann's SAX parser over TableBuilder's callbacks. The table
 * joins the result only after a complete parse, so a half-filled one is not handed out.
 */
#include "game/settings/language_file.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/core/log.h"

namespace unseen {

namespace {

using Json = nlohmann::json;

// Builds the table straight from the parser's events, so a file of the wrong shape is refused at its
// first wrong value, nothing deeper than two levels is ever built, and the place can be named.
class TableBuilder : public nlohmann::json_sax<Json> {
public:
    TableBuilder(StringTable& out, std::string_view text) : out_(out), text_(text) {}

    std::string error;

    bool null() override { return wrongValue("null"); }
    bool boolean(bool) override { return wrongValue("a true/false value"); }
    bool number_integer(number_integer_t) override { return wrongValue("a number"); }
    bool number_unsigned(number_unsigned_t) override { return wrongValue("a number"); }
    bool number_float(number_float_t, const string_t&) override { return wrongValue("a number"); }
    bool binary(binary_t&) override { return wrongValue("binary data"); }
    bool start_array(std::size_t) override { return wrongValue("a list"); }
    bool end_array() override { return false; }  // never reached: every list is refused at its start

    bool string(string_t& text) override {
        if (depth_ != 2) return wrongValue("a text");
        (*category_)[key_] = std::move(text);
        return true;
    }

    bool start_object(std::size_t) override {
        if (depth_ == 2) return wrongValue("an object (a file holds two levels: category, then key and text)");
        // A category listed twice gets the same entry, so its texts merge, and a repeated key
        // keeps the last text.
        if (depth_ == 1) category_ = &out_[categoryName_];
        ++depth_;
        return true;
    }

    bool end_object() override {
        --depth_;
        return true;
    }

    bool key(string_t& name) override {
        if (depth_ == 1) categoryName_ = std::move(name);
        else key_ = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
        error = JsonParseError(text_, position, token, e.what());
        return false;
    }

private:
    // Returning false from a callback stops the parser. The depth picks the message: a number at
    // key "b" of category "a" gives "a.b: expected a text, got a number".
    bool wrongValue(const char* what) {
        switch (depth_) {
            case 0: error = std::string("the file must be an object of categories, not ") + what; break;
            case 1: error = ClippedText(categoryName_, 60) + ": a category must be an object of texts, not " + what; break;
            default: error = ClippedText(categoryName_, 60) + "." + ClippedText(key_, 60) + ": expected a text, got " + what; break;
        }
        return false;
    }

    StringTable& out_;
    std::string_view text_;
    // Objects currently open: 0 before the root, 1 among the categories, 2 among the texts of one
    // category.
    int depth_ = 0;
    std::string categoryName_, key_;
    StringCategory* category_ = nullptr;
};

}  // namespace

bool ParseLanguageText(std::string_view text, StringTable& out, std::string& error) {
    out.clear();
    TableBuilder builder(out, text);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &builder);
    } catch (const std::exception& e) {
        builder.error = e.what();
    }
    // A refusing callback, a syntax error and an exception all end here, and entries stored before
    // the failure are dropped.
    if (!ok) {
        error = builder.error.empty() ? "not a language file" : builder.error;
        out.clear();
    }
    return ok;
}

LanguageFileResult ReadLanguageFile(const std::string& path) {
    namespace fs = std::filesystem;
    LanguageFileResult r;
    r.path = path;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        r.error = "no such file";
        return r;
    }
    // Later returns report Damaged unless a step below sets another status. The difference matters
    // to LocalizationManager: Damaged keeps its previous table, Missing replaces it with an empty
    // one.
    r.status = LanguageFileResult::Status::Damaged;
    const auto size = fs::file_size(path, ec);
    if (!ec && size > kMaxLanguageFileBytes) {
        r.error = "larger than " + std::to_string(kMaxLanguageFileBytes / (1024 * 1024)) + " MiB";
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    // A failed file_size is caught here too, before its meaningless `size` can set the buffer
    // length.
    if (ec || !in) {
        r.status = LanguageFileResult::Status::Missing;
        r.error = "cannot open the file";
        return r;
    }
    // One byte more than the size found: a file that grew meanwhile reads as damaged, never as a
    // silently cut table.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // Reaching the end of the file sets failbit even on a good read, so only bad() counts as an
    // error. For a 10-byte file the buffer holds 11: reading 10 passes, reading 11 means it grew.
    if (in.bad() || text.size() > size) {
        r.error = in.bad() ? "cannot read the file" : "the file changed while it was read";
        return r;
    }
    auto table = std::make_shared<StringTable>();
    if (!ParseLanguageText(text, *table, r.error)) return r;
    r.status = LanguageFileResult::Status::Loaded;
    r.table = std::move(table);
    return r;
}

// The code becomes a file name, so only ASCII letters, digits, '-' and '_' pass: "zh-CN" does,
// while a dot or slash is refused and cannot lead out of the language folder.
bool IsSafeLanguageCode(std::string_view code) {
    if (code.empty()) return false;
    for (char c : code) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace unseen
