// Shader compilation and GL object helpers.
#include "engine/render/gl/gl_common.hpp"

#include <vector>

namespace engine::gl {

#if defined(__EMSCRIPTEN__)
// Wraps the GL calls the renderer repeats: it reports which kind of context is running, turns two
// shader bodies into a linked program, and makes or deletes single object names. buildProgram
// sends both stages through compile, which puts the text chosen by isEs in front of each body. A
// failed build returns 0 and leaves nothing behind in GL. A context must be current for all the GL
// calls here.
bool isEs() { return true; }
int version() { return 30; }
#else
bool isEs() { return !epoxy_is_desktop_gl(); }
int version() { return epoxy_gl_version(); }
#endif

namespace {
// A version line must precede all other shader code, so the bodies carry none. GLSL ES has no
// default float precision in fragment shaders and none for sampler2DShadow, hence the extra lines.
const char* header() {
    return isEs() ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                  : "#version 330 core\n";
}

GLuint compile(GLenum type, const char* body, const char* name, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {header(), body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so a driver that reports a log length of 0 still yields a
        // valid empty string.
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error)
            *error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                     " shader does not compile: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// The caller owns the returned program. Each early exit deletes what was made before it, and error
// may be null.
GLuint buildProgram(const char* vs, const char* fs, const char* name, std::string* error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, name, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, name, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        if (error) *error = std::string(name) + " program does not link: " + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Gives -1 for a name the linker dropped as unused, which the glUniform calls silently ignore.
GLint uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

// Owned needs a function taking one name, while GL's own take a count and an array.
void deleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void deleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void deleteTexture(GLuint id) { glDeleteTextures(1, &id); }
void deleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void deleteRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
void deleteProgram(GLuint id) { glDeleteProgram(id); }

GLuint genBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return id;
}
GLuint genVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return id;
}
GLuint genTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}
GLuint genFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return id;
}
GLuint genRenderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return id;
}

}  // namespace engine::gl
