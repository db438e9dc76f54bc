/*
 * Simulates particles on the CPU, from birth through movement, fading and removal. awake() may
 * apply a preset and start playback, update() hands the frame's time step to simulate(), and
 * simulate() calls emit() for loop bursts and the steady rate before it ages and moves what is
 * alive. A particle emitted inside a step is therefore advanced by that whole step at once. Random
 * draws share one seed per system, so adding or reordering a draw changes the values that follow.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render/scene_renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {

// Xorshift generator, seeded on first use from the instance id. The seed must not be zero, because
// xorshift would then return zero for good; `| 1u` guarantees that. Keeping the top 24 bits makes
// the result exact in a float and always below 1.
float ParticleSystem::random01() {
  if (seed_ == 0) seed_ = static_cast<std::uint32_t>(instanceId() * 2654435761u) | 1u;
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::awake() {
  // The preset goes first because play() reads `burst`. It also overwrites the values set on those
  // fields, so individual tuning only lasts with Custom.
  if (preset != ParticlePreset::Custom) applyPreset(preset);
  if (playOnAwake) play();
}

void ParticleSystem::onEnable() { SceneRenderers::of(scene()).emitters.add(this); }
void ParticleSystem::onDisable() { SceneRenderers::of(scene()).emitters.remove(this); }
void ParticleSystem::onDestroy() { SceneRenderers::of(scene()).emitters.remove(this); }

void ParticleSystem::update() {
  if (!Runtime::hasCurrent()) return;
  simulate(Runtime::current().time().deltaTime);
}

void ParticleSystem::play() {
  playing_ = true;
  cycleTime_ = 0.0f;
  emitDebt_ = 0.0f;
  // The burst comes before the event, so listeners already see its particles. Particles left from
  // earlier playback stay.
  if (burst > 0) emit(burst);
  started.invoke(*this);
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
  const Transform& t = transform();
  const Mat4 world = t.localToWorld();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    Vec3 localPos(0), dir(0, 1, 0);
    switch (shape) {
      case EmitterShape::Point: {
        const float a = random01() * 2 * math::kPi, z = random01() * 2 - 1, r = std::sqrt(1 - z * z);
        dir = {r * std::cos(a), z, r * std::sin(a)};
        break;
      }
      case EmitterShape::Sphere: {
        const float a = random01() * 2 * math::kPi, z = random01() * 2 - 1, r = std::sqrt(1 - z * z);
        dir = {r * std::cos(a), z, r * std::sin(a)};
        // The cube root spreads points evenly through the volume: a draw of 0.125 lands at half
        // the radius, which encloses an eighth of it.
        localPos = dir * radius * std::cbrt(random01());
        break;
      }
      case EmitterShape::Cone: {
        const float a = random01() * 2 * math::kPi;
        // The square root keeps directions from crowding around the axis. The angle `a` is reused
        // for the base position below, so each particle leans outwards from where it starts.
        const float tilt = coneAngle * math::kDeg2Rad * std::sqrt(random01());
        dir = {std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a)};
        const float rr = radius * std::sqrt(random01());
        localPos = {rr * std::cos(a), 0, rr * std::sin(a)};
        break;
      }
    }
    const float speed = range(startSpeed);
    if (worldSpace) {
      // w = 1 applies the object's translation to the position, w = 0 leaves it out of the
      // direction. Normalizing afterwards removes the object's scale, so startSpeed is in world
      // units.
      p.position = Vec3(world * Vec4(localPos, 1));
      p.velocity = math::normalizeSafe(Vec3(world * Vec4(dir, 0))) * speed;
    } else {
      p.position = localPos;
      p.velocity = dir * speed;
    }
    p.startColor = startColor;
    if (!palette.empty()) {
      const Vec3 c = palette[std::min(palette.size() - 1, static_cast<std::size_t>(random01() * static_cast<float>(palette.size())))];
      p.startColor = {c.x, c.y, c.z, startColor.a};
    }
    p.color = p.startColor;
    p.startSize = p.size = range(startSize);
    p.rotation = range(startRotation);
    // The minimum keeps simulate() from dividing age by a zero life.
    p.life = std::max(0.01f, range(lifetime));
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  if (playing_) {
    cycleTime_ += dt;
    if (cycleTime_ >= duration) {
      if (looping) {
        // The remainder carries into the next cycle: 1.05 s with a duration of 1 continues at
        // 0.05. A step spanning several cycles still gives one burst.
        cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
        if (burst > 0) emit(burst);
      } else {
        playing_ = false;
      }
    }
    if (playing_ && rate > 0) {
      // Fractions of a particle are carried over: at rate 10 and a step of 0.25 s the debt is 2.5,
      // so two are emitted and 0.5 waits for the next step.
      emitDebt_ += rate * dt;
      const int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      emit(n);
    }
  }
  const Vec3 g(0, -9.81f * gravity, 0);
  // Clamped at zero so that a large drag or a long step stops a particle instead of reversing it.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  std::size_t alive = 0;
  // Survivors are copied down over expired particles in the same vector. `alive` never passes `i`,
  // so no unread particle is overwritten, and their order is kept.
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) continue;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += spin * dt;
    const float f = p.age / p.life;
    // With a palette each particle keeps its own hue and only fades towards the end alpha.
    const Color end = palette.empty() ? endColor : Color{p.startColor.r, p.startColor.g, p.startColor.b, endColor.a};
    p.color = math::lerp(p.startColor, end, f);
    p.size = p.startSize * (1.0f + (endSize - 1.0f) * f);
    particles_[alive++] = p;
  }
  particles_.resize(alive);
}

// Changes settings only: live particles and playback state stay as they are, as do worldSpace,
// playOnAwake and maxParticles. Presets without a palette must clear it, or the colours of an
// earlier Confetti would replace their startColor.
void ParticleSystem::applyPreset(ParticlePreset which) {
  preset = which;
  switch (which) {
    case ParticlePreset::Custom: break;
    case ParticlePreset::Confetti:
      shape = EmitterShape::Cone; coneAngle = 35; radius = 0.3f; rate = 0; burst = 120; looping = false; duration = 3;
      lifetime = {2.0f, 3.0f}; startSpeed = {5, 9}; startSize = {0.08f, 0.16f}; startRotation = {0, 360}; spin = 360;
      startColor = {1, 1, 1, 1}; endColor = {1, 1, 1, 0.8f}; endSize = 1; gravity = 0.5f; drag = 0.8f;
      palette = {{0.95f, 0.35f, 0.35f}, {0.98f, 0.78f, 0.25f}, {0.35f, 0.75f, 0.45f}, {0.35f, 0.6f, 0.95f}, {0.85f, 0.45f, 0.9f}};
      look = ParticleLook::Square; additive = false; break;
    case ParticlePreset::Stars:
      shape = EmitterShape::Sphere; radius = 0.3f; rate = 0; burst = 30; looping = false; duration = 1.5f;
      lifetime = {0.8f, 1.4f}; startSpeed = {1.5f, 3.0f}; startSize = {0.2f, 0.35f}; startRotation = {0, 72}; spin = 90;
      startColor = {1.0f, 0.9f, 0.4f, 1}; endColor = {1.0f, 0.8f, 0.3f, 0}; palette.clear(); endSize = 0.4f;
      gravity = 0.1f; drag = 1.5f; look = ParticleLook::Star; additive = true; break;
    case ParticlePreset::Smoke:
      shape = EmitterShape::Sphere; radius = 0.3f; rate = 0; burst = 24; looping = false; duration = 2;
      lifetime = {1.2f, 2.0f}; startSpeed = {0.3f, 0.9f}; startSize = {0.4f, 0.7f}; startRotation = {0, 360}; spin = 20;
      startColor = {0.55f, 0.55f, 0.58f, 0.7f}; endColor = {0.75f, 0.75f, 0.78f, 0}; palette.clear(); endSize = 2.2f;
      gravity = -0.05f; drag = 0.8f; look = ParticleLook::SoftCircle; additive = false; break;
    case ParticlePreset::Sparks:
      shape = EmitterShape::Point; rate = 0; burst = 40; looping = false; duration = 0.8f;
      lifetime = {0.3f, 0.6f}; startSpeed = {3, 6}; startSize = {0.05f, 0.1f}; startRotation = {0, 0}; spin = 0;
      startColor = {1.0f, 0.85f, 0.5f, 1}; endColor = {1.0f, 0.4f, 0.1f, 0}; palette.clear(); endSize = 0.5f;
      gravity = 0.6f; drag = 0.5f; look = ParticleLook::SoftCircle; additive = true; break;
    case ParticlePreset::BarkRings:
      shape = EmitterShape::Point; rate = 3; burst = 1; looping = true; duration = 1;
      lifetime = {0.9f, 0.9f}; startSpeed = {0, 0}; startSize = {0.3f, 0.3f}; startRotation = {0, 0}; spin = 0;
      startColor = {1, 1, 1, 0.9f}; endColor = {1, 1, 1, 0}; palette.clear(); endSize = 5;
      gravity = 0; drag = 0; look = ParticleLook::Ring; additive = false; break;
  }
}

}  // namespace dw
