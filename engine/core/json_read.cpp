#include "engine/core/json_read.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace unseen {

namespace {

// The parser's message without its exception tag, its own place (we name ours) and the token it
// choked on, which in a damaged file may be most of the file, or bytes that are not text at all.
std::string ParserMessage(std::string message) {
    if (size_t tag = message.find("] "); message.starts_with("[json.exception.") && tag != std::string::npos)
        message.erase(0, tag + 2);
    if (message.starts_with("parse error")) {
        if (size_t colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
    }
    if (size_t token = message.find("; last read:"); token != std::string::npos) message.resize(token);
    return ClippedText(message, 160);
}

// The byte at which the nesting first goes deeper than `maxDepth` (strings skipped), for the message.
size_t FirstTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// Builds the tree from the parser's events, refusing a list or object that opens below the cap
// before anything of it is built. The parser itself keeps its nesting in a vector, not on the stack.
template <class J>
class DepthLimitedBuilder {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    DepthLimitedBuilder(J& out, int maxDepth) : dom_(out, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool b) { return dom_.boolean(b); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& s) { return dom_.string(s); }
    bool binary(binary_t& b) { return dom_.binary(b); }
    bool key(string_t& k) { return dom_.key(k); }
    bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        errorAt = position;
        lastToken = token;
        message = e.what();
        return false;
    }

    bool tooDeep = false;
    size_t errorAt = 0;
    std::string lastToken, message;

private:
    bool deeper() {
        if (++depth_ <= maxDepth_) return true;
        tooDeep = true;
        return false;
    }
    nlohmann::detail::json_sax_dom_parser<J> dom_;
    int maxDepth_;
    int depth_ = 0;
};

template <class J>
bool ParseLimited(std::string_view text, J& out, std::string& error, int maxDepth) {
    out = J();
    DepthLimitedBuilder<J> builder(out, maxDepth);
    bool ok = false;
    try {
        ok = J::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        builder.message = e.what();
    }
    if (ok) return true;
    out = J();
    if (builder.tooDeep) {
        error = "parse error at " + JsonPlace(text, FirstTooDeep(text, maxDepth)) + ": nested deeper than " +
                std::to_string(maxDepth) + " levels";
    } else {
        error = JsonParseError(text, builder.errorAt, builder.lastToken, builder.message.empty() ? "not JSON" : builder.message);
    }
    return false;
}

}  // namespace

std::string WrongTypeMessage(const std::exception& e) {
    return "a value of the wrong type (" + ParserMessage(e.what()) + ")";
}

std::string JsonPlace(std::string_view text, size_t byteOffset) {
    size_t line = 1, lineStart = 0;
    const size_t end = std::min(byteOffset, text.size());
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

std::string JsonParseError(std::string_view text, size_t position, const std::string& token, const std::string& what) {
    const size_t start = position - std::min(position, token.size());
    return "parse error at " + JsonPlace(text, start) + ": " + ParserMessage(what);
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth) {
    return ParseLimited(text, out, error, maxDepth);
}

bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& error, int maxDepth) {
    return ParseLimited(text, out, error, maxDepth);
}

bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error, int maxDepth) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out = nlohmann::json();
        error = "cannot open the file";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        out = nlohmann::json();
        error = "cannot read the file";
        return false;
    }
    if (ParseJsonText(buffer.str(), out, error, maxDepth)) return true;
    error = "invalid JSON, " + error;
    return false;
}

}  // namespace unseen
