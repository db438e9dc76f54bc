/*
 * Reads animator controllers from JSON assets, checks them and caches the results by path without
 * the ".json" ending. The parser handles parameters and clips, then states, then transitions,
 * because later sections name entries of earlier ones and those names become indexes. A problem is
 * recorded as "file: pointer: message" and parsing goes on where it can, so one run reports many
 * mistakes, but a single one is enough to withhold the controller. Loading goes through the cache,
 * validation goes around it, and reloading replaces an entry only on success.
 */
#include "engine/anim/animation_loader.h"

#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace dw {
namespace {

using Json = nlohmann::json;

// Escapes a key for use in a JSON Pointer, where "/" separates tokens: the key "a/b" becomes
// "a~1b" and stays one token. "~" needs its own escape so that the result can be read back
// unambiguously.
std::string escapeToken(std::string_view token) {
  std::string out;
  for (char c : token) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// A number that stays finite as a float.
bool isFloat(const Json& j) {
  return json_read::number(j, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()).has_value();
}

std::string at(const std::string& pointer, std::string_view key) { return pointer + "/" + escapeToken(key); }
std::string at(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

// Collects problems of one file while the parser walks it.
class Parser {
 public:
  // Errors are appended to the caller's vector, which must outlive the parser.
  Parser(std::string_view file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

  std::shared_ptr<AnimatorController> parse(std::string_view text) {
    std::string parseError;
    std::optional<Json> parsed = json_read::parse(text, parseError);
    if (!parsed) {
      error("", "not valid JSON: " + parseError);
      return nullptr;
    }
    const Json& root = *parsed;
    if (!root.is_object()) {
      error("", "expected an object");
      return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    // A borrowed pointer for the section methods; `controller` owns the object while parse runs.
    out_ = controller.get();
    knownKeys(root, "", {"parameters", "clips", "states", "transitions", "defaultState", "rootMotion", "rootJoint"});
    boolean(root, "", "rootMotion", out_->rootMotion);
    text_(root, "", "rootJoint", out_->rootJoint, false);
    forEach(root, "", "parameters", false, [&](const Json& j, const std::string& p) { parameter(j, p); });
    forEach(root, "", "clips", false, [&](const Json& j, const std::string& p) { clip(j, p); });
    forEach(root, "", "states", true, [&](const Json& j, const std::string& p) { state(j, p); });
    std::string defaultName;
    // Must follow the states, since stateIndex searches those already stored. Without the key,
    // defaultState keeps its initial value.
    if (text_(root, "", "defaultState", defaultName, false)) {
      out_->defaultState = out_->stateIndex(defaultName);
      if (out_->defaultState < 0) error("/defaultState", fmt::format("unknown state \"{}\"", defaultName));
    }
    forEach(root, "", "transitions", false, [&](const Json& j, const std::string& p) { transition(j, p); });
    // Runs before the failure check because it can report errors of its own.
    moveRootJointTracks();
    if (failed_) return nullptr;
    out_->finish();
    return controller;
  }

 private:
  void error(const std::string& pointer, const std::string& message) {
    failed_ = true;
    errors_.push_back(fmt::format("{}: {}: {}", file_, pointer.empty() ? "/" : pointer, message));
  }

  // Refusing unknown keys exposes a misspelt optional key, which would otherwise be ignored and
  // leave its default in force.
  void knownKeys(const Json& j, const std::string& p, std::initializer_list<const char*> keys) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) error(at(p, it.key()), "unknown key");
    }
  }

  // Calls fn for each element of the array j[key]; `required` arrays must exist and not be empty.
  template <typename Fn>
  void forEach(const Json& j, const std::string& p, const char* key, bool required, Fn&& fn) {
    const std::string here = at(p, key);
    auto it = j.find(key);
    if (it == j.end()) {
      if (required) error(here, "missing");
      return;
    }
    if (!it->is_array()) {
      error(here, "expected an array");
      return;
    }
    if (required && it->empty()) error(here, "must not be empty");
    // A bad element is skipped but still counted, so the pointers of later elements match their
    // places in the file.
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& element = (*it)[i];
      if (!element.is_object()) {
        error(at(here, i), "expected an object");
        continue;
      }
      fn(element, at(here, i));
    }
  }

  // Returns true only when `out` was set. False may also mean that an optional key is absent,
  // which is not an error, so callers must not take false alone as a failure.
  bool text_(const Json& j, const std::string& p, const char* key, std::string& out, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
      if (required) error(at(p, key), "missing");
      return false;
    }
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      error(at(p, key), "expected a non-empty string");
      return false;
    }
    out = it->get<std::string>();
    return true;
  }

  bool number(const Json& j, const std::string& p, const char* key, float& out, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
      if (required) error(at(p, key), "missing");
      return false;
    }
    if (!it->is_number()) {
      error(at(p, key), "expected a number");
      return false;
    }
    out = static_cast<float>(it->get<double>());
    // The value is checked after narrowing, as a number may fit a double but not a float. `out` is
    // already overwritten at this point, so a caller that goes on may hold a non-finite value,
    // though the file has failed by then.
    if (!std::isfinite(out)) {
      error(at(p, key), "number out of range");
      return false;
    }
    return true;
  }

  bool boolean(const Json& j, const std::string& p, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (!it->is_boolean()) {
      error(at(p, key), "expected true or false");
      return false;
    }
    out = it->get<bool>();
    return true;
  }

  void parameter(const Json& j, const std::string& p) {
    knownKeys(j, p, {"name", "type", "default"});
    ParameterDef def;
    const bool named = text_(j, p, "name", def.name, true);
    std::string type;
    if (text_(j, p, "type", type, true)) {
      if (type == "bool") def.type = ParameterType::Bool;
      else if (type == "float") def.type = ParameterType::Float;
      else if (type == "int") def.type = ParameterType::Int;
      else if (type == "trigger") def.type = ParameterType::Trigger;
      else error(at(p, "type"), fmt::format("unknown parameter type \"{}\" (bool, float, int or trigger)", type));
    }
    if (auto it = j.find("default"); it != j.end()) {
      const std::string here = at(p, "default");
      // The default must match the declared type: bools and triggers are kept as 1 or 0 in
      // `number`, ints in `integer`. When the type was missing or unknown, def.type still has its
      // initial value and the default is checked against that.
      switch (def.type) {
        case ParameterType::Bool:
        case ParameterType::Trigger:
          if (it->is_boolean()) def.number = it->get<bool>() ? 1.0f : 0.0f;
          else error(here, "expected true or false");
          break;
        case ParameterType::Float:
          number(j, p, "default", def.number, false);
          break;
        case ParameterType::Int:
          // A whole number written as 3.0 is refused, because the JSON library reads it as
          // floating point.
          if (it->is_number_integer() && it->get<std::int64_t>() >= INT32_MIN && it->get<std::int64_t>() <= INT32_MAX) {
            def.integer = static_cast<int>(it->get<std::int64_t>());
          } else {
            error(here, "expected a whole number");
          }
          break;
      }
    }
    // Left until here so that an unnamed parameter still has its type and default checked.
    if (!named) return;
    for (const auto& other : out_->parameters) {
      if (other.name == def.name) {
        error(at(p, "name"), fmt::format("parameter \"{}\" is defined twice", def.name));
        return;
      }
      // Different names may yield the same id; both cannot be kept, or the id would no longer
      // single out one parameter.
      if (parameterId(other.name) == parameterId(def.name)) {
        error(at(p, "name"), fmt::format("parameter \"{}\" has the same id as \"{}\"", def.name, other.name));
        return;
      }
    }
    out_->parameters.push_back(std::move(def));
  }

  // Keys of a 3-vector curve: [[time, [x, y, z]], ...] with times in [0, length], in order.
  void curve(const Json& j, const std::string& p, const char* key, float length, Vec3Curve& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    const std::string here = at(p, key);
    if (!it->is_array() || it->empty()) {
      error(here, "expected a non-empty array of [time, [x, y, z]] keys");
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& k = (*it)[i];
      const std::string kp = at(here, i);
      if (!k.is_array() || k.size() != 2 || !isFloat(k[0]) || !k[1].is_array() || k[1].size() != 3 ||
          !isFloat(k[1][0]) || !isFloat(k[1][1]) || !isFloat(k[1][2])) {
        error(kp, "expected [time, [x, y, z]] with numbers a float holds");
        continue;
      }
      Vec3Key key3{static_cast<float>(k[0].get<double>()),
                   Vec3(k[1][0].get<double>(), k[1][1].get<double>(), k[1][2].get<double>())};
      // The first key is compared with -1, below the lowest legal time, so it cannot be out of
      // order. A rejected key is not stored, so the next one is compared with the last key
      // accepted.
      if (!keyTime(kp, key3.time, length, out.keys.empty() ? -1.0f : out.keys.back().time)) continue;
      out.keys.push_back(key3);
    }
  }

  // Equal times are allowed and make a step: with keys at 0, 0.5, 0.5 and 1, sampling approaches
  // the first 0.5 key's value from below and takes the second's at 0.5 exactly.
  bool keyTime(const std::string& p, float time, float length, float previous) {
    if (time < 0 || time > length) {
      error(p, fmt::format("key time {} outside the clip (0 to {})", time, length));
      return false;
    }
    if (time < previous) {
      error(p, "keys out of time order");
      return false;
    }
    return true;
  }

  void clip(const Json& j, const std::string& p) {
    knownKeys(j, p, {"name", "length", "loop", "tracks", "root", "blendShapes", "events"});
    AnimationClip c;
    const bool named = text_(j, p, "name", c.name, true);
    if (number(j, p, "length", c.length, true) && c.length <= 0) {
      error(at(p, "length"), "must be greater than 0");
    }
    // Key and event times are checked even when the length is bad. A zero or negative length
    // allows only time 0, while a missing one leaves AnimationClip's default of 1 as the limit.
    const float length = c.length > 0 ? c.length : 0.0f;
    boolean(j, p, "loop", c.loop);
    std::set<std::string> joints;
    forEach(j, p, "tracks", false, [&](const Json& t, const std::string& tp) {
      knownKeys(t, tp, {"joint", "position", "rotation", "scale"});
      JointTrack track;
      // The joint is entered in the set only if its name was read, so two nameless tracks are not
      // also reported as duplicates.
      if (text_(t, tp, "joint", track.joint, true) && !joints.insert(track.joint).second) {
        error(at(tp, "joint"), fmt::format("joint \"{}\" has two tracks", track.joint));
      }
      curve(t, tp, "position", length, track.position);
      curve(t, tp, "rotation", length, track.rotation);
      curve(t, tp, "scale", length, track.scale);
      // The contains tests keep this error for tracks that have none of the three keys; a curve
      // that is present but bad was already reported by curve().
      if (!track.position.animated() && !track.rotation.animated() && !track.scale.animated() &&
          !t.contains("position") && !t.contains("rotation") && !t.contains("scale")) {
        error(tp, "a track needs position, rotation or scale keys");
      }
      // Kept even after an error, as moveRootJointTracks uses the position in this vector as the
      // array index in its error pointers.
      c.tracks.push_back(std::move(track));
    });
    if (auto it = j.find("root"); it != j.end()) {
      const std::string rp = at(p, "root");
      if (!it->is_object()) {
        error(rp, "expected an object");
      } else {
        knownKeys(*it, rp, {"position", "rotation"});
        curve(*it, rp, "position", length, c.rootPosition);
        curve(*it, rp, "rotation", length, c.rootRotation);
      }
    }
    forEach(j, p, "blendShapes", false, [&](const Json& b, const std::string& bp) {
      knownKeys(b, bp, {"mesh", "index", "keys"});
      BlendShapeTrack track;
      text_(b, bp, "mesh", track.mesh, true);
      auto index = b.find("index");
      if (index == b.end()) error(at(bp, "index"), "missing");
      else if (!index->is_number_integer() || index->get<std::int64_t>() < 0 || index->get<std::int64_t>() > 1000)
        error(at(bp, "index"), "expected a whole number from 0 to 1000");
      else track.index = static_cast<int>(index->get<std::int64_t>());
      auto keys = b.find("keys");
      if (keys == b.end() || !keys->is_array() || keys->empty()) {
        error(at(bp, "keys"), "expected a non-empty array of [time, weight] keys");
      } else {
        for (std::size_t i = 0; i < keys->size(); ++i) {
          const Json& k = (*keys)[i];
          const std::string kp = at(at(bp, "keys"), i);
          if (!k.is_array() || k.size() != 2 || !isFloat(k[0]) || !isFloat(k[1])) {
            error(kp, "expected [time, weight] with numbers a float holds");
            continue;
          }
          FloatKey key{static_cast<float>(k[0].get<double>()), static_cast<float>(k[1].get<double>())};
          if (!keyTime(kp, key.time, length, track.keys.empty() ? -1.0f : track.keys.back().time)) continue;
          track.keys.push_back(key);
        }
      }
      c.blendShapes.push_back(std::move(track));
    });
    forEach(j, p, "events", false, [&](const Json& e, const std::string& ep) {
      knownKeys(e, ep, {"time", "method"});
      AnimationEvent event;
      if (number(e, ep, "time", event.time, true) && (event.time < 0 || event.time > length)) {
        error(at(ep, "time"), fmt::format("event time {} outside the clip (0 to {})", event.time, length));
      }
      text_(e, ep, "method", event.method, true);
      c.events.push_back(std::move(event));
    });
    if (!named) return;
    if (out_->clipIndex(c.name) >= 0) {
      error(at(p, "name"), fmt::format("clip \"{}\" is defined twice", c.name));
      return;
    }
    // Grows in step with out_->clips. If the clip at "/clips/0" is rejected, the one at "/clips/1"
    // is stored at index 0, so its pointer cannot be rebuilt from the index.
    clipPointers_.push_back(p);
    out_->clips.push_back(std::move(c));
  }

  // Turns a clip name into its index. On -1 the error has already been reported, so callers only
  // need to avoid using the index.
  int clipRef(const Json& j, const std::string& p, const char* key) {
    std::string name;
    if (!text_(j, p, key, name, true)) return -1;
    const int index = out_->clipIndex(name);
    if (index < 0) error(at(p, key), fmt::format("unknown clip \"{}\"", name));
    return index;
  }

  // Works like clipRef, with the index pointing into out_->parameters.
  int parameterRef(const Json& j, const std::string& p, const char* key) {
    std::string name;
    if (!text_(j, p, key, name, true)) return -1;
    for (std::size_t i = 0; i < out_->parameters.size(); ++i) {
      if (out_->parameters[i].name == name) return static_cast<int>(i);
    }
    error(at(p, key), fmt::format("unknown parameter \"{}\"", name));
    return -1;
  }

  void state(const Json& j, const std::string& p) {
    knownKeys(j, p, {"name", "clip", "blendTree", "speed"});
    StateDef s;
    const bool named = text_(j, p, "name", s.name, true);
    if (number(j, p, "speed", s.speed, false) && s.speed < 0) error(at(p, "speed"), "must not be negative");
    const bool hasClip = j.contains("clip");
    const bool hasTree = j.contains("blendTree");
    // Equal flags mean that both keys are present or both are absent, and either is an error.
    if (hasClip == hasTree) {
      error(p, "a state needs exactly one of \"clip\" and \"blendTree\"");
    } else if (hasClip) {
      s.clip = clipRef(j, p, "clip");
      if (s.clip < 0) s.clip = 0;  // keeps the state usable for later checks; the file has failed anyway
    } else {
      const Json& tree = j["blendTree"];
      const std::string tp = at(p, "blendTree");
      if (!tree.is_object()) {
        error(tp, "expected an object");
      } else {
        knownKeys(tree, tp, {"parameter", "children"});
        s.blendParameter = parameterRef(tree, tp, "parameter");
        if (s.blendParameter >= 0 && out_->parameters[s.blendParameter].type != ParameterType::Float) {
          error(at(tp, "parameter"), "a blend tree needs a float parameter");
        }
        forEach(tree, tp, "children", true, [&](const Json& c, const std::string& cp) {
          knownKeys(c, cp, {"clip", "threshold"});
          BlendChild child;
          child.clip = clipRef(c, cp, "clip");
          number(c, cp, "threshold", child.threshold, true);
          // Thresholds must rise strictly: after 0 and 0.5, another 0.5 is refused. The comparison
          // is with the last child kept, and a child with an unknown clip is not kept.
          if (!s.children.empty() && child.threshold <= s.children.back().threshold) {
            error(at(cp, "threshold"), "thresholds must increase");
          }
          if (child.clip >= 0) s.children.push_back(child);
        });
      }
    }
    if (!named) return;
    if (out_->stateIndex(s.name) >= 0) {
      error(at(p, "name"), fmt::format("state \"{}\" is defined twice", s.name));
      return;
    }
    // A state dropped here or for its name is not stored, so transitions that refer to it may add
    // an "unknown state" error of their own.
    if (s.isBlendTree() && s.children.empty()) return;  // reported above
    out_->states.push_back(std::move(s));
  }

  // Returns a state index, -1 for "any" where that is allowed, or -2 after reporting an error.
  // "any" is tested before the lookup, so a state of that name cannot be picked out as a source.
  int stateRef(const Json& j, const std::string& p, const char* key, bool allowAny) {
    std::string name;
    if (!text_(j, p, key, name, true)) return -2;
    if (allowAny && name == "any") return -1;
    const int index = out_->stateIndex(name);
    if (index < 0) {
      error(at(p, key), fmt::format("unknown state \"{}\"", name));
      return -2;
    }
    return index;
  }

  void transition(const Json& j, const std::string& p) {
    knownKeys(j, p, {"from", "to", "conditions", "exitTime", "duration"});
    TransitionDef t;
    const int from = stateRef(j, p, "from", true);
    const int to = stateRef(j, p, "to", false);
    t.from = from;
    t.to = to;
    if (number(j, p, "exitTime", t.exitTime, false)) {
      // Presence is recorded separately because 0 is a legal exit time and could not also stand
      // for "none".
      t.hasExitTime = true;
      if (t.exitTime < 0) error(at(p, "exitTime"), "must not be negative");
    }
    if (number(j, p, "duration", t.duration, false) && t.duration < 0) error(at(p, "duration"), "must not be negative");
    forEach(j, p, "conditions", false, [&](const Json& c, const std::string& cp) {
      knownKeys(c, cp, {"parameter", "mode", "value"});
      Condition cond;
      cond.parameter = parameterRef(c, cp, "parameter");
      std::string mode;
      // The mode is read first, so a missing mode is reported even when the parameter is unknown.
      // Past this line the parameter index is valid.
      if (!text_(c, cp, "mode", mode, true) || cond.parameter < 0) return;
      const ParameterType type = out_->parameters[cond.parameter].type;
      struct ModeName {
        const char* name;
        ConditionMode mode;
        bool fits;
        bool needsValue;
      };
      // `fits` is worked out for this condition's parameter type: "greater" suits floats and ints,
      // "equals" ints alone, and bools take only "true" and "false". A new mode needs a row here.
      const ModeName modes[] = {
          {"true", ConditionMode::True, type == ParameterType::Bool, false},
          {"false", ConditionMode::False, type == ParameterType::Bool, false},
          {"greater", ConditionMode::Greater, type == ParameterType::Float || type == ParameterType::Int, true},
          {"less", ConditionMode::Less, type == ParameterType::Float || type == ParameterType::Int, true},
          {"equals", ConditionMode::Equals, type == ParameterType::Int, true},
          {"notEquals", ConditionMode::NotEquals, type == ParameterType::Int, true},
          {"trigger", ConditionMode::Trigger, type == ParameterType::Trigger, false},
      };
      const ModeName* found = nullptr;
      for (const auto& m : modes) {
        if (mode == m.name) found = &m;
      }
      if (!found) {
        error(at(cp, "mode"), fmt::format("unknown mode \"{}\"", mode));
        return;
      }
      if (!found->fits) {
        error(at(cp, "mode"), fmt::format("mode \"{}\" does not fit the {} parameter \"{}\"", mode,
                                          typeName(type), out_->parameters[cond.parameter].name));
        return;
      }
      cond.mode = found->mode;
      if (found->needsValue) {
        // For an int parameter 2.5 is refused but 2.0 passes, since only the value counts here,
        // unlike in the parameter's default.
        if (number(c, cp, "value", cond.threshold, true) && type == ParameterType::Int &&
            cond.threshold != std::floor(cond.threshold)) {
          error(at(cp, "value"), "expected a whole number");
        }
      } else if (c.contains("value")) {
        error(at(cp, "value"), fmt::format("mode \"{}\" takes no value", mode));
      }
      t.conditions.push_back(cond);
    });
    // Tests for the key rather than for stored conditions, so a transition whose conditions were
    // all rejected does not get a second error.
    if (!t.hasExitTime && !j.contains("conditions")) error(p, "a transition needs conditions or an exit time");
    // Only -2 drops the transition; a `from` of -1 is the valid "any" source.
    if (from != -2 && to != -2) out_->transitions.push_back(std::move(t));
  }

  static const char* typeName(ParameterType type) {
    switch (type) {
      case ParameterType::Bool: return "bool";
      case ParameterType::Float: return "float";
      case ParameterType::Int: return "int";
      case ParameterType::Trigger: return "trigger";
    }
    return "?";
  }

  // With a root joint, that joint's track becomes the clip's root motion instead of a pose.
  void moveRootJointTracks() {
    for (std::size_t c = 0; c < out_->clips.size(); ++c) {
      AnimationClip& clip = out_->clips[c];
      // With root motion off, the "root" curves are discarded after they have been checked, so
      // hasRootMotion() is false, and the root joint's track stays an ordinary pose track.
      if (!out_->rootMotion) {
        clip.rootPosition.keys.clear();
        clip.rootRotation.keys.clear();
        continue;
      }
      if (out_->rootJoint.empty()) continue;
      for (std::size_t t = 0; t < clip.tracks.size(); ++t) {
        if (clip.tracks[t].joint != out_->rootJoint) continue;
        // The clip already has curves from its "root" object, and taking the track as well would
        // overwrite them.
        if (clip.hasRootMotion()) {
          error(at(at(clipPointers_[c], "tracks"), t), "the root joint's track and a \"root\" track both move the root");
          break;
        }
        if (clip.tracks[t].scale.animated()) {
          error(at(at(at(clipPointers_[c], "tracks"), t), "scale"), "root motion has no scale");
        }
        clip.rootPosition = std::move(clip.tracks[t].position);
        clip.rootRotation = std::move(clip.tracks[t].rotation);
        // Removing the track stops the joint from being moved twice, once as root motion and once
        // as a pose. The loop must then end because the later indexes have shifted; a second track
        // for the joint was already refused in clip().
        clip.tracks.erase(clip.tracks.begin() + static_cast<std::ptrdiff_t>(t));
        break;
      }
    }
  }

  std::string file_;
  std::vector<std::string>& errors_;
  AnimatorController* out_ = nullptr;
  std::vector<std::string> clipPointers_;
  // Needed because errors_ belongs to the caller and may hold entries from before this parse, so
  // its being non-empty proves nothing.
  bool failed_ = false;
};

// The outcome of one load. A failed load is an entry too, with a null controller and the reasons
// in `errors`.
struct CacheEntry {
  std::shared_ptr<const AnimatorController> controller;
  std::vector<std::string> errors;
};

// The map is created on first use and shared by load, reload and clear. No lock guards it, so
// callers must not use these from several threads at once.
std::map<std::string, CacheEntry, std::less<>>& cache() {
  static std::map<std::string, CacheEntry, std::less<>> entries;
  return entries;
}

// Makes "dog.json" and "dog" the same cache key. A path that is just ".json" is left whole, as
// stripping it would leave nothing.
std::string resourcePathOf(std::string_view path) {
  std::string p(path);
  if (p.size() > 5 && p.compare(p.size() - 5, 5, ".json") == 0) p.resize(p.size() - 5);
  return p;
}

CacheEntry loadEntry(std::string_view resourcePath) {
  CacheEntry entry;
  const std::string file = animationAssetFile(resourcePath);
  std::optional<std::string> text = files().readAssetText(file);
  if (!text) {
    entry.errors.push_back(fmt::format("{}: /: file not found", file));
    return entry;
  }
  auto controller = parseAnimatorController(*text, file, entry.errors);
  if (controller) {
    // The object was created non-const by the parser, so casting const away to write to it is
    // allowed. It is done before the pointer is handed to anyone else.
    auto owned = std::const_pointer_cast<AnimatorController>(controller);
    owned->path = resourcePathOf(resourcePath);
    entry.controller = controller;
  }
  return entry;
}

}  // namespace

std::string animationAssetFile(std::string_view resourcePath) { return resourcePathOf(resourcePath) + ".json"; }

// Works on text alone, without files or the cache. `file` only labels the messages, new errors are
// added after those already in `errors`, and the controller's path is left for loadEntry to fill
// in.
std::shared_ptr<const AnimatorController> parseAnimatorController(std::string_view text, std::string_view file,
                                                                  std::vector<std::string>& errors) {
  Parser parser(file, errors);
  return parser.parse(text);
}

std::shared_ptr<const AnimatorController> loadAnimatorController(std::string_view resourcePath,
                                                                 std::vector<std::string>* errors) {
  const std::string key = resourcePathOf(resourcePath);
  auto& entries = cache();
  auto it = entries.find(key);
  // Failures are cached as well: a broken asset is read and logged once, and later calls return
  // null until a reload succeeds or the cache is cleared.
  if (it == entries.end()) {
    it = entries.emplace(key, loadEntry(key)).first;
    for (const auto& e : it->second.errors) log::error("{}", e);
  }
  // Replaces the caller's list, so a clean load empties it.
  if (errors) *errors = it->second.errors;
  return it->second.controller;
}

// Reads the file afresh on each call and leaves the cache alone, so it reports the state on disk
// even when an older controller is in use.
std::vector<std::string> validateAnimationAsset(std::string_view resourcePath) {
  return loadEntry(resourcePathOf(resourcePath)).errors;
}

std::vector<std::string> validateAnimationAssets(std::string_view folder) {
  std::vector<std::string> errors;
  for (const std::string& path : files().listAssetFiles(folder)) {
    // Other file types are passed over, but every ".json" file in the listing is checked as an
    // animator controller, so other JSON there would be reported as errors.
    if (path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0) continue;
    auto found = validateAnimationAsset(path);
    errors.insert(errors.end(), found.begin(), found.end());
  }
  return errors;
}

std::shared_ptr<const AnimatorController> reloadAnimatorController(std::string_view resourcePath,
                                                                   std::vector<std::string>& errors) {
  CacheEntry entry = loadEntry(resourcePathOf(resourcePath));
  errors = entry.errors;
  // Leaving before the cache is touched keeps the earlier entry, so a bad edit does not take away
  // a controller that loaded before.
  if (!entry.controller) return nullptr;
  // Copied first because the move below empties the entry. Holders of the earlier controller keep
  // it through their own shared pointers and must take the returned one to see the change.
  auto controller = entry.controller;
  cache()[resourcePathOf(resourcePath)] = std::move(entry);
  return controller;
}

// Drops only the cache's references; controllers still held elsewhere stay alive, and the next
// load reads the file again.
void clearAnimatorControllerCache() { cache().clear(); }

}  // namespace dw
