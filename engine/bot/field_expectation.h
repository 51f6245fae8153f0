#pragma once
// A check of one field of the live world, as route files write it:
//   "Object/Path/Type.field == value"   (==, !=, <, <=, >, >=)
//   "Player/GameObject.position[1] > 3"  an element of a list-valued field
// Type is a registered component type, or GameObject for the object's own active, activeInHierarchy,
// position (world), tag and layer. The value is JSON (3, true, "text", [1, 2]) or a bare word, read
// as text. Numbers compare with a tolerance of 0.0001.
#include <string>

#include "engine/core/reflection.h"

namespace unseen {

class World;

class FieldExpectation {
public:
    // False with a message when the text is not of that form.
    bool Parse(const std::string& text, std::string& error);
    // Whether it holds now; `found` is the value read (or why none could be).
    bool Holds(const World& world, std::string& found) const;
    const std::string& text() const { return text_; }

private:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    bool read(const World& world, Json& value, std::string& why) const;
    bool compare(const Json& actual) const;

    std::string text_;
    std::string objectPath_, typeName_, field_;
    int index_ = -1;
    Op op_ = Op::Eq;
    Json expected_;
};

}  // namespace unseen
