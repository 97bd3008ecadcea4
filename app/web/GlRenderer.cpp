/*
 * Draws lists of coloured and textured triangles through a single WebGL 1 program. Open must
 * succeed first: it makes the context current, builds the program and creates the two buffers that
 * Submit refills. SetSize sets both the viewport and the size the vertex shader divides by, so
 * positions are drawing-buffer pixels from the top left. Callers hold textures as handles that
 * carry the GL name, null meaning untextured.
 */
#include "app/web/GlRenderer.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <cstddef>
#include <string>

#include "engine/platform/Log.h"

namespace App {

namespace {

// Maps pixels to clip space and flips y, which points up in GL. On a 400 by 800 screen (0, 0)
// becomes (-1, 1), and (100, 200) becomes (-0.5, 0.5).
constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec4 aColor;
attribute vec2 aUv;
uniform vec2 uScreen;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Submit sets uTextured to 0 or 1. At 0 the mix gives white, so the vertex colour comes through
// alone; at 1 it tints the texel.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
uniform float uTextured;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    vec4 texel = texture2D(uTexture, vUv);
    gl_FragColor = vColor * mix(vec4(1.0), texel, uTextured);
}
)";

// Returns 0 on failure, after logging the reason and deleting the shader object.
GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        engine::Log::Error(fmt::format("[Web] Shader did not compile: {}", log));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Undoes the cast made in CreateTexture; a null handle gives 0, which GL never hands out as a
// texture name.
GLuint TextureId(TextureHandle handle) {
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace

GlRenderer::~GlRenderer() {
    // Zero or less means that no context was made. The program, buffers and textures go with the
    // context.
    if (m_context > 0) emscripten_webgl_destroy_context(m_context);
}

bool GlRenderer::Open(const char* canvasSelector) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // An opaque canvas: the page behind cannot show through, whatever alpha blending leaves in the
    // buffer.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    m_context = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (m_context <= 0) {
        engine::Log::Error(fmt::format("[Web] This browser gives no WebGL context ({})", m_context));
        return false;
    }
    emscripten_webgl_make_context_current(m_context);
    // Big cities pass 65536 vertices: 32-bit indices.
    if (!emscripten_webgl_enable_extension(m_context, "OES_element_index_uint")) {
        engine::Log::Error("[Web] WebGL without 32-bit indices (OES_element_index_uint)");
        return false;
    }
    if (!BuildProgram()) return false;
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    // Without a depth test, draw order alone decides what covers what; without culling, triangles
    // may wind either way.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return true;
}

bool GlRenderer::BuildProgram() {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) return false;
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    // Locations take effect only if bound before linking. Submit relies on these three numbers.
    glBindAttribLocation(m_program, 0, "aPosition");
    glBindAttribLocation(m_program, 1, "aColor");
    glBindAttribLocation(m_program, 2, "aUv");
    glLinkProgram(m_program);
    // The shaders stay alive while attached to the program; this lets them go along with it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        engine::Log::Error("[Web] Shader program did not link");
        return false;
    }
    glUseProgram(m_program);
    m_screenUniform = glGetUniformLocation(m_program, "uScreen");
    m_texturedUniform = glGetUniformLocation(m_program, "uTextured");
    m_samplerUniform = glGetUniformLocation(m_program, "uTexture");
    // Texture unit 0, the one Submit activates. The program must be in use for this call, and it
    // keeps the value afterwards.
    glUniform1i(m_samplerUniform, 0);
    return true;
}

void GlRenderer::SetSize(int width, int height) {
    // At least 1 each way, because the vertex shader divides by both.
    m_width = width > 0 ? width : 1;
    m_height = height > 0 ? height : 1;
    glViewport(0, 0, m_width, m_height);
}

void GlRenderer::Clear(const engine::Color& color) {
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::Submit(const DrawList& list) {
    if (list.vertices.empty() || list.indices.empty()) return;
    glUseProgram(m_program);
    glUniform2f(m_screenUniform, static_cast<float>(m_width), static_cast<float>(m_height));
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // The whole list is uploaded once and the commands below draw ranges of it. Replacing the
    // storage on each call spares the driver from waiting for draws that still read the old data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(DrawVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(int)),
                 list.indices.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, x)));
    // Four bytes starting at r, normalised so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, u)));
    glActiveTexture(GL_TEXTURE0);
    for (const DrawCommand& command : list.commands) {
        if (command.indexCount == 0) continue;
        if (command.blend) {
            glEnable(GL_BLEND);
            // As SDL blends: straight alpha for colour, alpha accumulating.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        const GLuint texture = TextureId(command.texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1f(m_texturedUniform, texture ? 1.0f : 0.0f);
        // With an element buffer bound, the last argument is a byte offset, not an address:
        // firstIndex 6 with 4-byte indices starts at byte 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(command.firstIndex) * sizeof(int)));
        m_triangles += command.indexCount / 3;
    }
}

TextureHandle GlRenderer::CreateTexture(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (!texture) return nullptr;
    // Leaves the new texture bound. Submit binds its own before each draw, so textures may be
    // created between submits.
    glBindTexture(GL_TEXTURE_2D, texture);
    // Any size (WebGL 1 allows other than powers of two only clamped and without mipmaps).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return reinterpret_cast<TextureHandle>(static_cast<uintptr_t>(texture));
}

void GlRenderer::DestroyTexture(TextureHandle texture) {
    const GLuint id = TextureId(texture);
    if (id) glDeleteTextures(1, &id);
}

}  // namespace App
