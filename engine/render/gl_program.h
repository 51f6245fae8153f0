#pragma once
// A linked shader program. Shader bodies are written once; only the #version line differs between
// desktop GL 3.3 and GLES 3.0.
#include <string>

#include "engine/render/gl_api.h"

namespace unseen {

class ProgramBinaryCache;

const char* ShaderVersionHeader();

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's log in `error`. With a `cache`, a program linked before under this
    // driver comes from its stored binary, a program compiled here is stored, and the cache counts
    // the compile (on or off).
    bool Build(const char* name, const char* vertexBody, const char* fragmentBody, std::string& error,
               const ProgramBinaryCache* cache = nullptr);
    // Compiles both stages and throws them away: a check of the sources without the memory and
    // time a linked program costs the driver (which compiles its machine code at link). Sources
    // the `cache` holds a program of compiled before and are not compiled again.
    static bool Compiles(const char* name, const char* vertexBody, const char* fragmentBody, std::string& error,
                         const ProgramBinaryCache* cache = nullptr);
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace unseen
