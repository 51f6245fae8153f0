/*
 * Tests one field of the running world against a written condition. Parse splits the text into its
 * parts once; Holds then uses them on each call, with read fetching the live value as JSON and
 * compare judging it. Parse must have returned true before Holds is called, because compare relies
 * on what Parse checked. The object and component are looked up afresh each time, so nothing from
 * the world is kept between calls.
 */
#include "engine/bot/field_expectation.h"

#include <cmath>

#include "engine/core/scripted_input.h"
#include "engine/core/world.h"

namespace unseen {

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Arrays match element by element and need equal lengths, so [1, 2] equals [1.00005, 2] but not
// [1, 2, 0]. Numbers inside JSON objects fall to the plain ==, without the tolerance.
bool Equal(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 1e-4;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Equal(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// A bare name that FindObject does not find is looked for again among the objects ForEachObject
// visits, where the first match wins if several share the name.
const GameObject* FindObjectAnyState(const World& world, const std::string& path) {
    if (path.find('/') != std::string::npos) return world.FindByPath(path, true);
    if (const GameObject* o = world.FindObject(path)) return o;
    const GameObject* found = nullptr;
    world.ForEachObject([&](GameObject& o) {
        if (!found && o.name() == path) found = &o;
    });
    return found;
}

}  // namespace

bool FieldExpectation::Parse(const std::string& textIn, std::string& error) {
    text_ = textIn;
    // The leftmost operator wins, and at equal positions the earlier entry does, because p must be
    // smaller than at. So the two-character symbols must come first: in "a/b.c <= 3" both <= and <
    // are found at 6, and <= is kept.
    static const std::pair<const char*, Op> kOps[] = {{"==", Op::Eq}, {"!=", Op::Ne}, {"<=", Op::Le},
                                                       {">=", Op::Ge}, {"<", Op::Lt},  {">", Op::Gt}};
    size_t at = std::string::npos, length = 0;
    for (const auto& [symbol, op] : kOps) {
        size_t p = textIn.find(symbol);
        if (p != std::string::npos && (at == std::string::npos || p < at)) {
            at = p;
            length = std::char_traits<char>::length(symbol);
            op_ = op;
        }
    }
    if (at == std::string::npos) {
        error = "\"" + textIn + "\" has no comparison (==, !=, <, <=, >, >=)";
        return false;
    }
    std::string left = Trim(textIn.substr(0, at)), right = Trim(textIn.substr(at + length));
    if (!left.empty() && left.back() == ']') {
        size_t open = left.rfind('[');
        // For "position[1]" open is 8 and the size 11, so digits is 11 - 8 - 2 = 1. An empty []
        // gives 0 and is refused, and the limit of five digits keeps std::stoi within int.
        size_t digits = open == std::string::npos ? 0 : left.size() - open - 2;
        bool ok = digits > 0 && digits < 6;
        for (size_t i = 0; ok && i < digits; ++i) ok = left[open + 1 + i] >= '0' && left[open + 1 + i] <= '9';
        if (!ok) {
            error = "\"" + textIn + "\": an index is written [0], [1]...";
            return false;
        }
        index_ = std::stoi(left.substr(open + 1, digits));
        left.resize(open);
    }
    if (!ScriptedInput::SplitCallTarget(left, objectPath_, typeName_, field_)) {
        error = "\"" + textIn + "\" must look like \"Object/Type.field == value\"";
        return false;
    }
    if (right.empty()) {
        error = "\"" + textIn + "\" has nothing to compare with";
        return false;
    }
    // A value that is not JSON (or nests too deep to be one worth comparing) is compared as text.
    Json v;
    std::string notJson;
    expected_ = ParseJsonText(right, v, notJson) ? v : Json(right);
    // compare calls get<double> on expected_ for these operators, so anything but a number has to
    // be stopped here.
    if ((op_ != Op::Eq && op_ != Op::Ne) && !expected_.is_number()) {
        error = "\"" + textIn + "\": <, <=, > and >= compare numbers";
        return false;
    }
    return true;
}

bool FieldExpectation::read(const World& world, Json& value, std::string& why) const {
    const GameObject* object = FindObjectAnyState(world, objectPath_);
    if (!object) {
        why = "no object '" + objectPath_ + "'";
        return false;
    }
    if (typeName_ == "GameObject") {
        Vec3 p = object->transform().position();
        if (field_ == "active") value = object->activeSelf();
        else if (field_ == "activeInHierarchy") value = object->activeInHierarchy();
        else if (field_ == "position") value = Json::array({p.x, p.y, p.z});
        else if (field_ == "tag") value = object->tag();
        else if (field_ == "layer") value = object->layer();
        else {
            why = "GameObject has no field '" + field_ + "' (active, activeInHierarchy, position, tag, layer)";
            return false;
        }
    } else {
        const TypeInfo* type = world.registry().find(typeName_);
        const Component* component = nullptr;
        // Types are matched by their TypeInfo pointer, and the first matching component is used.
        // An unregistered type leaves component null, so past the check below type is known to be
        // set.
        if (type)
            for (const auto& c : object->components())
                if (!component && world.registry().typeOf(c.get()) == type) component = c.get();
        if (!component) {
            why.assign("'").append(object->path()).append("' has no ").append(typeName_);
            return false;
        }
        const FieldInfo* field = type->findField(field_);
        if (!field) {
            why = typeName_ + " has no field '" + field_ + "'";
            return false;
        }
        value = Json::parse(field->write(type->selfOf(const_cast<Component*>(component)), world.registry()).dump());
    }
    if (index_ >= 0) {
        if (!value.is_array() || index_ >= static_cast<int>(value.size())) {
            why = "the value " + value.dump() + " has no element [" + std::to_string(index_) + "]";
            return false;
        }
        Json element = value[static_cast<size_t>(index_)];
        value = std::move(element);
    }
    return true;
}

// The strict < and > have no tolerance: with 3 expected, 3.00005 passes ==, <= and > alike. != is
// the exact negation of ==, so text passes it against a number, while it fails all four orderings.
bool FieldExpectation::compare(const Json& actual) const {
    switch (op_) {
        case Op::Eq: return Equal(actual, expected_);
        case Op::Ne: return !Equal(actual, expected_);
        default: break;
    }
    if (!actual.is_number()) return false;
    double a = actual.get<double>(), b = expected_.get<double>();
    switch (op_) {
        case Op::Lt: return a < b;
        case Op::Le: return a <= b + 1e-4;
        case Op::Gt: return a > b;
        case Op::Ge: return a >= b - 1e-4;
        default: return false;
    }
}

// A field that cannot be read fails the check under every operator, so != does not pass just
// because the object is missing.
bool FieldExpectation::Holds(const World& world, std::string& found) const {
    Json value;
    if (!read(world, value, found)) return false;
    found = value.dump();
    return compare(value);
}

}  // namespace unseen
