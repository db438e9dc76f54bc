/*
 * Plays an animation asset on a game object: steps state time, cross-fades, picks transitions, and
 * writes blended samples to joints and blend shapes. The asset is loaded lazily, and a change of
 * the controller string or asset resets playback, so values_ lines up index for index with the
 * asset's parameters. Setters just store values; advance does the work, in a fixed order: step the
 * states, take a transition, write the pose, compute root motion, refresh the text mirrors. Event
 * methods and root-motion callbacks run last, because they may destroy this animator or change its
 * components.
 */
#include "engine/anim/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/animation_loader.h"
#include "engine/anim/blend_shapes.h"
#include "engine/core/log.h"
#include "engine/scene/reflect.h"
#include "engine/scene/game_object.h"

namespace dw {
namespace {

// One bit per parameter type, so that slot can accept several types in one call, as getBool does
// with kBool | kTrigger.
constexpr unsigned kBool = 1u << static_cast<unsigned>(ParameterType::Bool);
constexpr unsigned kFloat = 1u << static_cast<unsigned>(ParameterType::Float);
constexpr unsigned kInt = 1u << static_cast<unsigned>(ParameterType::Int);
constexpr unsigned kTrigger = 1u << static_cast<unsigned>(ParameterType::Trigger);

// The state name getters return a reference, so "no state" needs a string that outlives the call.
const std::string kNoName;

// The comparison is exact: a tiny turn counts as a turn, and so does w = -1, although it describes
// the same orientation.
bool isIdentity(Quat q) { return q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f; }

}  // namespace


// ---- asset and parameters ----

bool Animator::ensureLoaded() const {
  // A failed load is remembered as well, so a bad path isn't tried again on each call. Assigning
  // another path to controller makes the next call load and reset.
  if (loadTried_ && loadedPath_ == controller) return asset_ != nullptr;
  loadTried_ = true;
  loadedPath_ = controller;
  asset_ = controller.empty() ? nullptr : loadAnimatorController(controller);
  // Reset even when the load failed, or values and state indexes of the previous asset would
  // remain.
  resetPlayback();
  return asset_ != nullptr;
}

void Animator::setController(std::shared_ptr<const AnimatorController> asset) {
  asset_ = std::move(asset);
  controller = asset_ ? asset_->path : std::string();
  // Marking this path as already tried keeps ensureLoaded from replacing the given asset with one
  // loaded by path.
  loadedPath_ = controller;
  loadTried_ = true;
  resetPlayback();
}

// Swaps the asset while keeping what still fits: parameter values by id when the type is
// unchanged, and the current state by name. Everything needed is copied first, since setController
// wipes it. A cross-fade in progress is dropped, leaving the state it was fading from.
void Animator::replaceController(std::shared_ptr<const AnimatorController> asset) {
  const std::shared_ptr<const AnimatorController> old = asset_;
  const std::vector<ParameterValue> values = values_;
  const std::string state = old && current_.state >= 0 ? old->states[static_cast<std::size_t>(current_.state)].name : "";
  const float time = current_.normalizedTime;
  setController(std::move(asset));
  if (!old || !asset_) return;
  for (std::size_t i = 0; i < old->parameters.size() && i < values.size(); ++i) {
    const int now = asset_->parameterIndex(old->parameters[i].id);
    if (now >= 0 && asset_->parameters[static_cast<std::size_t>(now)].type == old->parameters[i].type)
      values_[static_cast<std::size_t>(now)] = values[i];
  }
  // When the new asset has no state of that name, playback stays at the default state chosen by
  // resetPlayback. Clearing fresh marks the restored state as one already being played, not just
  // entered.
  if (const int s = asset_->stateIndex(state); s >= 0) {
    current_.state = s;
    current_.normalizedTime = time;
    current_.fresh = false;
  }
}

const AnimatorController* Animator::controllerAsset() const {
  ensureLoaded();
  return asset_.get();
}

// Returns playback to the asset's starting values. Clearing bound_ makes the next advance look up
// joints again, as the indexes in the track tables belong to one asset.
void Animator::resetPlayback() const {
  values_.clear();
  warned_.clear();
  current_ = {};
  next_ = {};
  fadeElapsed_ = fadeDuration_ = 0;
  mirrorsDirty_ = true;
  bound_ = false;
  if (!asset_) return;
  for (const auto& p : asset_->parameters) values_.push_back({p.number, p.integer, 0});
  if (!asset_->states.empty()) current_.state = asset_->defaultState;
}

// Keyed by id alone, not by message: after the first warning for an id, others for it stay silent
// until resetPlayback clears the list. Event methods share this list through idOf.
void Animator::warnOnce(std::int32_t id, const std::string& message) const {
  if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
  warned_.push_back(id);
  log::warn("{}", message);
}

// Finds the value of a parameter, or warns once and returns nullptr, which setters treat as "do
// nothing" and getters as zero or false. The pointer goes into values_, so it must not be kept
// across anything that resets playback.
Animator::ParameterValue* Animator::slot(std::int32_t id, unsigned types, const char* what) const {
  if (!ensureLoaded()) {
    warnOnce(id, fmt::format("animator has no sound controller \"{}\"", controller));
    return nullptr;
  }
  const int index = asset_->parameterIndex(id);
  if (index < 0) {
    warnOnce(id, fmt::format("{}: no parameter with id {} in {}", what, id, asset_->path));
    return nullptr;
  }
  const ParameterDef& def = asset_->parameters[static_cast<std::size_t>(index)];
  // For example, setInteger on a Float parameter passes just the Int bit; the Float bit isn't in
  // it, the result is 0 and the call is refused.
  if (!(types & (1u << static_cast<unsigned>(def.type)))) {
    warnOnce(id, fmt::format("{}: parameter \"{}\" of {} has another type", what, def.name, asset_->path));
    return nullptr;
  }
  return &values_[static_cast<std::size_t>(index)];
}

// The inspector's text of the parameters is made again only when a value changes, not every frame
// a script sets the same value.
void Animator::setNumber(ParameterValue& v, float number) {
  // Compared bit for bit: -0 prints apart from 0 (memcpy, as the browser build's library has no bit_cast).
  if (std::memcmp(&v.number, &number, sizeof number) == 0) return;
  v.number = number;
  parameterChanged(v);
}

// Only the changed parameter's text is made again (a damped float changes every frame it moves).
void Animator::parameterChanged(const ParameterValue& v) {
  // A full rebuild is already due and will cover this parameter.
  if (mirrorsDirty_) return;
  // The index comes from the address, so v must be an element of values_ and not a copy.
  const std::size_t index = static_cast<std::size_t>(&v - values_.data());
  if (std::find(dirtyParameters_.begin(), dirtyParameters_.end(), index) == dirtyParameters_.end())
    dirtyParameters_.push_back(index);
}

void Animator::setBool(std::int32_t id, bool value) {
  if (auto* v = slot(id, kBool, "setBool")) {
    // Listeners hear only the change from false to true: setting true twice in a row invokes
    // parameterRaised once. It is invoked after the value is stored, and v isn't used afterwards.
    const bool raised = value && v->number == 0.0f;
    setNumber(*v, value ? 1.0f : 0.0f);
    if (raised) parameterRaised.invoke(*this, id);
  }
}

bool Animator::getBool(std::int32_t id) const {
  // Reading a trigger this way does not consume it.
  const auto* v = slot(id, kBool | kTrigger, "getBool");
  return v && v->number != 0.0f;
}

void Animator::setFloat(std::int32_t id, float value) {
  if (auto* v = slot(id, kFloat, "setFloat")) {
    setNumber(*v, value);
    // A value set directly drops the damping speed, so a later damped call starts from rest.
    v->velocity = 0;
  }
}

void Animator::setFloat(std::int32_t id, float value, float dampTime, float deltaTime) {
  auto* v = slot(id, kFloat, "setFloat");
  if (!v) return;
  if (dampTime <= 0) {
    setNumber(*v, value);
    v->velocity = 0;
  } else {
    // The slot keeps the velocity from one call to the next, so damping spans frames: call this
    // each frame with the same target until the value settles.
    setNumber(*v, math::smoothDamp(v->number, value, v->velocity, dampTime, deltaTime));
  }
}

float Animator::getFloat(std::int32_t id) const {
  const auto* v = slot(id, kFloat, "getFloat");
  return v ? v->number : 0.0f;
}

void Animator::setInteger(std::int32_t id, int value) {
  if (auto* v = slot(id, kInt, "setInteger")) {
    // Integers live in their own field, so they bypass setNumber and report the change themselves.
    const bool changed = v->integer != value;
    v->integer = value;
    if (changed) parameterChanged(*v);
  }
}

int Animator::getInteger(std::int32_t id) const {
  const auto* v = slot(id, kInt, "getInteger");
  return v ? v->integer : 0;
}

void Animator::setTrigger(std::int32_t id) {
  if (auto* v = slot(id, kTrigger, "setTrigger")) {
    // A trigger stays raised until a transition that lists it is taken or resetTrigger is called.
    // Setting it again meanwhile notifies nobody.
    const bool raised = v->number == 0.0f;
    setNumber(*v, 1.0f);
    if (raised) parameterRaised.invoke(*this, id);
  }
}

void Animator::resetTrigger(std::int32_t id) {
  if (auto* v = slot(id, kTrigger, "resetTrigger")) setNumber(*v, 0.0f);
}

bool Animator::hasParameter(std::string_view name) const {
  if (!ensureLoaded()) return false;
  const int index = asset_->parameterIndex(idOf(name));
  // The name is compared too, so a different name that yields the same id isn't reported as
  // present. Unlike slot, a miss logs nothing.
  return index >= 0 && asset_->parameters[static_cast<std::size_t>(index)].name == name;
}

// During a cross-fade this is still the state being left; nextStateName gives the one being
// entered.
const std::string& Animator::currentStateName() const {
  if (!ensureLoaded() || current_.state < 0) return kNoName;
  return asset_->states[static_cast<std::size_t>(current_.state)].name;
}

const std::string& Animator::nextStateName() const {
  if (!ensureLoaded() || next_.state < 0) return kNoName;
  return asset_->states[static_cast<std::size_t>(next_.state)].name;
}

// ---- root motion ----

Vec3 Animator::rootPosition() const { return transform().position() + deltaPosition_; }

// The turn is multiplied on the right, so it is about the object's own axes, while deltaPosition_
// is already in world space.
Quat Animator::rootRotation() const { return glm::normalize(transform().rotation() * deltaRotation_); }

void Animator::applyRootMotionNow() {
  Transform& t = transform();
  if (deltaPosition_ != Vec3(0)) t.setPosition(t.position() + deltaPosition_);
  // Writing an unchanged rotation would forget the Euler angles last set, so only real turns are applied.
  if (!isIdentity(deltaRotation_)) t.setRotation(glm::normalize(t.rotation() * deltaRotation_));
}

// ---- playback ----

void Animator::bind() {
  // Resolves track paths once, so that writePose works with indexes. The rest pose is whatever the
  // objects hold at this moment, so this has to run before the first pose is written.
  bound_ = true;
  joints_.clear();
  shapes_.clear();
  trackJoint_.assign(asset_->clips.size(), {});
  trackShape_.assign(asset_->clips.size(), {});
  std::vector<std::string> jointPaths;
  std::vector<std::pair<std::string, int>> shapeKeys;
  for (std::size_t c = 0; c < asset_->clips.size(); ++c) {
    const AnimationClip& clip = asset_->clips[c];
    for (const JointTrack& track : clip.tracks) {
      auto found = std::find(jointPaths.begin(), jointPaths.end(), track.joint);
      // For an unknown path this is the current size, which is exactly where the new entry goes:
      // with two paths known, the third gets index 2. It relies on jointPaths and joints_ growing
      // together.
      int index = static_cast<int>(found - jointPaths.begin());
      if (found == jointPaths.end()) {
        jointPaths.push_back(track.joint);
        JointBinding b;
        if (GameObject* joint = gameObject().findChild(track.joint)) {
          b.joint = Ref<GameObject>(joint);
          b.restPosition = joint->transform().localPosition();
          b.restRotation = joint->transform().localRotation();
          b.restScale = joint->transform().localScale();
        } else {
          log::warn("{}: no joint \"{}\" below {}", asset_->path, track.joint, gameObject().path());
        }
        // Added even when the joint is missing, to keep the indexes in step and to warn once per
        // path instead of once per track.
        joints_.push_back(b);
      }
      JointBinding& b = joints_[static_cast<std::size_t>(index)];
      // Collected over all clips, not just those playing: if any clip moves a joint, writePose
      // must also bring it back to rest while another clip plays.
      b.position = b.position || track.position.animated();
      b.rotation = b.rotation || track.rotation.animated();
      b.scale = b.scale || track.scale.animated();
      // One entry per track, in track order; -1 makes writePose skip the track.
      trackJoint_[c].push_back(b.joint ? index : -1);
    }
    for (const BlendShapeTrack& track : clip.blendShapes) {
      // Mesh and shape index together form the key, so shapes 0 and 3 of one mesh get separate
      // bindings.
      const std::pair<std::string, int> key(track.mesh, track.index);
      auto found = std::find(shapeKeys.begin(), shapeKeys.end(), key);
      int index = static_cast<int>(found - shapeKeys.begin());
      if (found == shapeKeys.end()) {
        shapeKeys.push_back(key);
        ShapeBinding b;
        b.index = track.index;
        if (GameObject* mesh = gameObject().findChild(track.mesh)) {
          BlendShapes* store = mesh->getComponent<BlendShapes>();
          // A mesh without a weight store is given one, so the track has somewhere to write.
          if (!store) store = mesh->addComponent<BlendShapes>();
          b.store = Ref<BlendShapes>(store);
          b.rest = store->weight(track.index);
        } else {
          log::warn("{}: no mesh object \"{}\" below {}", asset_->path, track.mesh, gameObject().path());
        }
        shapes_.push_back(b);
      }
      trackShape_[c].push_back(shapes_[static_cast<std::size_t>(index)].store ? index : -1);
    }
  }
}

float Animator::blendValue(const StateDef& s) const {
  return s.blendParameter >= 0 ? values_[static_cast<std::size_t>(s.blendParameter)].number : 0.0f;
}

void Animator::step(Playing& p, float seconds, float weight, std::vector<WeightedRoot>& root,
                    std::vector<const AnimationEvent*>& events) {
  // Moves one state forward and collects its events and root motion. Time is counted in lengths of
  // the blended clips: 0.1 seconds at speed 1 with a length of 0.5 adds 0.2. weightsOf must come
  // first, as the length and both loops use what it leaves in weightsScratch_.
  const StateDef& s = asset_->states[static_cast<std::size_t>(p.state)];
  asset_->weightsOf(s, blendValue(s), weightsScratch_);
  const float before = p.normalizedTime;
  const float after = before + seconds * s.speed / asset_->lengthOf(weightsScratch_);
  p.normalizedTime = after;
  // Events come from the clip that weighs most, so a blend of similar clips fires each event once.
  const ClipWeight* dominant = nullptr;
  for (const auto& w : weightsScratch_) {
    // The strict comparison gives a tie to the earlier entry.
    if (!dominant || w.weight > dominant->weight) dominant = &w;
  }
  if (dominant) {
    auto passed = asset_->clips[static_cast<std::size_t>(dominant->clip)].eventsPassed(before, after, p.fresh);
    events.insert(events.end(), passed.begin(), passed.end());
  }
  p.fresh = false;
  // A state with no weight left still advances its time and passes its events; it just adds no
  // root motion.
  if (weight <= 0) return;
  for (const auto& w : weightsScratch_) {
    const AnimationClip& clip = asset_->clips[static_cast<std::size_t>(w.clip)];
    if (!clip.hasRootMotion()) continue;
    // Clip weight times the state's share: a clip at 0.5 in a state at 0.4 counts for 0.2.
    root.push_back({clip.rootMotion(before, after), w.weight * weight});
  }
}

bool Animator::conditionsHold(const TransitionDef& t) const {
  // All conditions must hold. An empty list passes, which leaves the decision to the exit time.
  for (const Condition& c : t.conditions) {
    const ParameterValue& v = values_[static_cast<std::size_t>(c.parameter)];
    bool ok = false;
    const bool isInt = asset_->parameters[static_cast<std::size_t>(c.parameter)].type == ParameterType::Int;
    const float value = isInt ? static_cast<float>(v.integer) : v.number;
    switch (c.mode) {
      case ConditionMode::True:
      // The trigger is only looked at here; takeTransitions clears it once the transition is
      // really chosen, so a failed check doesn't use it up.
      case ConditionMode::Trigger: ok = v.number != 0.0f; break;
      case ConditionMode::False: ok = v.number == 0.0f; break;
      case ConditionMode::Greater: ok = value > c.threshold; break;
      case ConditionMode::Less: ok = value < c.threshold; break;
      // The threshold is cut to a whole number: 2.9 compares as 2.
      case ConditionMode::Equals: ok = v.integer == static_cast<int>(c.threshold); break;
      case ConditionMode::NotEquals: ok = v.integer != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::exitTimeReached(const TransitionDef& t, float before, float after) const {
  if (!t.hasExitTime) return true;
  const StateDef& s = asset_->states[static_cast<std::size_t>(current_.state)];
  // Without a loop, or with an exit time of a full pass or more, the exit stays open once reached,
  // so a condition that becomes true later can still use it.
  if (!asset_->loops(s) || t.exitTime >= 1.0f) return after >= t.exitTime;
  // A looping state offers its exit once per loop, when playback passes the exit time.
  const float k = std::ceil(before - t.exitTime);
  // The first exit point at or after the start of the step. With exit time 0.75 and a step from
  // 1.7 to 1.8, k is ceil(0.95) = 1 and the point is 1.75, inside the step.
  const float at = std::max(0.0f, k) + t.exitTime;
  // A point equal to the start was already offered by the step that ended there, so it doesn't
  // count again. The exception is time 0, where no earlier step could offer it.
  return (at > before || (at == before && before == 0.0f)) && at <= after;
}

// Takes at most one transition per call; within a pass the first match in asset order wins. The
// arguments are the stretch of time the current state just covered.
void Animator::takeTransitions(float before, float after) {
  const bool fading = next_.state >= 0;
  const TransitionDef* chosen = nullptr;
  // "any" transitions first (they may interrupt a cross-fade), then the current state's own.
  for (int pass = 0; pass < 2 && !chosen; ++pass) {
    for (const TransitionDef& t : asset_->transitions) {
      const bool fromAny = t.from < 0;
      if ((pass == 0) != fromAny) continue;
      // A state's own transitions wait until the cross-fade is over.
      if (!fromAny && (fading || t.from != current_.state)) continue;
      // Without this, an "any" transition whose condition stays true would restart its target on
      // each step.
      if (fromAny && t.to == (fading ? next_.state : current_.state)) continue;
      if (!conditionsHold(t) || !exitTimeReached(t, before, after)) continue;
      chosen = &t;
      break;
    }
  }
  if (!chosen) return;
  for (const Condition& c : chosen->conditions) {
    // Writing the value directly skips parameterChanged; the mirrorsDirty_ set below renews the
    // text.
    if (c.mode == ConditionMode::Trigger) values_[static_cast<std::size_t>(c.parameter)].number = 0.0f;
  }
  // An interrupted cross-fade continues from the state it was fading to.
  if (fading) current_ = next_;
  next_ = {};
  // Switching at once also keeps a zero duration out of the division by fadeDuration_.
  if (chosen->duration <= 0) {
    current_ = {chosen->to, 0.0f, true};
  } else {
    next_ = {chosen->to, 0.0f, true};
    fadeElapsed_ = 0;
    fadeDuration_ = chosen->duration;
  }
  mirrorsDirty_ = true;
}

void Animator::writePose() {
  const float fade = next_.state >= 0 ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 0.0f;
  // Kept between frames so that a pose allocates nothing.
  std::vector<PoseSum>& sums = poseSums_;
  sums.assign(joints_.size(), PoseSum{});
  std::vector<float>& shapeSums = shapeSums_;
  shapeSums.assign(shapes_.size(), 0.0f);
  std::vector<float>& shapeWeights = shapeWeights_;
  shapeWeights.assign(shapes_.size(), 0.0f);
  const Playing* playing[2] = {&current_, &next_};
  // With a fade of 0.25 the current state counts 0.75 and the next 0.25. Without a cross-fade the
  // current one has it all.
  const float stateWeights[2] = {1.0f - fade, fade};
  for (int i = 0; i < 2; ++i) {
    const Playing& p = *playing[i];
    if (p.state < 0 || stateWeights[i] <= 0) continue;
    const StateDef& s = asset_->states[static_cast<std::size_t>(p.state)];
    asset_->weightsOf(s, blendValue(s), weightsScratch_);
    for (const auto& cw : weightsScratch_) {
      const float w = cw.weight * stateWeights[i];
      const AnimationClip& clip = asset_->clips[static_cast<std::size_t>(cw.clip)];
      const float time = clip.clipTime(p.normalizedTime);
      const auto& jointOf = trackJoint_[static_cast<std::size_t>(cw.clip)];
      for (std::size_t t = 0; t < clip.tracks.size(); ++t) {
        if (jointOf[t] < 0) continue;
        const JointTrack& track = clip.tracks[t];
        PoseSum& sum = sums[static_cast<std::size_t>(jointOf[t])];
        // Weight is summed per channel, because a clip may animate a joint's rotation but not its
        // position.
        if (track.position.animated()) {
          sum.position += track.position.sample(time) * w;
          sum.positionWeight += w;
        }
        if (track.rotation.animated()) {
          sum.rotation.add(math::fromEuler(track.rotation.sample(time)), w);
          sum.rotationWeight += w;
        }
        if (track.scale.animated()) {
          sum.scale += track.scale.sample(time) * w;
          sum.scaleWeight += w;
        }
      }
      const auto& shapeOf = trackShape_[static_cast<std::size_t>(cw.clip)];
      for (std::size_t t = 0; t < clip.blendShapes.size(); ++t) {
        if (shapeOf[t] < 0) continue;
        shapeSums[static_cast<std::size_t>(shapeOf[t])] += clip.blendShapes[t].sample(time) * w;
        shapeWeights[static_cast<std::size_t>(shapeOf[t])] += w;
      }
    }
  }
  // Weight that no playing clip claims goes to the rest pose, so a clip without a channel fades it home.
  for (std::size_t j = 0; j < joints_.size(); ++j) {
    GameObject* joint = joints_[j].joint.get();
    if (!joint) continue;
    const JointBinding& b = joints_[j];
    PoseSum& sum = sums[j];
    Transform& t = joint->transform();
    // A channel that no clip animates is left alone, so other code can set it.
    if (b.position) {
      // For example, 4 sampled at weight 0.75 with a rest of 2 gives 3 + 0.5 = 3.5. The clamp
      // keeps rounding just above 1 from giving the rest pose a negative weight.
      t.setLocalPosition(sum.position + b.restPosition * std::max(0.0f, 1.0f - sum.positionWeight));
    }
    if (b.rotation) {
      sum.rotation.add(b.restRotation, std::max(0.0f, 1.0f - sum.rotationWeight));
      t.setLocalRotation(sum.rotation.result());
    }
    if (b.scale) t.setLocalScale(sum.scale + b.restScale * std::max(0.0f, 1.0f - sum.scaleWeight));
  }
  for (std::size_t s = 0; s < shapes_.size(); ++s) {
    if (BlendShapes* store = shapes_[s].store.get()) {
      store->setWeight(shapes_[s].index, shapeSums[s] + shapes_[s].rest * std::max(0.0f, 1.0f - shapeWeights[s]));
    }
  }
}

std::string Animator::parameterText(std::size_t index) const {
  const ParameterDef& def = asset_->parameters[index];
  const ParameterValue& v = values_[index];
  switch (def.type) {
    case ParameterType::Bool:
    case ParameterType::Trigger: return fmt::format("{}={}", def.name, v.number != 0.0f);
    case ParameterType::Float: return fmt::format("{}={}", def.name, v.number);
    case ParameterType::Int: return fmt::format("{}={}", def.name, v.integer);
  }
  return {};
}

void Animator::refreshMirrors() {
  if (!mirrorsDirty_ && dirtyParameters_.empty()) return;
  // Texts made again one by one only while the mirrors still hold what was last written there.
  if (!mirrorsDirty_ && asset_ && state == writtenState_ && parameters == writtenParameters_) {
    // Both copies are updated together, or the comparison above would fail next time and force a
    // full rebuild.
    for (std::size_t i : dirtyParameters_) parameters[i] = writtenParameters_[i] = parameterText(i);
    dirtyParameters_.clear();
    return;
  }
  mirrorsDirty_ = false;
  dirtyParameters_.clear();
  state = currentStateName();
  parameters.clear();
  if (asset_) {
    for (std::size_t i = 0; i < asset_->parameters.size(); ++i) parameters.push_back(parameterText(i));
  }
  writtenState_ = state;
  writtenParameters_ = parameters;
}

void Animator::advance(float deltaTime) {
  // Cleared before anything else, so an advance without playback reports no motion instead of
  // repeating the last.
  deltaPosition_ = Vec3(0);
  deltaRotation_ = math::identity();
  // A negative speed counts as 0 and freezes playback.
  const float seconds = deltaTime * std::max(0.0f, speed);
  std::vector<const AnimationEvent*> events;
  if (ensureLoaded() && current_.state >= 0 && seconds > 0) {
    if (!bound_) bind();
    std::vector<WeightedRoot> root;
    float fade = 0;
    if (next_.state >= 0) {
      // The fade moves on before the states step, so root motion uses this frame's weights: 0.05
      // elapsed plus 0.05 of a 0.2 fade gives 0.5.
      fadeElapsed_ += seconds;
      fade = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
    }
    float before = current_.normalizedTime;
    step(current_, seconds, 1.0f - fade, root, events);
    float after = current_.normalizedTime;
    if (next_.state >= 0) {
      const float nextBefore = next_.normalizedTime;
      step(next_, seconds, fade, root, events);
      if (fade >= 1.0f) {
        // The fade is complete and the next state becomes current, so exit times must be tested
        // against the time that state covered.
        before = nextBefore;
        after = next_.normalizedTime;
        current_ = next_;
        next_ = {};
        mirrorsDirty_ = true;
      }
    }
    // Runs before the pose is written, so a transition without duration shows its new state in
    // this same frame.
    takeTransitions(before, after);
    writePose();
    if (asset_->rootMotion && !root.empty()) {
      // Displacements add up by weight; turns blend by weight with "no turn" for the weight left over.
      Vec3 position(0);
      RotationSum rotation;
      float total = 0;
      for (const auto& part : root) {
        position += part.delta.position * part.weight;
        rotation.add(part.delta.rotation, part.weight);
        total += part.weight;
      }
      rotation.add(math::identity(), std::max(0.0f, 1.0f - total));
      const Transform& t = transform();
      // Scaled first, then turned into world space: a clip step of 0.1 on an object scaled by 2
      // moves it 0.2.
      deltaPosition_ = t.rotation() * (position * t.lossyScale());
      deltaRotation_ = rotation.result();
    }
  } else if (asset_ && current_.state >= 0 && !bound_) {
    bind();
    writePose();  // the first pose shows even while frozen
  }
  // Refreshed before the events, so handlers find the mirrors up to date; what they change shows
  // up at the next advance.
  refreshMirrors();

  // Events call methods of this object's components, in the order their times were passed.
  for (const AnimationEvent* e : events) {
    // Checked before each event, as the previous handler may have destroyed this animator.
    if (isDestroyed()) return;
    eventPassed.invoke(*this, e->method);
    bool handled = false;
    // A copy, since a called method may add or remove components during the loop. Components
    // destroyed meanwhile are still in it and are skipped below.
    const auto components = gameObject().components();
    for (const auto& c : components) {
      if (c->isDestroyed() || !c->typeInfo()) continue;
      if (const MethodInfo* m = c->typeInfo()->method(e->method)) {
        // Each component that has the method is called, not just the first.
        m->call(*c);
        handled = true;
      }
    }
    if (!handled) warnOnce(idOf(e->method), fmt::format("animation event {}: no component has that method", e->method));
  }
  if (isDestroyed()) return;

  // Root motion goes to components that take it; without one, applyRootMotion moves the object.
  auto takesRootMotion = [this](const Component& c) {
    return &c != this && !c.isDestroyed() && c.enabled() && c.typeInfo() &&
           (c.typeInfo()->callbacks & kCallsAnimatorMove);
  };
  bool taken = false;
  const auto& own = gameObject().components();
  // Copied only when a callback is to run, as callbacks may add or remove components.
  if (std::any_of(own.begin(), own.end(), [&](const auto& c) { return takesRootMotion(*c); })) {
    const auto components = own;
    for (const auto& c : components) {
      // Asked again for each one, because an earlier callback may have disabled or destroyed it.
      if (!takesRootMotion(*c)) continue;
      taken = true;
      c->onAnimatorMove();
    }
  }
  if (!taken && applyRootMotion && !isDestroyed()) applyRootMotionNow();
}

}  // namespace dw
