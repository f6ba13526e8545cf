#pragma once
// ParticleEmitter3D: a small OpenGL ES 1.1 particle system. An emitter at a position sends out
// particles with randomised direction, speed, life, colour and size; each frame (drawSelf, with
// the context current) they move, are pulled by a force, fade from a start to a finish colour,
// die, and are drawn in one of seven shapes. Spent particles are kept in a pool for reuse.
//
// Drawing buffers hold theoreticalMaxParticles() particles of the mode and are filled in place;
// a frame draws all its particles in one call (squares and discs as indexed triangles, the same
// triangles as one strip or fan each), one per 65,536 vertices.
// Emission never makes more live particles than the buffers hold (one frame's emission is
// trunc(rate x dt), plus one once that is 1 or more, which can outrun the rate the buffers were
// sized for), and colour channels are clamped to [0, 1] (a varied start colour of 1.2 is full
// brightness, not 0.2).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OpenGLTexture3D;

struct Vector3D {
    float x = 0, y = 0, z = 0;
};
struct Color3D {
    float red = 0, green = 0, blue = 0, alpha = 0;
};

struct Particle3D {
    Vector3D position, lastPosition, direction;
    double deathTime = 0, birthTime = 0;
    Color3D color, finishColor, startColor;
    float size = 0;
    Particle3D* prev = nullptr;
    Particle3D* next = nullptr;
};

class ParticleEmitter3D {
  public:
    struct Settings {
        std::string name;
        Vector3D position, rotation;
        float azimuthVariance = 0, pitchVariance = 0, speed = 0, speedVariance = 0;
        std::uint32_t particlesPerSecond = 0, particlesPerSecondVariance = 0;
        double particleLifespan = 0, particleLifespanVariance = 0;
        Color3D startColor, startColorVariance, finishColor, finishColorVariance;
        Vector3D force, forceVariance;
        int mode = 0;
        float particleSize = 0, particleSizeVariance = 0;
        std::shared_ptr<OpenGLTexture3D> texture;
    };
    // The long initialiser, with its arguments as one record.
    static std::unique_ptr<ParticleEmitter3D> initWithSettings(Settings settings);
    ~ParticleEmitter3D();

    void startEmitting();
    void stopEmitting();
    void kill();
    std::int64_t theoreticalMaxParticles() const;
    void allocateArrays();
    void flushArrays();
    void flushPool();
    // One frame, at the run loop's clock.
    void drawSelf();
    // The update of one frame with elapsed time dt at `now` (drawSelf's first half).
    void update(double dt, double now);
    std::string description() const { return settings_.name + " (Emitter)"; }

    std::int64_t identifier() const { return identifier_; }
    std::uint32_t currentParticleCount() const { return currentParticleCount_; }
    std::uint32_t lifetimeParticlesCount() const { return lifetimeParticlesCount_; }
    bool isEmitting() const { return isEmitting_; }
    bool stopped() const { return stopped_; }
    double lastDrawTime() const { return lastDrawTime_; }
    const Particle3D* particles() const { return particle_; }
    // Particles the drawing buffers hold (0 before the first frame that draws).
    std::size_t bufferCapacity() const { return capacity_; }
    Settings& settings() { return settings_; }
    static int verticesPerParticle(int mode);

  private:
    ParticleEmitter3D() = default;
    float variance(float v);
    Particle3D* takeRecord();
    void fillAndDraw();

    Settings settings_;
    std::int64_t identifier_ = 0;
    Particle3D* particle_ = nullptr;      // live
    Particle3D* particlePool_ = nullptr;  // spent
    std::vector<std::unique_ptr<Particle3D>> records_;
    std::uint32_t currentParticleCount_ = 0;
    std::uint32_t lifetimeParticlesCount_ = 0;
    bool isEmitting_ = false;
    bool stopped_ = false;
    double lastDrawTime_ = 0;
    std::size_t capacity_ = 0;
    int allocatedMode_ = -1;  // the mode the buffers were made for
    std::vector<float> vertices_, colors_, texCoords_, normals_;
    // The triangles of one batch of squares or discs (see fillAndDraw).
    std::vector<std::uint16_t> shapeIndices_;
};
