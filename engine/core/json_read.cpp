#include "engine/core/json_read.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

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

// What a builder learns of a parse that failed, for the message.
struct ParseFailure {
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        errorAt = position;
        lastToken = token;
        message = e.what();
        return false;
    }

    bool tooDeep = false;
    size_t errorAt = 0;
    std::string lastToken, message;
};

// Builds the tree from the parser's events, refusing a list or object that opens below the cap
// before anything of it is built. The parser itself keeps its nesting in a vector, not on the stack.
template <class J>
class DepthLimitedBuilder : public ParseFailure {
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

// The same for ordered documents, with each open object's keys found through a hash table while it
// is read: the ordered object's own insert walks every key read so far, which makes a record of n
// keys cost n * n. As with its own parser, a repeated key keeps its first place and takes its last value.
class OrderedLimitedBuilder : public ParseFailure {
public:
    using J = nlohmann::ordered_json;
    OrderedLimitedBuilder(J& out, int maxDepth) : root_(out), maxDepth_(maxDepth) {}

    bool null() { return place(J(nullptr)); }
    bool boolean(bool v) { return place(J(v)); }
    bool number_integer(J::number_integer_t v) { return place(J(v)); }
    bool number_unsigned(J::number_unsigned_t v) { return place(J(v)); }
    bool number_float(J::number_float_t v, const std::string&) { return place(J(v)); }
    bool string(std::string& v) { return place(J(std::move(v))); }
    bool binary(J::binary_t&) { return false; }  // never in a JSON text
    bool key(std::string& k) {
        key_ = std::move(k);
        return true;
    }
    bool start_object(std::size_t) { return open(J::object()); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(J::array()); }
    bool end_array() { return close(); }

private:
    using Members = std::vector<std::pair<const std::string, J>>;
    struct Open {
        J* value;
        std::unordered_map<std::string, size_t> keys;  // objects: key -> place among the members
    };

    J* put(J&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Open& top = open_.back();
        if (top.value->is_array()) {
            auto& items = top.value->get_ref<J::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        Members& members = top.value->get_ref<J::object_t&>();
        auto [at, fresh] = top.keys.try_emplace(key_, members.size());
        if (!fresh) {
            members[at->second].second = std::move(v);
            return &members[at->second].second;
        }
        members.emplace_back(std::move(key_), std::move(v));
        return &members.back().second;
    }
    bool place(J&& v) {
        put(std::move(v));
        return true;
    }
    bool open(J&& container) {
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            tooDeep = true;
            return false;
        }
        // A container's parent grows only after the container is closed, so the pointer holds.
        open_.push_back({put(std::move(container)), {}});
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    J& root_;
    int maxDepth_;
    std::vector<Open> open_;
    std::string key_;
};

template <class J, class Builder>
bool ParseLimited(std::string_view text, J& out, std::string& error, int maxDepth) {
    out = J();
    Builder builder(out, maxDepth);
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
    return ParseLimited<nlohmann::json, DepthLimitedBuilder<nlohmann::json>>(text, out, error, maxDepth);
}

bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& error, int maxDepth) {
    return ParseLimited<nlohmann::ordered_json, OrderedLimitedBuilder>(text, out, error, maxDepth);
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
