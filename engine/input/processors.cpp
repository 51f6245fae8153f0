/*
 * Turns the text of a processor list into InputProcessor values and runs them over a vector.
 * ParseProcessors cuts the list with SplitTopLevel, reads each item with ParseNamedParameters, and
 * maps the name and parameters onto a kind and its flags. Parsing stops at the first bad item and
 * returns false with the reason in error. ApplyProcessors does no parsing and cannot fail.
 */
#include "engine/input/processors.h"

#include "engine/input/control_path.h"

namespace unseen {

namespace {
// Strips spaces and tabs only; a line break stays part of the text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Leaves out untouched when the text is not a boolean.
bool ParseBool(std::string_view text, bool& out) {
    if (EqualsIgnoreCase(text, "true") || text == "1") out = true;
    else if (EqualsIgnoreCase(text, "false") || text == "0") out = false;
    else return false;
    return true;
}
}  // namespace

Vec2 InputProcessor::Apply(Vec2 v) const {
    switch (kind) {
        case Kind::NormalizeVector2: {
            float m = v.magnitude();
            // Very short vectors become zero, which avoids dividing by a length near zero. (3, 4)
            // has length 5 and gives (0.6, 0.8).
            return m > 0.00001f ? v / m : Vec2{};
        }
        case Kind::InvertVector2:
            return {invertX ? -v.x : v.x, invertY ? -v.y : v.y};
    }
    return v;
}

// The items are views into text, so the caller must keep that text alive while using them.
// "A(x=1,y=2),B" gives "A(x=1,y=2)" and "B", because the inner comma is met at depth 1.
std::vector<std::string_view> SplitTopLevel(std::string_view text) {
    std::vector<std::string_view> items;
    int depth = 0;
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // One step past the end acts as a comma, so the last item needs no code of its own after
        // the loop.
        char c = i < text.size() ? text[i] : ',';
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // The end closes the last item whatever its brackets: one missing its ")" is then refused by
        // the item's reader, not dropped.
        if (c == ',' && (depth == 0 || i == text.size())) {
            std::string_view item = Trim(text.substr(begin, i - begin));
            if (!item.empty()) items.push_back(item);
            begin = i + 1;
        }
    }
    return items;
}

bool ParseNamedParameters(std::string_view text, NamedParameters& out, std::string& error) {
    out = NamedParameters{};
    text = Trim(text);
    size_t open = text.find('(');
    // Without a "(" open is npos, and substr then takes the whole text as the name.
    out.name = std::string(Trim(text.substr(0, open)));
    if (out.name.empty()) {
        error = "'" + std::string(text) + "' has no name";
        return false;
    }
    if (open == std::string_view::npos) return true;
    if (text.back() != ')') {
        error = "'" + std::string(text) + "' lacks its closing ')'";
        return false;
    }
    // Drops the name and both brackets: for "name(a=1)" open is 4 and the size 9, so 3 characters
    // remain, "a=1". The check above guarantees a ")" after the "(", so the length cannot go below
    // zero.
    std::string_view inner = text.substr(open + 1, text.size() - open - 2);
    for (std::string_view item : SplitTopLevel(inner)) {
        size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            error = "parameter '" + std::string(item) + "' of '" + out.name + "' needs name=value";
            return false;
        }
        out.parameters.emplace_back(std::string(Trim(item.substr(0, eq))), std::string(Trim(item.substr(eq + 1))));
    }
    return true;
}

// On failure out still holds the processors read before the bad item, so callers must go by the
// return value.
bool ParseProcessors(std::string_view text, std::vector<InputProcessor>& out, std::string& error) {
    out.clear();
    for (std::string_view item : SplitTopLevel(text)) {
        NamedParameters np;
        if (!ParseNamedParameters(item, np, error)) return false;
        InputProcessor p;
        if (EqualsIgnoreCase(np.name, "NormalizeVector2")) {
            p.kind = InputProcessor::Kind::NormalizeVector2;
            if (!np.parameters.empty()) {
                error = "processor NormalizeVector2 takes no parameters";
                return false;
            }
        } else if (EqualsIgnoreCase(np.name, "InvertVector2")) {
            p.kind = InputProcessor::Kind::InvertVector2;
            for (const auto& [name, value] : np.parameters) {
                // Flags that are not mentioned keep their default of true: "InvertVector2" flips
                // both axes, "InvertVector2(invertX=false)" only y.
                bool* target = EqualsIgnoreCase(name, "invertX") ? &p.invertX
                               : EqualsIgnoreCase(name, "invertY") ? &p.invertY
                                                                   : nullptr;
                if (!target) {
                    error = "processor InvertVector2 has no parameter '" + name + "'";
                    return false;
                }
                if (!ParseBool(value, *target)) {
                    error = "processor InvertVector2: '" + name + "' must be true or false, not '" + value + "'";
                    return false;
                }
            }
        } else {
            error = "unknown processor '" + np.name + "'";
            return false;
        }
        out.push_back(p);
    }
    return true;
}

Vec2 ApplyProcessors(const std::vector<InputProcessor>& list, Vec2 v) {
    // Each processor gets the previous one's result, so list order can matter.
    for (const auto& p : list) v = p.Apply(v);
    return v;
}

}  // namespace unseen
