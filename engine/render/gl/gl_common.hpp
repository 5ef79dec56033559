// Private to the GL renderer: the loader, shader building and small RAII wrappers.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>  // WebGL2: every entry point is linked in, no loader
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace engine::gl {

// Compiles and links a program from bodies that follow a version line chosen for the context
// (GLSL 330 core, or 300 es). Empty on failure, with the compiler's log in *error.
GLuint buildProgram(const char* vertexBody, const char* fragmentBody, const char* name, std::string* error);
GLint uniform(GLuint program, const char* name);
bool isEs();
// The context's version times ten (33 for OpenGL 3.3; WebGL2 counts as GLES 3.0).
int version();

// Owns one GL object name; deletes it through the given function when it goes.
template <void (*Delete)(GLuint)>
class Owned {
public:
    Owned() = default;
    explicit Owned(GLuint id) : id_(id) {}
    ~Owned() { reset(); }
    Owned(Owned&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    Owned& operator=(Owned&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    GLuint get() const { return id_; }
    void reset(GLuint id = 0) {
        if (id_) Delete(id_);
        id_ = id;
    }

private:
    GLuint id_ = 0;
};

void deleteBuffer(GLuint id);
void deleteVertexArray(GLuint id);
void deleteTexture(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteRenderbuffer(GLuint id);
void deleteProgram(GLuint id);

using Buffer = Owned<deleteBuffer>;
using VertexArray = Owned<deleteVertexArray>;
using Texture = Owned<deleteTexture>;
using Framebuffer = Owned<deleteFramebuffer>;
using Renderbuffer = Owned<deleteRenderbuffer>;
using Program = Owned<deleteProgram>;

GLuint genBuffer();
GLuint genVertexArray();
GLuint genTexture();
GLuint genFramebuffer();
GLuint genRenderbuffer();

}  // namespace engine::gl
