#pragma once
// Hostile documents too large to keep as fixture files, made on the spot.
#include <string>

#include "tests/support/temp_dir.h"

namespace unseen::test {

// `depth` lists (or any bracket pair) inside one another: "[[[...]]]".
inline std::string Nested(int depth, char open, char close) {
    return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
}

// {"a": {"a": ... {} ...}}, `depth` deep.
inline std::string NestedObjects(int depth) {
    std::string text;
    for (int i = 1; i < depth; ++i) text += "{\"a\": ";
    text += "{}";
    text += std::string(static_cast<size_t>(depth - 1), '}');
    return text;
}

// A fixture file of tests/fixtures/hostile.
inline std::string HostileFixture(const std::string& name) {
    return std::string(UNSEEN_TEST_FIXTURE_DIR) + "/hostile/" + name;
}

inline std::string ReadHostileFixture(const std::string& name) {
    std::ifstream in(HostileFixture(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace unseen::test
