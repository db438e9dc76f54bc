#pragma once
// ParticleSystem: simple CPU particles drawn as camera-facing quads — bursts of confetti, stars,
// smoke, bark rings and sparks.
#include <cstdint>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

/// Where new particles appear.
enum class EmitterShape { Point, Sphere, Cone };
/// The look of one particle.
enum class ParticleLook { SoftCircle, Square, Star, Ring };
/// Ready-made settings.
enum class ParticlePreset { Custom, Confetti, Stars, Smoke, Sparks, BarkRings };

class ParticleSystem : public Component {
 public:
  // ---- settings (template fields) ----
  ParticlePreset preset = ParticlePreset::Custom;
  EmitterShape shape = EmitterShape::Point;
  /// Sphere radius, or cone base radius.
  float radius = 0.1f;
  /// Cone half-angle in degrees (around the object's up axis).
  float coneAngle = 25.0f;
  /// Particles per second while playing.
  float rate = 10.0f;
  /// Particles emitted at once when playback (or a loop) begins.
  int burst = 0;
  /// Seconds of one cycle; after it a one-shot system stops emitting.
  float duration = 1.0f;
  bool looping = true;
  bool playOnAwake = true;
  Vec2 lifetime{1.0f, 1.5f};
  Vec2 startSpeed{1.0f, 2.0f};
  Vec2 startSize{0.1f, 0.2f};
  /// Start rotation range and spin, in degrees and degrees per second.
  Vec2 startRotation{0.0f, 0.0f};
  float spin = 0.0f;
  Color startColor{1, 1, 1, 1};
  /// Colour at the end of life, blended from the start colour (with a palette only its alpha counts).
  Color endColor{1, 1, 1, 0};
  /// When not empty, each particle takes one of these colours (rgb) as its start colour.
  std::vector<Vec3> palette;
  /// Size at the end of life as a multiple of the start size.
  float endSize = 1.0f;
  /// Multiple of the world's gravity (9.81 down).
  float gravity = 0.0f;
  /// Slows particles: fraction of speed lost per second.
  float drag = 0.0f;
  /// Particles stay where they were emitted (world) or move with the object (local).
  bool worldSpace = true;
  bool additive = false;
  ParticleLook look = ParticleLook::SoftCircle;
  /// At most this many particles live at once.
  int maxParticles = 200;

  /// One live particle.
  struct Particle {
    Vec3 position{0}, velocity{0};
    Color color{};
    Color startColor{};
    float size = 0, startSize = 0, rotation = 0, age = 0, life = 1;
  };

  /// Observer of every particle system: one started playing (for listeners such as sound cues).
  inline static Action<ParticleSystem&> started;

  /// Starts (or restarts) emitting.
  void play();
  /// Stops emitting; live particles finish their lives.
  void stop();
  /// Removes every live particle.
  void clear();
  /// Emits `count` particles now.
  void emit(int count);
  bool isPlaying() const { return playing_; }
  /// Live particles (positions in world space, or local to the object when not worldSpace).
  const std::vector<Particle>& particles() const { return particles_; }
  /// Applies one of the ready-made settings.
  void applyPreset(ParticlePreset preset);
  /// Advances the particles by `seconds`.
  void simulate(float seconds);

  void awake() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  float random01();
  float range(Vec2 r) { return r.x + (r.y - r.x) * random01(); }
  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0.0f;
  float emitDebt_ = 0.0f;
  std::uint32_t seed_ = 0;
};

}  // namespace dw
