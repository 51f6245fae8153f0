/*
 * Compiles shader bodies behind the platform's version line and links them into programs. Build
 * first tries the cache's stored binary and falls back to the sources, storing the result;
 * Compiles only checks sources and leaves a mark so the next check can be skipped. Both need a
 * current GL context.
 */
#include "engine/render/gl_program.h"

#include <tuple>
#include <vector>

#include "engine/render/program_binary_cache.h"

namespace unseen {

const char* ShaderVersionHeader() {
#if defined(__ANDROID__)
    // GLES fragment shaders have no default float precision, so it is declared here for all
    // bodies.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

namespace {

GLuint Compile(GLenum kind, const char* body, std::string& log) {
    GLuint s = glCreateShader(kind);
    // #version must come before any other code, so the bodies must not carry their own.
    const char* parts[] = {ShaderVersionHeader(), body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The length counts the closing NUL; at least one zeroed byte keeps the text terminated
        // when the driver reports no log.
        std::vector<char> text(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, text.data());
        log = text.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool GlProgram::Compiles(const char* name, const char* vertexBody, const char* fragmentBody, std::string& error,
                         const ProgramBinaryCache* cache) {
    const ProgramBinaryCache* files = cache && cache->enabled() ? cache : nullptr;
    const uint64_t key = files ? files->KeyFor(vertexBody, fragmentBody) : 0;
    if (files && files->Has(key, name)) return true;
    // Counted even when the cache is disabled, because the renderer watches this count to know
    // when to release the shader compiler.
    if (cache) cache->CountCompile();
    std::string log;
    for (auto [kind, body, stage] : {std::tuple{GL_VERTEX_SHADER, vertexBody, " vertex shader: "},
                                     std::tuple{GL_FRAGMENT_SHADER, fragmentBody, " fragment shader: "}}) {
        GLuint s = Compile(kind, body, log);
        if (!s) {
            error = std::string(name) + stage + log;
            return false;
        }
        glDeleteShader(s);
    }
    if (files) files->MarkCompiled(key, name);
    return true;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// Call once per object: id_ is overwritten, not released first. On failure it is 0 again.
bool GlProgram::Build(const char* name, const char* vertexBody, const char* fragmentBody, std::string& error,
                      const ProgramBinaryCache* cache) {
    const ProgramBinaryCache* files = cache && cache->enabled() ? cache : nullptr;
    const uint64_t key = files ? files->KeyFor(vertexBody, fragmentBody) : 0;
    if (files) {
        id_ = glCreateProgram();
        if (files->Load(key, id_, name)) return true;
        // A failed load is an ordinary miss: the program object is dropped and the sources are
        // compiled into a new one.
        glDeleteProgram(id_);
        id_ = 0;
    }
    if (cache) cache->CountCompile();
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    // The hint takes effect at link time, so it has to come before glLinkProgram for Store to get
    // a binary.
    if (files) glProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(id_);
    // Attached shaders are only flagged here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {0};
        glGetProgramInfoLog(id_, sizeof text, nullptr, text);
        error = std::string(name) + " link: " + text;
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    if (files) files->Store(key, id_, name);
    return true;
}

}  // namespace unseen
