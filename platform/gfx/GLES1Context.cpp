#include "gfx/GLES1Context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/HeapReuse.h"

namespace gfx {

struct GLES1Context::Handles {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

namespace {

// Mesa's software renderer takes the blocks it bins a frame's triangles into, and its vertex
// buffers, from the heap at every frame and frees them at the frame's end. By default the C
// library gives the freed top of the heap back to the system each time and the next frame
// faults it in again page by page: more than half of a frame of a few thousand particles.
// Freed memory up to 64 MB is kept for reuse instead.
constexpr std::size_t kRendererMemory = std::size_t(64) << 20;

// The software renderer builds machine code for each kind of drawing the first time it meets it
// (and sets up its compiler the first time in the process): tens of milliseconds that would
// otherwise fall into an effect's first frame. A new context draws once, off the frame, what
// the fixed-function effects draw (coloured triangles, lines and points from client arrays),
// then clears what it drew and leaves every state as it was.
void warmUp() {
    const GLfloat vertices[] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
    const GLfloat colors[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glColorPointer(4, GL_FLOAT, 0, colors);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDrawArrays(GL_LINES, 0, 2);
    glDrawArrays(GL_POINTS, 0, 3);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, nullptr);  // the defaults, not the arrays above
    glColorPointer(4, GL_FLOAT, 0, nullptr);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
}

}  // namespace

std::unique_ptr<GLES1Context> GLES1Context::create(int width, int height, std::string* error) {
    auto fail = [error](const char* what) -> std::unique_ptr<GLES1Context> {
        if (error) *error = what;
        return nullptr;
    };
    if (width <= 0 || height <= 0) return fail("empty size");
    base::keepFreedMemory(kRendererMemory);
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display =
        getDisplay ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                   : EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY) return fail("no surfaceless EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return fail("EGL did not initialise");
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 16,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        return fail("no OpenGL ES 1 configuration");
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return fail("no OpenGL ES 1 context");
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        eglDestroyContext(display, context);
        return fail("no off-screen surface");
    }
    {
        const EGLDisplay oldDisplay = eglGetCurrentDisplay();
        const EGLContext oldContext = eglGetCurrentContext();
        const EGLSurface oldDraw = eglGetCurrentSurface(EGL_DRAW);
        const EGLSurface oldRead = eglGetCurrentSurface(EGL_READ);
        if (eglMakeCurrent(display, surface, surface, context)) {
            warmUp();
            if (oldContext != EGL_NO_CONTEXT)
                eglMakeCurrent(oldDisplay, oldDraw, oldRead, oldContext);
            else
                eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
    }
    std::unique_ptr<GLES1Context> result(new GLES1Context());
    result->handles_ = std::make_unique<Handles>(Handles{display, context, surface});
    result->width_ = width;
    result->height_ = height;
    return result;
}

GLES1Context::~GLES1Context() {
    if (!handles_) return;
    if (eglGetCurrentContext() == handles_->context)
        eglMakeCurrent(handles_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(handles_->display, handles_->surface);
    eglDestroyContext(handles_->display, handles_->context);
}

bool GLES1Context::makeCurrent() {
    return eglMakeCurrent(handles_->display, handles_->surface, handles_->surface,
                          handles_->context);
}

Bitmap GLES1Context::readPixels() const {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom to top.
    std::vector<std::uint8_t> flipped(rgba.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(flipped.data() + y * row, rgba.data() + (height_ - 1 - y) * row, row);
    return Bitmap::fromRgbaBytes(width_, height_, flipped.data());
}

bool GLES1Context::hasExtension(const std::string& name) const {
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, name.c_str()) != nullptr;
}

void* GLES1Context::procAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace gfx
