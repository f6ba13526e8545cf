#include "src/rewards/ParticleEmitter3D.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "base/Random.h"
#include "base/RunLoop.h"
#include "gfx/GLES1Context.h"
#include "src/rewards/OpenGLTexture3D.h"

namespace {

std::atomic<std::int64_t> particleNextIdentifier{0};

constexpr double kParticleDegrees = 3.14159265358979323846 / 180.0;

void particleUnlink(Particle3D*& head, Particle3D* p) {
    if (p->prev)
        p->prev->next = p->next;
    else
        head = p->next;
    if (p->next) p->next->prev = p->prev;
    p->prev = p->next = nullptr;
}

void particlePush(Particle3D*& head, Particle3D* p) {
    p->prev = nullptr;
    p->next = head;
    if (head) head->prev = p;
    head = p;
}

float particleClamp(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

std::unique_ptr<ParticleEmitter3D> ParticleEmitter3D::initWithSettings(Settings settings) {
    std::unique_ptr<ParticleEmitter3D> emitter(new ParticleEmitter3D());
    emitter->identifier_ = particleNextIdentifier++;
    emitter->settings_ = std::move(settings);
    return emitter;
}

ParticleEmitter3D::~ParticleEmitter3D() {
    if (isEmitting_) stopEmitting();
    flushArrays();
}

void ParticleEmitter3D::startEmitting() {
    isEmitting_ = true;
    stopped_ = false;
}

void ParticleEmitter3D::stopEmitting() {
    isEmitting_ = false;
    kill();
}

void ParticleEmitter3D::kill() {
    stopped_ = true;
}

std::int64_t ParticleEmitter3D::theoreticalMaxParticles() const {
    const double perSecond =
        settings_.particlesPerSecond + settings_.particlesPerSecondVariance / 2 + 1;
    const double life = settings_.particleLifespan + settings_.particleLifespanVariance / 2 + 1;
    return static_cast<std::int64_t>(perSecond * life);
}

int ParticleEmitter3D::verticesPerParticle(int mode) {
    switch (mode) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 6;
        case 3:
            return 4;
        case 4:
            return 11;
        case 5:
            return 3;
        case 6:
            return 4;
        default:
            return 0;
    }
}

void ParticleEmitter3D::allocateArrays() {
    capacity_ = static_cast<std::size_t>(std::max<std::int64_t>(0, theoreticalMaxParticles()));
    const std::size_t vertices = capacity_ * verticesPerParticle(settings_.mode);
    vertices_.assign(vertices * 3, 0.0f);
    colors_.assign(vertices * 4, 0.0f);
    if (settings_.mode == 6) {
        texCoords_.assign(vertices * 2, 0.0f);
        normals_.assign(vertices * 3, 0.0f);
    }
    shapeFirsts_.clear();
    shapeCounts_.clear();
    const int per = verticesPerParticle(settings_.mode);
    if (settings_.mode == 3 || settings_.mode == 4 || settings_.mode == 6) {
        for (std::size_t i = 0; i < capacity_; ++i) {
            shapeFirsts_.push_back(static_cast<std::int32_t>(i) * per);
            shapeCounts_.push_back(per);
        }
    }
}

void ParticleEmitter3D::flushArrays() {
    vertices_.clear();
    colors_.clear();
    texCoords_.clear();
    normals_.clear();
    vertices_.shrink_to_fit();
    colors_.shrink_to_fit();
    capacity_ = 0;
}

void ParticleEmitter3D::flushPool() {
    if (isEmitting_) return;
    particle_ = particlePool_ = nullptr;
    records_.clear();
    currentParticleCount_ = 0;
}

float ParticleEmitter3D::variance(float v) {
    const std::uint32_t r = base::Random::shared().next32();
    return v * (static_cast<float>(r % 100) / 50.0f - 1.0f);
}

Particle3D* ParticleEmitter3D::takeRecord() {
    if (particlePool_) {
        Particle3D* p = particlePool_;
        particleUnlink(particlePool_, p);
        return p;
    }
    records_.push_back(std::make_unique<Particle3D>());
    return records_.back().get();
}

void ParticleEmitter3D::update(double dt, double now) {
    // Expiry.
    for (Particle3D* p = particle_; p;) {
        Particle3D* next = p->next;
        if (p->deathTime < now) {
            particleUnlink(particle_, p);
            particlePush(particlePool_, p);
            --currentParticleCount_;
        }
        p = next;
    }
    // Emission.
    if (isEmitting_) {
        const double wanted = settings_.particlesPerSecond * dt;
        std::int64_t n = static_cast<std::int64_t>(wanted);
        if (wanted >= 1) ++n;
        const std::size_t limit =
            capacity_
                ? capacity_
                : static_cast<std::size_t>(std::max<std::int64_t>(0, theoreticalMaxParticles()));
        n = std::min<std::int64_t>(n, static_cast<std::int64_t>(limit) - currentParticleCount_);
        for (std::int64_t i = 0; i < n; ++i) {
            Particle3D* p = takeRecord();
            ++currentParticleCount_;
            ++lifetimeParticlesCount_;
            const double life = settings_.particleLifespan +
                                variance(static_cast<float>(settings_.particleLifespanVariance));
            p->birthTime = now;
            p->deathTime = now + life;
            const double a = variance(settings_.azimuthVariance) * kParticleDegrees;
            const double pitch = (variance(settings_.pitchVariance) + 90) * kParticleDegrees;
            const double s = settings_.speed + variance(settings_.speedVariance);
            p->direction = {static_cast<float>(-std::sin(a) * std::cos(pitch) * s),
                            static_cast<float>(std::sin(pitch) * s),
                            static_cast<float>(std::cos(pitch) * std::cos(a) * s)};
            p->position = p->lastPosition = {};
            auto vary = [this](const Color3D& c, const Color3D& v) {
                return Color3D{c.red * (c.red + variance(v.red)),
                               c.green * (c.green + variance(v.green)),
                               c.blue * (c.blue + variance(v.blue)), c.alpha};
            };
            p->startColor = vary(settings_.startColor, settings_.startColorVariance);
            p->finishColor = vary(settings_.finishColor, settings_.finishColorVariance);
            p->color = p->startColor;
            p->size = settings_.particleSize + variance(settings_.particleSizeVariance);
            particlePush(particle_, p);
        }
    }
    // Motion and colour.
    for (Particle3D* p = particle_; p; p = p->next) {
        p->lastPosition = p->position;
        p->position.x += static_cast<float>(p->direction.x * dt);
        p->position.y += static_cast<float>(p->direction.y * dt);
        p->position.z += static_cast<float>(p->direction.z * dt);
        p->direction.x +=
            static_cast<float>((settings_.force.x + variance(settings_.forceVariance.x)) * dt);
        p->direction.y +=
            static_cast<float>((settings_.force.y + variance(settings_.forceVariance.y)) * dt);
        p->direction.z +=
            static_cast<float>((settings_.force.z + variance(settings_.forceVariance.z)) * dt);
        double t = now < p->birthTime || p->deathTime <= p->birthTime
                       ? 0
                       : (now - p->birthTime) / (p->deathTime - p->birthTime);
        t = std::min(t, 1.0);
        auto mix = [t](float a, float b) {
            return particleClamp(static_cast<float>(a + t * (b - a)));
        };
        p->color = {mix(p->startColor.red, p->finishColor.red),
                    mix(p->startColor.green, p->finishColor.green),
                    mix(p->startColor.blue, p->finishColor.blue),
                    mix(p->startColor.alpha, p->finishColor.alpha)};
    }
}

void ParticleEmitter3D::drawSelf() {
    if (stopped_) return;
    const double now = base::RunLoop::main().now();
    if (lastDrawTime_ == 0) {
        lastDrawTime_ = now;
        return;
    }
    if (capacity_ == 0) {
        flushArrays();
        allocateArrays();
    }
    update(now - lastDrawTime_, now);
    glPushMatrix();
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, 0);
    glTranslatef(settings_.position.x, settings_.position.y, settings_.position.z);
    glRotatef(settings_.rotation.x, 1, 0, 0);
    glRotatef(settings_.rotation.y, 0, 1, 0);
    glRotatef(settings_.rotation.z, 0, 0, 1);
    fillAndDraw();
    glPopMatrix();
    lastDrawTime_ = now;
}

void ParticleEmitter3D::fillAndDraw() {
    const int mode = settings_.mode;
    const int per = verticesPerParticle(mode);
    if (per == 0 || capacity_ == 0) return;
    std::size_t count = 0;
    std::size_t v = 0;
    auto put = [&](float x, float y, float z, const Color3D& c) {
        vertices_[v * 3] = x;
        vertices_[v * 3 + 1] = y;
        vertices_[v * 3 + 2] = z;
        colors_[v * 4] = c.red;
        colors_[v * 4 + 1] = c.green;
        colors_[v * 4 + 2] = c.blue;
        colors_[v * 4 + 3] = c.alpha;
        ++v;
    };
    for (const Particle3D* p = particle_; p && count < capacity_; p = p->next, ++count) {
        const float x = p->position.x, y = p->position.y, z = p->position.z;
        const float s = p->size * 0.01f;
        const Color3D& c = p->color;
        switch (mode) {
            case 0:
                put(x, y, z, c);
                break;
            case 1:
                put(p->lastPosition.x, p->lastPosition.y, p->lastPosition.z, c);
                put(x, y, z, c);
                break;
            case 2:
                put(x - s, y, z, c);
                put(x, y + s, z, c);
                put(x + s, y, z, c);
                put(x - s, y, z, c);
                put(x + s, y, z, c);
                put(x, y - s, z, c);
                break;
            case 3:
            case 6: {
                const std::size_t first = v;
                put(x - s, y - s, z, c);
                put(x + s, y - s, z, c);
                put(x - s, y + s, z, c);
                put(x + s, y + s, z, c);
                if (mode == 6) {
                    const float uv[8] = {1, 1, 0, 1, 1, 0, 0, 0};
                    std::copy(uv, uv + 8, texCoords_.begin() + static_cast<long>(first * 2));
                }
                break;
            }
            case 4:
                for (int k = 0; k < 11; ++k) {
                    const double angle = (30.0 + 30.0 * k) * kParticleDegrees;
                    put(static_cast<float>(x + s * std::cos(angle)),
                        static_cast<float>(y + s * std::sin(angle)), z, c);
                }
                break;
            case 5:
                put(x - s, y - s, z, c);
                put(x, y + s, z, c);
                put(x + s, y - s, z, c);
                break;
        }
    }
    if (count == 0) return;
    if (mode >= 2) {
        // Shapes face the viewer: the rotation part of the model-view matrix becomes identity.
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i * 4 + j] = i == j ? 1.0f : 0.0f;
        glLoadMatrixf(m);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices_.data());
    glColorPointer(4, GL_FLOAT, 0, colors_.data());
    const auto n = static_cast<GLsizei>(count);
    // One strip or fan per particle: in one call where the driver draws several at once (the
    // same triangles), else one call each.
    static const auto multiDraw = [] {
        const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return extensions && std::strstr(extensions, "GL_EXT_multi_draw_arrays")
                   ? reinterpret_cast<PFNGLMULTIDRAWARRAYSEXTPROC>(
                         gfx::GLES1Context::procAddress("glMultiDrawArraysEXT"))
                   : nullptr;
    }();
    auto drawEach = [&](GLenum shape) {
        if (multiDraw && shapeFirsts_.size() >= count) {
            multiDraw(shape, shapeFirsts_.data(), shapeCounts_.data(), n);
            return;
        }
        for (GLsizei i = 0; i < n; ++i) glDrawArrays(shape, i * per, per);
    };
    switch (mode) {
        case 0:
            glPointSize(3);
            glDrawArrays(GL_POINTS, 0, n);
            break;
        case 1:
            glDrawArrays(GL_LINES, 0, 2 * n);
            break;
        case 2:
            glDrawArrays(GL_TRIANGLES, 0, 6 * n);
            break;
        case 5:
            glDrawArrays(GL_TRIANGLES, 0, 3 * n);
            break;
        case 3:
            drawEach(GL_TRIANGLE_STRIP);
            break;
        case 4:
            drawEach(GL_TRIANGLE_FAN);
            break;
        case 6:
            if (settings_.texture) settings_.texture->bind();
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data());
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glDisable(GL_DEPTH_TEST);
            drawEach(GL_TRIANGLE_STRIP);
            glEnable(GL_DEPTH_TEST);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisable(GL_TEXTURE_2D);
            break;
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}
