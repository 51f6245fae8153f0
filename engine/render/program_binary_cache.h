#pragma once
// Linked shader programs kept on disk in the driver's own binary form, so a later start links them
// without compiling a line. Mesa builds its GLSL compiler's built-in function library on the first
// compile of a process (~8 ms and ~6 MB held while the context lives), even when its own shader
// cache then skips the compile; a program loaded from a binary never needs it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/keyed_file_cache.h"
#include "engine/render/gl_api.h"

namespace unseen {

class ProgramBinaryCache {
public:
    ProgramBinaryCache();  // off until opened

    // With the context current: off for an empty folder or a driver that offers no binary format.
    void Open(std::string folder);
    bool enabled() const { return files_.enabled(); }
    std::string PathFor(uint64_t key) const { return files_.PathFor(key); }

    // Both stages' text (with the version line) and the driver's vendor, renderer and version: a
    // driver update or a changed shader reads as a new program.
    uint64_t KeyFor(const char* vertexBody, const char* fragmentBody) const;
    // A good file for `key`: these sources compiled under this driver before (checked alone, or
    // linked into a program). A damaged file logs one warning naming it (`name` the program's).
    bool Has(uint64_t key, const char* name) const;
    // Records that the sources of `key` compiled, for sources checked but not linked yet.
    void MarkCompiled(uint64_t key, const char* name) const;
    // Links `program` from its stored binary. False when there is none (or only the record of a
    // check), the file is damaged (one warning naming it) or the driver refuses it (one warning);
    // the caller compiles instead.
    bool Load(uint64_t key, GLuint program, const char* name) const;
    // Stores a linked `program` (linked with GL_PROGRAM_BINARY_RETRIEVABLE_HINT); a failure to
    // write logs one warning and the next start compiles again.
    void Store(uint64_t key, GLuint program, const char* name) const;

    // Programs linked from a stored binary, and programs or checks compiled from source (with the
    // cache on or off).
    int linkedFromBinary() const { return linkedFromBinary_; }
    int compiledFromSource() const { return compiledFromSource_; }
    void CountCompile() const { ++compiledFromSource_; }

private:
    // The file's body (format, then binary); false when missing or damaged (one warning).
    bool read(uint64_t key, const char* name, std::vector<unsigned char>& data) const;
    void write(uint64_t key, GLenum format, const unsigned char* binary, size_t size, const char* name) const;

    KeyedFileCache files_;
    std::string driver_;
    mutable int linkedFromBinary_ = 0, compiledFromSource_ = 0;
};

}  // namespace unseen
