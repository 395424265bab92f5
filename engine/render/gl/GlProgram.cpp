/*
 * Compiles and links a GLSL program, then lists its active uniforms to find those a material can
 * set. From then on applyMaterial() walks that list, picks the material's value or a default, and
 * passes it to set(), which drops values the program already holds. The remembered values stay
 * valid across program switches because GL stores uniforms in the program object. use() must come
 * before applyMaterial(), since glUniform calls act on the bound program.
 */
#include "engine/render/gl/GlProgram.h"

#include <epoxy/gl.h>

namespace engine::render::gl {
namespace {

// Shaders and programs have separate query calls in GL, hence the flag. The reported length
// includes the terminator, and trailing newlines and nulls are trimmed so the text can end an
// error message.
std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    GLsizei written = 0;
    if (program) {
        glGetProgramInfoLog(object, length, &written, log.data());
    } else {
        glGetShaderInfoLog(object, length, &written, log.data());
    }
    log.resize(static_cast<std::size_t>(written));
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) {
        log.pop_back();
    }
    return log.empty() ? "no log" : log;
}

GLuint compile(GLenum stage, std::string_view source, std::string& log) {
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    // The length is passed explicitly because a string_view need not end in a null.
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log = infoLog(shader, false);
        glDeleteShader(shader);
        // GL never gives a shader the name 0, so 0 can stand for failure.
        return 0;
    }
    return shader;
}

// A material parameter the shader does not get from the material keeps this value.
glm::vec4 defaultFor(const std::string& name, bool isColor) {
    if (isColor) {
        return glm::vec4(1.0f);
    }
    return glm::vec4(name == "_Intensity" ? 1.0f : 0.0f);
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::build(std::string_view name, std::string_view vertexSource,
                                            std::string_view fragmentSource, std::string& error) {
    std::string log;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        error = "shader '" + std::string(name) + "': vertex stage does not compile: " + log;
        return nullptr;
    }
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        // The vertex shader is already compiled here and would leak without this.
        glDeleteShader(vs);
        error = "shader '" + std::string(name) + "': fragment stage does not compile: " + log;
        return nullptr;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Once linked, the program no longer needs its shader objects; detaching first lets the
    // deletes free them at once, on failure too.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "shader '" + std::string(name) + "' does not link: " + infoLog(program, true);
        glDeleteProgram(program);
        return nullptr;
    }

    std::unique_ptr<GlProgram> p(new GlProgram());
    p->name_ = std::string(name);
    p->program_ = program;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buffer[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type, buffer);
        // Only float and vec4 uniforms with a leading underscore count as parameters. Samplers,
        // matrices and the names with a 'u' prefix are left to the backend.
        if (length <= 1 || buffer[0] != '_' || (type != GL_FLOAT && type != GL_FLOAT_VEC4)) {
            continue;
        }
        Param param;
        param.name.assign(buffer, static_cast<std::size_t>(length));
        param.location = glGetUniformLocation(program, param.name.c_str());
        param.isColor = type == GL_FLOAT_VEC4;
        p->params_.push_back(std::move(param));
    }
    return p;
}

GlProgram::~GlProgram() {
    if (program_) {
        glDeleteProgram(program_);
    }
}

void GlProgram::use() const {
    glUseProgram(program_);
}

int GlProgram::location(const char* uniform) const {
    return glGetUniformLocation(program_, uniform);
}

void GlProgram::set(Param& p, const glm::vec4& v) {
    // The sent flag forces the first upload, even when the value equals the zero that Param starts
    // with.
    if (p.sent && p.value == v) {
        return;
    }
    p.value = v;
    p.sent = true;
    if (p.isColor) {
        glUniform4f(p.location, v.x, v.y, v.z, v.w);
    } else {
        glUniform1f(p.location, v.x);
    }
}

void GlProgram::applyMaterial(const Material& material) {
    for (Param& p : params_) {
        // Starting from the default undoes what the previous material left: after one with
        // _Intensity 2, a material without that float brings the uniform back to 1.
        glm::vec4 v = defaultFor(p.name, p.isColor);
        if (p.isColor) {
            for (const auto& [name, c] : material.colors()) {
                if (name == p.name) {
                    v = {c.r, c.g, c.b, c.a};
                    break;
                }
            }
        } else {
            for (const auto& [name, f] : material.floats()) {
                if (name == p.name) {
                    v.x = f;
                    break;
                }
            }
        }
        set(p, v);
    }
}

}  // namespace engine::render::gl
