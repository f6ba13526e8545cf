// The particle effect: emission counts, expiry, the buffer bound and the colour clamp, PVRTC
// file lengths, and a frame drawn for real with OpenGL ES 1.1 off screen.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "gfx/GLES1Context.h"
#include "gfx/Image.h"
#include "gfx/ImageCodec.h"
#include "src/rewards/OpenGLTexture3D.h"
#include "src/rewards/ParticleEmitter3D.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"

#include <GLES/gl.h>

namespace {

ParticleEmitter3D::Settings sparkSettings() {
    ParticleEmitter3D::Settings s;
    s.name = "spark";
    s.azimuthVariance = 180;
    s.pitchVariance = 60;
    s.speed = 1.0f;
    s.speedVariance = 0.5f;
    s.particlesPerSecond = 10;
    s.particleLifespan = 1.0;
    s.startColor = {1, 0.8f, 0.2f, 1};
    s.startColorVariance = {0.5f, 0.5f, 0.5f, 0};
    s.finishColor = {1, 0.2f, 0, 0.5f};
    s.force = {0, -1.0f, 0};
    s.mode = 2;
    s.particleSize = 8;
    return s;
}

using ParticleEmitterTest = TestWorld;

TEST_F(ParticleEmitterTest, EmissionExpiryAndTheFirstFrame) {
    auto emitter = ParticleEmitter3D::initWithSettings(sparkSettings());
    EXPECT_EQ(emitter->description(), "spark (Emitter)");
    EXPECT_EQ(emitter->theoreticalMaxParticles(), 22);  // (10 + 0 + 1) x (1 + 0 + 1)
    emitter->startEmitting();
    // The first frame only records the time.
    emitter->drawSelf();
    EXPECT_EQ(emitter->lastDrawTime(), clock->now());
    EXPECT_EQ(emitter->currentParticleCount(), 0u);

    emitter->update(0.05, 100);  // 10 x 0.05 = 0.5: none
    EXPECT_EQ(emitter->currentParticleCount(), 0u);
    emitter->update(0.1, 100);  // 10 x 0.1 = 1: one, and one more
    EXPECT_EQ(emitter->currentParticleCount(), 2u);
    // Gone on the first update after their death (life 1 second, no variance).
    emitter->stopEmitting();
    emitter->update(0.1, 100.99);
    EXPECT_EQ(emitter->currentParticleCount(), 2u);
    emitter->update(0.1, 101.01);
    EXPECT_EQ(emitter->currentParticleCount(), 0u);
    // Spent records are reused.
    emitter->startEmitting();
    emitter->update(0.1, 102);
    EXPECT_EQ(emitter->lifetimeParticlesCount(), 4u);
}

TEST_F(ParticleEmitterTest, LiveParticlesStayWithinTheBuffersAndColoursWithinRange) {
    auto settings = sparkSettings();
    settings.particlesPerSecond = 60;
    settings.particleLifespan = 2;
    settings.startColor = {1, 1, 1, 1};
    settings.startColorVariance = {0.9f, 0.9f, 0.9f, 0};
    auto emitter = ParticleEmitter3D::initWithSettings(settings);
    emitter->allocateArrays();
    const std::size_t capacity = emitter->bufferCapacity();
    EXPECT_EQ(capacity, 183u);  // (60 + 1) x (2 + 1)
    emitter->startEmitting();
    // Frames of 1/59 second emit trunc(1.02) + 1 = 2 each: 118 a second, 236 alive at once,
    // more than the buffers are sized for.
    double now = 10;
    for (int frame = 0; frame < 300; ++frame) {
        now += 1.0 / 59;
        emitter->update(1.0 / 59, now);
        ASSERT_LE(emitter->currentParticleCount(), capacity) << frame;
    }
    EXPECT_EQ(emitter->currentParticleCount(), capacity);
    for (const Particle3D* p = emitter->particles(); p; p = p->next) {
        for (float c : {p->color.red, p->color.green, p->color.blue, p->color.alpha}) {
            ASSERT_GE(c, 0.0f);
            ASSERT_LE(c, 1.0f);
        }
    }
    // A start colour of 1 x (1 + up to 0.9) is full brightness, not wrapped to near black.
    int bright = 0;
    for (const Particle3D* p = emitter->particles(); p; p = p->next)
        if (p->startColor.red > 1.0f && p->color.red > 0.9f) ++bright;
    EXPECT_GT(bright, 0);
}

TEST_F(ParticleEmitterTest, PvrtcFilesMustHoldTheirData) {
    struct Case {
        const char* ext;
        std::uint32_t w, h;
        std::optional<std::size_t> length;
    } cases[] = {
        {"pvr4", 64, 64, 2048},         {"pvr2", 64, 64, 1024},       {"pvr4", 256, 128, 16384},
        {"pvr4", 60, 64, std::nullopt}, {"pvr2", 4, 4, std::nullopt}, {"png", 64, 64, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenGLTexture3D::pvrtcDataLength(c.ext, c.w, c.h), c.length) << c.ext << c.w;

    auto context = gfx::GLES1Context::create(16, 16);
    ASSERT_TRUE(context && context->makeCurrent());
    const std::string bundle = base::Sandbox::tmpPath() + "/bundle";
    std::filesystem::create_directories(bundle);
    base::Bundle::main().setPath(bundle);
    // A file shorter than its size needs is refused before anything reads it.
    std::ofstream(bundle + "/spark.pvr4", std::ios::binary) << std::string(100, '\x01');
    EXPECT_EQ(OpenGLTexture3D::initWithFilename_width_height("spark.pvr4", 64, 64), nullptr);
    // A whole one is decoded in software (Mesa has no PVRTC formats) and becomes a texture.
    EXPECT_NE(OpenGLTexture3D::initWithFilename_width_height("spark.pvr4", 8, 8), nullptr);
    std::ofstream(bundle + "/spark.pvr2", std::ios::binary) << std::string(16, '\x01');
    EXPECT_NE(OpenGLTexture3D::initWithFilename_width_height("spark.pvr2", 8, 8), nullptr);
    // A picture that cannot be decoded gives no texture; one that can does.
    std::ofstream(bundle + "/broken.png", std::ios::binary) << "not a picture";
    EXPECT_EQ(OpenGLTexture3D::initWithFilename_width_height("broken.png", 8, 8), nullptr);
    gfx::Bitmap dot(8, 8);
    dot.fill(gfx::Color::white());
    const auto png = gfx::codec::encodePng(dot);
    std::ofstream(bundle + "/dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto texture = OpenGLTexture3D::initWithFilename_width_height("images/dot.png", 8, 8);
    ASSERT_TRUE(texture);
    EXPECT_NE(texture->texture(), 0u);
}

TEST_F(ParticleEmitterTest, AFrameIsDrawnForRealOffScreen) {
    auto context = gfx::GLES1Context::create(240, 240);
    ASSERT_TRUE(context) << "no OpenGL ES 1.1 context";
    ASSERT_TRUE(context->makeCurrent());
    glViewport(0, 0, 240, 240);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(-1.5f, 1.5f, -1.5f, 1.5f, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0.1f, 0.1f, 0.2f, 1);

    auto settings = sparkSettings();
    settings.particlesPerSecond = 300;
    auto emitter = ParticleEmitter3D::initWithSettings(settings);
    emitter->startEmitting();
    for (int frame = 0; frame < 40; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        emitter->drawSelf();
        clock->advance(1.0 / 30);
    }
    EXPECT_GT(emitter->currentParticleCount(), 100u);
    const gfx::Bitmap frame = context->readPixels();
    int lit = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.pixel(x, y).r > 0.5) ++lit;
    EXPECT_GT(lit, 200);
    const auto png = gfx::codec::encodePng(frame);
    std::ofstream(ui::testing::screenshotPath("particles_frame.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// A new context draws once while it is made (so that the renderer's first-use work is done
// then): the context current before stays current, and the new one starts with nothing drawn.
TEST_F(ParticleEmitterTest, MakingAContextLeavesTheCurrentOneAndDrawsNothing) {
    auto first = gfx::GLES1Context::create(8, 8);
    ASSERT_TRUE(first && first->makeCurrent());
    auto second = gfx::GLES1Context::create(8, 8);
    ASSERT_TRUE(second);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(first->readPixels().pixel(4, 4), gfx::Color(1, 0, 0, 1));
    ASSERT_TRUE(second->makeCurrent());
    EXPECT_EQ(second->readPixels().pixel(4, 4), gfx::Color(0, 0, 0, 0));
    // Its state is the default one: nothing left enabled by the warm-up draw.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
}

// Squares and discs are drawn all at once; the frame must be the one drawing every particle's
// strip or fan on its own gives, also past the first 65,536 vertices.
TEST_F(ParticleEmitterTest, SquaresAndDiscsDrawnTogetherMatchEachDrawnAlone) {
    auto context = gfx::GLES1Context::create(160, 160);
    ASSERT_TRUE(context && context->makeCurrent());
    glViewport(0, 0, 160, 160);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 1);
    // Rates that keep more particles alive than one batch holds (about twice the rate).
    const struct {
        int mode, vertices;
        GLenum shape;
        std::uint32_t rate;
    } cases[] = {{3, 4, GL_TRIANGLE_STRIP, 9000}, {4, 11, GL_TRIANGLE_FAN, 3600}};
    for (const auto& c : cases) {
        auto settings = sparkSettings();
        settings.mode = c.mode;
        settings.position = {0.2f, -0.3f, 0};
        settings.rotation = {20, 30, 0};
        settings.particlesPerSecond = c.rate;
        settings.particleLifespan = 2;
        settings.particleSize = 3;
        settings.particleSizeVariance = 2;
        auto emitter = ParticleEmitter3D::initWithSettings(settings);
        emitter->startEmitting();
        for (int frame = 0; frame < 130; ++frame) {
            glClear(GL_COLOR_BUFFER_BIT);
            emitter->drawSelf();
            clock->advance(1.0 / 60);
        }
        ASSERT_GT(emitter->currentParticleCount() * c.vertices, 65536u) << c.mode;
        const gfx::Bitmap together = context->readPixels();

        // The same particles, one strip or fan each, facing the viewer at the emitter's place.
        std::vector<float> vertices, colors;
        for (const Particle3D* p = emitter->particles(); p; p = p->next) {
            const float s = p->size * 0.01f;
            std::vector<std::pair<float, float>> corners;
            if (c.mode == 3) {
                corners = {{-s, -s}, {s, -s}, {-s, s}, {s, s}};
            } else {
                for (int k = 0; k < 11; ++k) {
                    const double a = (30.0 + 30.0 * k) * 3.14159265358979323846 / 180.0;
                    corners.emplace_back(static_cast<float>(s * std::cos(a)),
                                         static_cast<float>(s * std::sin(a)));
                }
            }
            for (const auto& [dx, dy] : corners) {
                vertices.insert(vertices.end(),
                                {p->position.x + dx, p->position.y + dy, p->position.z});
                colors.insert(colors.end(),
                              {p->color.red, p->color.green, p->color.blue, p->color.alpha});
            }
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glTranslatef(settings.position.x, settings.position.y, settings.position.z);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, vertices.data());
        glColorPointer(4, GL_FLOAT, 0, colors.data());
        const auto count = static_cast<GLsizei>(vertices.size() / 3 / c.vertices);
        for (GLsizei i = 0; i < count; ++i) glDrawArrays(c.shape, i * c.vertices, c.vertices);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        const gfx::Bitmap alone = context->readPixels();

        int differing = 0, lit = 0;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x) {
                if (!(together.pixel(x, y) == alone.pixel(x, y))) ++differing;
                if (alone.pixel(x, y).r > 0.2) ++lit;
            }
        EXPECT_EQ(differing, 0) << "mode " << c.mode;
        EXPECT_GT(lit, 500) << "mode " << c.mode;
    }
}

}  // namespace
