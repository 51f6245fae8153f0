/*
 * Keeps shader programs in files named by a hash, so a later start can hand the driver its own
 * bytes instead of source. Open must run before KeyFor, since it gathers the driver text that goes
 * into each key. Load and Has go through read, Store and MarkCompiled through write, and both
 * pairs share one body layout. A failure ends in a warning or a quiet false, so the caller can
 * fall back to compiling.
 */
#include "engine/render/program_binary_cache.h"

#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl_program.h"

namespace unseen {

namespace {
// Bumped when the file's body changes form. A file's body: the binary's GLenum format, then the
// driver's bytes; the format alone records sources that compiled but were not linked.
constexpr uint32_t kFormatVersion = 1;
// Eight letters and the terminating zero make nine.
constexpr const char kMagic[9] = "UNSHADER";

// glGetString returns null on an error, and building a std::string from null is undefined, hence
// the empty text instead.
std::string GlText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}
}  // namespace

ProgramBinaryCache::ProgramBinaryCache() : files_("", kMagic, kFormatVersion, ".program") {}

void ProgramBinaryCache::Open(std::string folder) {
    // Starts at 0 so a query that fails and writes nothing counts as no formats.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) folder.clear();
    driver_ = GlText(GL_VENDOR) + "\n" + GlText(GL_RENDERER) + "\n" + GlText(GL_VERSION);
    files_ = KeyedFileCache(std::move(folder), kMagic, kFormatVersion, ".program");
}

// The bodies must be non-null, zero-terminated text, as strlen measures them. Hashing
// kFormatVersion means a bump changes the keys too.
uint64_t ProgramBinaryCache::KeyFor(const char* vertexBody, const char* fragmentBody) const {
    Fnv64 f;
    f.Value(kFormatVersion);
    // Each part with its length, so moving text from one part to the next changes the key.
    for (const char* part : {driver_.c_str(), ShaderVersionHeader(), vertexBody, ShaderVersionHeader(), fragmentBody}) {
        const uint64_t length = std::strlen(part);
        f.Value(length);
        f.Bytes(part, length);
    }
    return f.h;
}

bool ProgramBinaryCache::read(uint64_t key, const char* name, std::vector<unsigned char>& data) const {
    std::string problem;
    switch (files_.Load(key, data, problem)) {
        case KeyedFileCache::LoadResult::Missing:
            return false;
        case KeyedFileCache::LoadResult::Damaged:
            Log::Warning("Shader cache file " + PathFor(key) + " is damaged (" + problem + "); compiling the " +
                         std::string(name) + " program from source");
            return false;
        case KeyedFileCache::LoadResult::Loaded:
            break;
    }
    // Guarantees Load can copy a format out and subtract its size without wrapping below zero. A
    // body of exactly that size passes: it is what MarkCompiled writes.
    if (data.size() >= sizeof(GLenum)) return true;
    Log::Warning("Shader cache file " + PathFor(key) + " holds no program; compiling the " + std::string(name) +
                 " program from source");
    return false;
}

bool ProgramBinaryCache::Has(uint64_t key, const char* name) const {
    std::vector<unsigned char> data;
    // Reads the whole body and drops it without asking the driver, so true does not promise that
    // Load will succeed.
    return read(key, name, data);
}

void ProgramBinaryCache::MarkCompiled(uint64_t key, const char* name) const {
    if (enabled()) write(key, 0, nullptr, 0, name);
}

bool ProgramBinaryCache::Load(uint64_t key, GLuint program, const char* name) const {
    std::vector<unsigned char> data;
    if (!read(key, name, data)) return false;
    if (data.size() == sizeof(GLenum)) return false;  // checked, never linked
    GLenum format = 0;
    std::memcpy(&format, data.data(), sizeof format);
    // With a 4-byte GLenum, a 1004-byte body hands over 1000 bytes from offset 4. A refusal shows
    // only in the link status queried next.
    glProgramBinary(program, format, data.data() + sizeof format, static_cast<GLsizei>(data.size() - sizeof format));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        Log::Warning("Shader cache file " + PathFor(key) + " was refused by the driver; compiling the " +
                     std::string(name) + " program from source");
        return false;
    }
    ++linkedFromBinary_;
    return true;
}

void ProgramBinaryCache::Store(uint64_t key, GLuint program, const char* name) const {
    if (!enabled()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<unsigned char> binary(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    // The driver may write fewer bytes than it announced, so `written`, not `length`, sets the
    // stored size; it stays 0 if the call fails.
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written > 0) write(key, format, binary.data(), static_cast<size_t>(written), name);
}

void ProgramBinaryCache::write(uint64_t key, GLenum format, const unsigned char* binary, size_t size,
                               const char* name) const {
    std::vector<unsigned char> data(sizeof format + size);
    std::memcpy(data.data(), &format, sizeof format);
    // MarkCompiled passes null with size 0, and memcpy must not be given a null pointer even for
    // no bytes.
    if (size) std::memcpy(data.data() + sizeof format, binary, size);
    std::string error;
    if (!files_.Store(key, data, error))
        Log::Warning("Shader cache: the " + std::string(name) + " program was not stored (" + error +
                     "); the next start compiles it again");
}

}  // namespace unseen
