#include "engine/app/control_watch.h"

#include <cmath>

#include "engine/app/control_json.h"
#include "engine/scene/reflect.h"
#include "engine/core/screen.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"

namespace dw {
namespace {

using control_json::appendNumbers;
using control_json::appendString;

// Camera::main, with the cheap tests first: the tag before the type.
const Camera* mainCamera(const Scene& scene) {
  for (Component* c : scene.components()) {
    if (!c->isAlive() || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
    if (!c->gameObject().compareTag("MainCamera")) continue;
    if (const auto* camera = dynamic_cast<const Camera*>(c)) return camera;
  }
  return nullptr;
}

// Calls `fn` on the object, each of its components, its parent, the parent's components and so on up.
template <typename F>
void forEachLink(const GameObject& object, F&& fn) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    fn(static_cast<const Object*>(o));
    for (const auto& c : o->components()) fn(static_cast<const Object*>(c.get()));
  }
}

bool chainUnchanged(const std::vector<std::pair<const Object*, std::uint64_t>>& chain, const GameObject& object) {
  std::size_t i = 0;
  bool same = true;
  forEachLink(object, [&](const Object* link) {
    same = same && i < chain.size() && chain[i].first == link && chain[i].second == link->instanceId();
    ++i;
  });
  return same && i == chain.size();
}

}  // namespace

void ControlWatch::setNames(std::vector<std::string> names) {
  entries_.clear();
  for (std::string& n : names) entries_.push_back({std::move(n), {}});
  resolved_ = false;
}

void ControlWatch::setFields(WatchedFields fields) {
  fields_ = fields;
  for (Entry& e : entries_) {
    for (Target& t : e.targets) t.components.clear();
  }
}

void ControlWatch::resolve(const Scene& scene) {
  for (Entry& e : entries_) {
    std::vector<GameObject*> found;
    if (e.name.rfind("tag:", 0) == 0) {
      found = scene.findAllWithTag(std::string_view(e.name).substr(4));
    } else if (GameObject* o = scene.findIncludingInactive(e.name)) {
      found.push_back(o);
    }
    // An object found again keeps what was written of it, so only its changes follow.
    std::vector<Target> targets;
    targets.reserve(found.size());
    for (GameObject* o : found) {
      Target t;
      for (Target& old : e.targets) {
        if (old.id == o->instanceId() && old.object.get() == o) {
          t = std::move(old);
          break;
        }
      }
      t.object.reset(o);
      t.id = o->instanceId();
      targets.push_back(std::move(t));
    }
    e.targets = std::move(targets);
  }
  resolved_ = true;
}

void ControlWatch::refreshLookups(Target& t, const GameObject& o) {
  t.chain.clear();
  forEachLink(o, [&](const Object* link) { t.chain.emplace_back(link, link->instanceId()); });
  const auto* rect = o.getComponent<RectTransform>();
  t.rect = rect && Canvas::rootOf(o) ? rect : nullptr;
  t.collider = o.getComponent<Collider>();
  t.layout.clear();
  t.layoutKey.clear();
  if (!t.rect) return;
  for (const GameObject* p = &o; p; p = p->parent()) {
    for (const auto& c : p->components()) {
      if (dynamic_cast<RectTransform*>(c.get()) || dynamic_cast<Canvas*>(c.get()) ||
          dynamic_cast<CanvasScaler*>(c.get())) {
        t.layout.push_back(c.get());
      }
    }
  }
}

void ControlWatch::appendLayoutKey(std::string& out, const Target& t, const GameObject& o) {
  // What a screen rectangle follows from: the screen size, the placement of the element and of every
  // ancestor (a root canvas follows its parent's scale), and the fields of the layout components.
  const Vec2 screenSize = screen::size();
  out.append(reinterpret_cast<const char*>(&screenSize), sizeof screenSize);
  for (const GameObject* p = &o; p; p = p->parent()) {
    const Transform& tr = p->transform();
    const Vec3 placement[3] = {tr.localPosition(), tr.localScale(), tr.layoutOffset()};
    const Quat rotation = tr.localRotation();
    out.append(reinterpret_cast<const char*>(placement), sizeof placement);
    out.append(reinterpret_cast<const char*>(&rotation), sizeof rotation);
  }
  for (Component* c : t.layout) {
    if (const TypeInfo* type = c->typeInfo()) {
      for (const FieldInfo& f : type->fields) control_json::appendFieldKey(out, f, *c);
    }
  }
}

UiRect ControlWatch::screenRectOf(Target& t, const GameObject& o, std::string& scratch) {
  scratch.clear();
  appendLayoutKey(scratch, t, o);
  if (!t.layoutKey.empty() && scratch == t.layoutKey) return t.screenRect;
  // Finding the rectangle refreshes the layout of the chain; the key is taken after it, so an unchanged
  // layout is found unchanged next time.
  t.screenRect = t.rect->screenRect();
  t.layoutKey.clear();
  appendLayoutKey(t.layoutKey, t, o);
  return t.screenRect;
}

void ControlWatch::write(std::string& out, const Scene& scene, bool sceneChanged) {
  bool stale = !resolved_ || sceneChanged;
  for (const Entry& e : entries_) {
    for (const Target& t : e.targets) stale = stale || !t.object.get();
  }
  if (stale) resolve(scene);
  camera_ = nullptr;
  bool cameraLooked = false;
  bool first = true;
  for (Entry& e : entries_) {
    if (e.targets.empty()) {
      if (!first) out += ',';
      first = false;
      out += "{\"name\":";
      appendString(out, e.name);
      out += ",\"found\":false}";
      continue;
    }
    for (Target& t : e.targets) {
      const GameObject& o = *t.object.get();
      // A destroyed component stays in its object's list until the end of its frame.
      if (!chainUnchanged(t.chain, o) || (t.rect && t.rect->isDestroyed()) ||
          (t.collider && t.collider->isDestroyed())) {
        refreshLookups(t, o);
      }
      if (!t.rect && !cameraLooked) {
        cameraLooked = true;
        camera_ = mainCamera(scene);
        if (camera_) {
          view_ = camera_->view();
          projection_ = camera_->projection();
        }
      }
      if (!first) out += ',';
      first = false;
      out += "{\"name\":";
      appendString(out, e.name);
      out += ",\"found\":true,";
      writeTarget(out, t, o);
      out += '}';
    }
  }
}

void ControlWatch::writeTarget(std::string& out, Target& t, const GameObject& o) {
  const Transform& tr = o.transform();
  const Vec3 position = tr.position(), euler = tr.eulerAngles(), scale = tr.localScale();
  out += "\"path\":";
  const std::size_t pathFrom = out.size();
  control_json::appendPath(out, &o);
  // A client keeps what it knows of an object by its path: under a new one, every field comes again.
  const std::string_view path(out.data() + pathFrom, out.size() - pathFrom);
  if (path != t.path) {
    t.path.assign(path);
    t.components.clear();
  }
  out += o.activeInHierarchy() ? ",\"active\":true,\"position\":" : ",\"active\":false,\"position\":";
  appendNumbers(out, &position.x, 3);
  out += ",\"euler\":";
  appendNumbers(out, &euler.x, 3);
  out += ",\"scale\":";
  appendNumbers(out, &scale.x, 3);
  // The screen point as a tap on the object would find it (see ScriptedInput::screenPointOf).
  out += ",\"screen\":";
  if (t.rect) {
    const UiRect r = screenRectOf(t, o, key_);
    const Vec2 centre = r.center();
    appendNumbers(out, &centre.x, 2);
    const float box[4] = {r.min.x, r.min.y, r.max.x, r.max.y};
    out += ",\"rect\":";
    appendNumbers(out, box, 4);
  } else if (camera_) {
    // Camera::worldToScreen, with the camera's matrices made once for the line.
    const Vec3 world = t.collider ? t.collider->worldCenter() : position;
    const Vec3 viewPos = Vec3(view_ * Vec4(world, 1.0f));
    const Vec4 clip = projection_ * Vec4(viewPos, 1.0f);
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vec2 s = screen::size();
    const float p[2] = {(clip.x / w + 1.0f) * 0.5f * s.x, (clip.y / w + 1.0f) * 0.5f * s.y};
    if (viewPos.z > 0) {
      appendNumbers(out, p, 2);
    } else {
      out += "null";
    }
  } else {
    out += "null";
  }
  writeComponents(out, t, o);
}

void ControlWatch::writeComponents(std::string& out, Target& t, const GameObject& o) {
  const auto& components = o.components();
  // One state per component of the object, in its order. When the components changed, every field is
  // written again, so a client can take the new list as it comes.
  bool same = t.components.size() == components.size();
  for (std::size_t i = 0; same && i < components.size(); ++i) {
    same = t.components[i].component == components[i].get() && t.components[i].id == components[i]->instanceId();
  }
  if (!same) {
    t.components.assign(components.size(), ComponentState());
    for (std::size_t i = 0; i < components.size(); ++i) {
      t.components[i].component = components[i].get();
      t.components[i].id = components[i]->instanceId();
    }
  }
  out += ",\"components\":[";
  bool firstComponent = true;
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& c = *components[i];
    if (c.isDestroyed()) continue;
    if (!firstComponent) out += ',';
    firstComponent = false;
    out += "{\"type\":";
    appendString(out, c.typeName());
    out += c.enabled() ? ",\"enabled\":true,\"fields\":{" : ",\"enabled\":false,\"fields\":{";
    const TypeInfo* type = c.typeInfo();
    if (type && fields_ != WatchedFields::None) {
      std::vector<std::string>& keys = t.components[i].keys;
      const bool fresh = keys.size() != type->fields.size();
      if (fields_ == WatchedFields::Changed && fresh) keys.assign(type->fields.size(), std::string());
      bool firstField = true;
      for (std::size_t f = 0; f < type->fields.size(); ++f) {
        const FieldInfo& field = type->fields[f];
        if (fields_ == WatchedFields::Changed) {
          key_.clear();
          control_json::appendFieldKey(key_, field, c);
          if (!fresh && key_ == keys[f]) continue;
          keys[f].swap(key_);
        }
        if (!firstField) out += ',';
        firstField = false;
        appendString(out, field.name);
        out += ':';
        control_json::appendField(out, field, c);
      }
    }
    out += "}}";
  }
  out += ']';
}

}  // namespace dw
