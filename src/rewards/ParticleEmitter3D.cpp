/*
 * Simulates a stream of particles and draws it with OpenGL ES vertex arrays. Each drawSelf call
 * takes the time since the previous one, hands it to update, which retires, emits and moves
 * particles, and then lets fillAndDraw copy the live ones into the buffers and draw them. Live and
 * spent particles sit on two linked lists whose records belong to records_, so moving a particle
 * between lists allocates and frees nothing. Particle positions are relative to the emitter; the
 * model-view matrix places them in the scene. Buffers are built lazily for one mode and one
 * capacity, and that capacity also limits emission.
 */
#include "src/rewards/ParticleEmitter3D.h"

#include <GLES/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/Random.h"
#include "base/RunLoop.h"
#include "src/rewards/OpenGLTexture3D.h"

namespace {

// Shared by all emitters; the atomic increment gives each one a different number even when
// emitters are made on several threads. The first gets 0.
std::atomic<std::int64_t> particleNextIdentifier{0};

// Factor from degrees to radians, as settings hold angles in degrees: 90 becomes about 1.5708.
constexpr double kParticleDegrees = 3.14159265358979323846 / 180.0;

// Takes p out of the list that starts at head. The caller must pass the head of the list p is
// really on: when p is first, that head is what moves on to the next particle. Both links end up
// null, so p is ready for particlePush.
void particleUnlink(Particle3D*& head, Particle3D* p) {
    if (p->prev)
        p->prev->next = p->next;
    else
        head = p->next;
    if (p->next) p->next->prev = p->prev;
    p->prev = p->next = nullptr;
}

// Puts p at the front in constant time. p must be on no list, since its old links are overwritten
// without mending its neighbours.
void particlePush(Particle3D*& head, Particle3D* p) {
    p->prev = nullptr;
    p->next = head;
    if (head) head->prev = p;
    head = p;
}

float particleClamp(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The disc's 11 points on the unit circle, at 30 degree steps from 30 to 330 degrees.
struct DiscOffsets {
    // Worked out once during static initialisation, so a disc costs only a scale and an add per
    // corner when drawn.
    float x[11], y[11];
    DiscOffsets() {
        for (int k = 0; k < 11; ++k) {
            const double angle = (30.0 + 30.0 * k) * kParticleDegrees;
            x[k] = static_cast<float>(std::cos(angle));
            y[k] = static_cast<float>(std::sin(angle));
        }
    }
};
const DiscOffsets kDisc;

// Triangles per particle of the shapes drawn as strips (squares) or fans (discs), and their
// corners among the particle's vertices: the same triangles the strip or fan makes.
constexpr int kSquareIndices[] = {0, 1, 2, 2, 1, 3};
// A fan over 11 points makes 11 - 2 = 9 triangles, all sharing corner 0; the disc has no centre
// vertex.
constexpr int kDiscTriangles = 9;

// Particles per indexed draw: 16-bit indices reach 65,536 vertices.
std::size_t particlesPerBatch(int per) {
    // Whole particles only, so no shape is split between two draws: 4 corners give 16,384
    // particles, 11 corners give 5,957 (65,527 vertices). The zero test keeps an unknown mode from
    // dividing by zero.
    return per > 0 ? 65536 / static_cast<std::size_t>(per) : 0;
}

}  // namespace

std::unique_ptr<ParticleEmitter3D> ParticleEmitter3D::initWithSettings(Settings settings) {
    // The constructor is private, which rules out std::make_unique here. No buffers are made yet;
    // drawSelf does that once it has a frame to draw.
    std::unique_ptr<ParticleEmitter3D> emitter(new ParticleEmitter3D());
    emitter->identifier_ = particleNextIdentifier++;
    emitter->settings_ = std::move(settings);
    return emitter;
}

ParticleEmitter3D::~ParticleEmitter3D() {
    // The particles need no loop of their own: the list pointers own nothing, and records_ frees
    // every record with the emitter.
    if (isEmitting_) stopEmitting();
    flushArrays();
}

void ParticleEmitter3D::startEmitting() {
    isEmitting_ = true;
    stopped_ = false;
}

// Drawing ends at once as well as emission: kill makes drawSelf return early, so particles still
// alive stay frozen on their list instead of fading out.
void ParticleEmitter3D::stopEmitting() {
    isEmitting_ = false;
    kill();
}

// Halts updates and drawing but leaves isEmitting_ as it was, so after kill alone flushPool still
// declines to run. startEmitting clears the flag again.
void ParticleEmitter3D::kill() {
    stopped_ = true;
}

// Rate times lifespan, each raised by half its variance and by 1 for headroom. With 100 a second,
// a life of 2 seconds and no variance this is 101 x 3 = 303. The rate variance is an integer, so
// its half is rounded down: 5 adds 2.
std::int64_t ParticleEmitter3D::theoreticalMaxParticles() const {
    const double perSecond =
        settings_.particlesPerSecond + settings_.particlesPerSecondVariance / 2 + 1;
    const double life = settings_.particleLifespan + settings_.particleLifespanVariance / 2 + 1;
    return static_cast<std::int64_t>(perSecond * life);
}

// The buffer sizes, the index lists and the put calls in fillAndDraw all rely on these counts. A
// new mode must agree in all three places, or vertices run past the buffers or fall out of step.
// An unknown mode gives 0, which fillAndDraw takes as nothing to draw.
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
    allocatedMode_ = settings_.mode;
    // The lower bound of 0 matters because a negative lifespan setting could make the product
    // negative, and the cast to an unsigned size would turn that into a huge number.
    capacity_ = static_cast<std::size_t>(std::max<std::int64_t>(0, theoreticalMaxParticles()));
    const std::size_t vertices = capacity_ * verticesPerParticle(settings_.mode);
    vertices_.assign(vertices * 3, 0.0f);
    colors_.assign(vertices * 4, 0.0f);
    if (settings_.mode == 6) {
        texCoords_.assign(vertices * 2, 0.0f);
        normals_.assign(vertices * 3, 0.0f);
    }
    // Squares and discs are drawn as indexed triangles, all particles in one call (one per
    // 65,536 vertices): the indices of one batch, the same for every batch.
    shapeIndices_.clear();
    const int mode = settings_.mode;
    if (mode == 3 || mode == 4 || mode == 6) {
        const int per = verticesPerParticle(mode);
        const std::size_t batch = std::min(capacity_, particlesPerBatch(per));
        for (std::size_t i = 0; i < batch; ++i) {
            // Cannot overflow 16 bits, since the batch limit keeps the last corner at 65,535 or
            // below: for squares, particle 16,383 starts at 65,532.
            const auto first = static_cast<std::uint16_t>(i * static_cast<std::size_t>(per));
            if (mode == 4) {
                for (int t = 0; t < kDiscTriangles; ++t)
                    for (int corner : {0, t + 1, t + 2})
                        shapeIndices_.push_back(static_cast<std::uint16_t>(first + corner));
            } else {
                for (int corner : kSquareIndices)
                    shapeIndices_.push_back(static_cast<std::uint16_t>(first + corner));
            }
        }
    }
    if (mode == 6) {
        // Every square's texture corners, set once: (1,1), (0,1), (1,0), (0,0).
        const float uv[8] = {1, 1, 0, 1, 1, 0, 0, 0};
        for (std::size_t i = 0; i < capacity_; ++i)
            std::copy(uv, uv + 8, texCoords_.begin() + static_cast<long>(i * 8));
    }
}

// Clearing alone keeps a vector's memory, hence the shrink requests. Setting capacity_ to 0 is
// what makes the next drawSelf build the buffers again. Particles are untouched, so live ones
// carry on after a change of mode.
void ParticleEmitter3D::flushArrays() {
    vertices_.clear();
    colors_.clear();
    texCoords_.clear();
    normals_.clear();
    shapeIndices_.clear();
    vertices_.shrink_to_fit();
    colors_.shrink_to_fit();
    texCoords_.shrink_to_fit();
    normals_.shrink_to_fit();
    shapeIndices_.shrink_to_fit();
    capacity_ = 0;
}

// Frees every record, live and spent, so both list heads are cleared along with them. Refused
// while emitting. The lifetime count keeps its value.
void ParticleEmitter3D::flushPool() {
    if (isEmitting_) return;
    particle_ = particlePool_ = nullptr;
    records_.clear();
    currentParticleCount_ = 0;
}

float ParticleEmitter3D::variance(float v) {
    if (v == 0) return 0;  // nothing to vary: no random draw
    // The remainder runs from 0 to 99, so the factor runs from -1 to 0.98 in steps of 0.02. For v
    // = 10, a remainder of 75 gives 10 x (1.5 - 1) = 5.
    const std::uint32_t r = base::Random::shared().next32();
    return v * (static_cast<float>(r % 100) / 50.0f - 1.0f);
}

// Prefers a spent record over a new one. A reused record still holds its old values, so update
// must set every field before pushing it. Records are held by pointer, so their addresses stay
// good when the vector grows.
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
        // Read before the particle moves, because particlePush rewrites p->next to point into the
        // pool.
        Particle3D* next = p->next;
        // A particle whose time is exactly now lives through this frame and shows its finish
        // colour.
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
        // At 100 a second and a dt of 0.016, wanted is 1.6, which truncates to 1 and becomes 2.
        std::int64_t n = static_cast<std::int64_t>(wanted);
        if (wanted >= 1) ++n;
        // Before the buffers exist the limit comes from the settings, so update also works without
        // a drawn frame.
        const std::size_t limit =
            capacity_
                ? capacity_
                : static_cast<std::size_t>(std::max<std::int64_t>(0, theoreticalMaxParticles()));
        // Done in signed numbers: if the live count is already above the limit, n turns negative
        // and the loop does not run.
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
            // Pitch is measured around 90 degrees, so with no variance the sine is 1 and the
            // particle leaves straight along +y at full speed. Direction already includes the
            // speed, making it a velocity.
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
    // Motion and colour. Without a force variance every particle gets the same pull.
    const Vector3D& fv = settings_.forceVariance;
    const bool variedForce = fv.x != 0 || fv.y != 0 || fv.z != 0;
    const auto fdx = static_cast<float>(settings_.force.x * dt);
    const auto fdy = static_cast<float>(settings_.force.y * dt);
    const auto fdz = static_cast<float>(settings_.force.z * dt);
    const auto fdt = static_cast<float>(dt);
    // New particles are moved in the frame that makes them too. Position advances with the old
    // velocity before the force changes it: with y velocity 2, force -10 and dt 0.1, the particle
    // rises 0.2 and its velocity then drops to 1.
    for (Particle3D* p = particle_; p; p = p->next) {
        p->lastPosition = p->position;
        p->position.x += p->direction.x * fdt;
        p->position.y += p->direction.y * fdt;
        p->position.z += p->direction.z * fdt;
        if (variedForce) {
            p->direction.x += static_cast<float>((settings_.force.x + variance(fv.x)) * dt);
            p->direction.y += static_cast<float>((settings_.force.y + variance(fv.y)) * dt);
            p->direction.z += static_cast<float>((settings_.force.z + variance(fv.z)) * dt);
        } else {
            p->direction.x += fdx;
            p->direction.y += fdy;
            p->direction.z += fdz;
        }
        // Share of the life that has passed, from 0 to 1. Lifespan variance can produce a life of
        // zero or less, which the second test keeps out of the division.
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
    // Zero marks that no frame has been timed yet. The first call only notes the clock; otherwise
    // the whole clock reading would count as elapsed time.
    if (lastDrawTime_ == 0) {
        lastDrawTime_ = now;
        return;
    }
    // Buffers are made on the first frame, and made again when the mode has changed since.
    if (capacity_ == 0 || allocatedMode_ != settings_.mode) {
        flushArrays();
        allocateArrays();
    }
    update(now - lastDrawTime_, now);
    glPushMatrix();
    glLoadIdentity();
    // Drops any texture bound earlier; mode 6 binds its own later.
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
    float* vp = vertices_.data();
    float* cp = colors_.data();
    auto put = [&](float x, float y, float z, const Color3D& c) {
        vp[0] = x;
        vp[1] = y;
        vp[2] = z;
        vp += 3;
        cp[0] = c.red;
        cp[1] = c.green;
        cp[2] = c.blue;
        cp[3] = c.alpha;
        cp += 4;
    };
    // The capacity test guards the raw writes through vp and cp, which have no bounds check of
    // their own.
    for (const Particle3D* p = particle_; p && count < capacity_; p = p->next, ++count) {
        const float x = p->position.x, y = p->position.y, z = p->position.z;
        // Half the width of a shape, or a disc's radius: size 5 gives 0.05, so a square 0.1 wide.
        const float s = p->size * 0.01f;
        const Color3D& c = p->color;
        switch (mode) {
            case 0:
                put(x, y, z, c);
                break;
            case 1:
                // A line from the previous position to the current one, so its length grows with
                // speed.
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
            case 6:
                put(x - s, y - s, z, c);
                put(x + s, y - s, z, c);
                put(x - s, y + s, z, c);
                put(x + s, y + s, z, c);
                break;
            case 4:
                for (int k = 0; k < 11; ++k) put(x + s * kDisc.x[k], y + s * kDisc.y[k], z, c);
                break;
            case 5:
                put(x - s, y - s, z, c);
                put(x, y + s, z, c);
                put(x + s, y - s, z, c);
                break;
        }
    }
    if (count == 0) return;
    // Points and lines skip this, so the rotation setting turns only modes 0 and 1.
    if (mode >= 2) {
        // Shapes face the viewer: the rotation part of the model-view matrix becomes identity.
        // The matrix was set up above as translate x rotate, so what remains is the translation.
        glLoadIdentity();
        glTranslatef(settings_.position.x, settings_.position.y, settings_.position.z);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices_.data());
    glColorPointer(4, GL_FLOAT, 0, colors_.data());
    const auto n = static_cast<GLsizei>(count);
    // Squares and discs: every particle's triangles in one indexed call (one per batch of
    // 65,536 vertices, each with the arrays moved on to its first particle).
    auto drawIndexed = [&] {
        const std::size_t batch = particlesPerBatch(per);
        // Gives 6 for squares and 27 for discs. The divisor must match the batch size
        // allocateArrays used when it filled the list.
        const std::size_t indicesPerParticle = shapeIndices_.size() / std::min(capacity_, batch);
        for (std::size_t first = 0; first < count; first += batch) {
            // With 20,000 squares the first draw takes 16,384 and the second the remaining 3,616,
            // starting at vertex 65,536.
            const std::size_t m = std::min(batch, count - first);
            const std::size_t vertex = first * static_cast<std::size_t>(per);
            if (first > 0) {
                glVertexPointer(3, GL_FLOAT, 0, vertices_.data() + vertex * 3);
                glColorPointer(4, GL_FLOAT, 0, colors_.data() + vertex * 4);
                if (mode == 6) glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data() + vertex * 2);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m * indicesPerParticle),
                           GL_UNSIGNED_SHORT, shapeIndices_.data());
        }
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
        case 4:
            drawIndexed();
            break;
        case 6:
            if (settings_.texture) settings_.texture->bind();
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data());
            glEnable(GL_BLEND);
            // Adds each square's colour to what is behind it, so overlaps brighten and drawing
            // order does not matter. With the depth test off, squares cannot hide one another.
            glBlendFunc(GL_ONE, GL_ONE);
            glDisable(GL_DEPTH_TEST);
            drawIndexed();
            glEnable(GL_DEPTH_TEST);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisable(GL_TEXTURE_2D);
            break;
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}
