/*
 * Turns a scene into ordered JSON and into a 32-bit hash. dumpScene walks the objects, collects
 * their components and passes reflected fields to dumpField, which picks a JSON form by the
 * field's kind. sceneStateHash makes its own, narrower walk and does not use the JSON. The
 * rounding to four decimals is written out in number, in angles and in StateHash::number, so a
 * change of precision has to be made in all three.
 */
#include "engine/scene/scene_dump.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/scene/reflect.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace dw {
using nlohmann::ordered_json;

namespace {

// Fixed precision so tiny float noise never changes the text; -0 and 0 print alike.
ordered_json number(double v) {
  // JSON has no NaN or infinity, so both become null.
  if (!std::isfinite(v)) return nullptr;
  // 1.23456 becomes 12345.6, rounds to 12346 and ends as 1.2346.
  double r = std::round(v * 10000.0) / 10000.0;
  // The comparison also holds for -0.0, so the assignment drops the sign: -0.00003 rounds to -0.0
  // and leaves as 0.0.
  if (r == 0.0) r = 0.0;
  return r;
}

// Reads n floats in a row starting at v. Callers pass the address of a first member, so the
// members must lie side by side in memory.
ordered_json vec(const float* v, int n) {
  ordered_json a = ordered_json::array();
  for (int i = 0; i < n; ++i) a.push_back(number(v[i]));
  return a;
}

// Angles in [0, 360): rounding must not turn 359.99998 into 360.
ordered_json angles(Vec3 degrees) {
  ordered_json a = ordered_json::array();
  for (int i = 0; i < 3; ++i) {
    double r = std::round(static_cast<double>(degrees[i]) * 10000.0) / 10000.0;
    // 359.99998 rounds to 360 and is written as 0. Nothing is wrapped here, so the input must
    // already be within one turn: 370 would give 0, not 10.
    if (r >= 360.0 || r == 0.0) r = 0.0;
    a.push_back(r);
  }
  return a;
}

ordered_json objectPath(const GameObject* o) { return o ? ordered_json(o->path()) : ordered_json(nullptr); }
// A component is written as the path of its object, so two components on one object look the same
// here.
ordered_json componentPath(const Component* c) { return c ? ordered_json(c->gameObject().path()) : ordered_json(nullptr); }

}  // namespace

// Reads the member in place through the address from the reflection data. The casts are unchecked,
// so f.kind has to match the member's real type.
ordered_json dumpField(const FieldInfo& f, Component& c) {
  void* a = f.address(c);
  switch (f.kind) {
    case FieldKind::Bool: return *static_cast<bool*>(a);
    case FieldKind::Int: return *static_cast<int*>(a);
    case FieldKind::Float: return number(*static_cast<float*>(a));
    case FieldKind::String: return *static_cast<std::string*>(a);
    case FieldKind::Vec2: return vec(&static_cast<Vec2*>(a)->x, 2);
    case FieldKind::Vec3: return vec(&static_cast<Vec3*>(a)->x, 3);
    case FieldKind::Vec4: return vec(&static_cast<Vec4*>(a)->x, 4);
    case FieldKind::Color: return vec(&static_cast<Color*>(a)->r, 4);
    case FieldKind::Enum: {
      const int v = f.getEnum(a);
      // The value is the index into enumNames. With three names, 1 gives the second name, while 7
      // is out of range and is written as the number 7.
      if (v >= 0 && v < static_cast<int>(f.enumNames.size())) return f.enumNames[v];
      return v;
    }
    case FieldKind::IntList: return *static_cast<std::vector<int>*>(a);
    case FieldKind::FloatList: {
      ordered_json out = ordered_json::array();
      for (float v : *static_cast<std::vector<float>*>(a)) out.push_back(number(v));
      return out;
    }
    case FieldKind::Vec3List: {
      ordered_json out = ordered_json::array();
      for (const Vec3& v : *static_cast<std::vector<Vec3>*>(a)) out.push_back(vec(&v.x, 3));
      return out;
    }
    case FieldKind::StringList: return *static_cast<std::vector<std::string>*>(a);
    case FieldKind::ObjectRef: return objectPath(static_cast<Ref<GameObject>*>(a)->get());
    case FieldKind::ObjectRefList: {
      ordered_json out = ordered_json::array();
      for (const auto& r : *static_cast<std::vector<Ref<GameObject>>*>(a)) out.push_back(objectPath(r.get()));
      return out;
    }
    case FieldKind::ComponentRef: {
      // readComponents returns a list even for a single reference; an empty list is written as
      // null.
      std::vector<Component*> targets = f.readComponents(a);
      return componentPath(targets.empty() ? nullptr : targets.front());
    }
    case FieldKind::ComponentRefList: {
      ordered_json out = ordered_json::array();
      for (Component* t : f.readComponents(a)) out.push_back(componentPath(t));
      return out;
    }
    case FieldKind::TemplateRef: {
      const auto& ref = *static_cast<TemplateRef*>(a);
      return ref.path.empty() ? ordered_json(nullptr) : ordered_json(ref.path);
    }
    case FieldKind::Events: {
      ordered_json out = ordered_json::array();
      for (const MethodBinding& b : static_cast<EventBindings*>(a)->bindings) {
        // A binding without a target keeps its place in the list, with a null path, an empty type
        // and its method name.
        const Component* t = b.target.get();
        out.push_back({{"target", componentPath(t)},
                       {"type", t ? std::string(t->typeName()) : std::string()},
                       {"method", b.method}});
      }
      return out;
    }
  }
  return nullptr;
}

ordered_json dumpScene(const Scene& scene, std::uint64_t frame, double time) {
  ordered_json objects = ordered_json::array();
  scene.forEachObject([&](GameObject& o) {
    const Transform& t = o.transform();
    const Vec3 position = t.position();
    const Vec3 euler = t.eulerAngles();
    const Vec3 scale = t.localScale();
    ordered_json components = ordered_json::array();
    for (const auto& c : o.components()) {
      // A destroyed component can still be in the object's list.
      if (c->isDestroyed()) continue;
      ordered_json fields = ordered_json::object();
      // A component without type information is still listed, with an empty fields object.
      if (const TypeInfo* type = c->typeInfo()) {
        for (const FieldInfo& f : type->fields) fields[f.name] = dumpField(f, *c);
      }
      components.push_back({{"type", std::string(c->typeName())}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
    }
    objects.push_back({{"path", o.path()},
                       {"name", o.name()},
                       {"tag", o.tag()},
                       {"layer", o.layer()},
                       {"activeInHierarchy", o.activeInHierarchy()},
                       {"position", vec(&position.x, 3)},
                       {"eulerAngles", angles(euler)},
                       {"localScale", vec(&scale.x, 3)},
                       {"components", std::move(components)}});
  });
  return {{"frame", frame}, {"time", number(time)}, {"objects", std::move(objects)}};
}

namespace {

// FNV-1a, 32 bits.
class StateHash {
 public:
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    // The XOR comes before the multiplication, as FNV-1a requires, and unsigned overflow wraps
    // modulo 2^32.
    for (std::size_t i = 0; i < n; ++i) value_ = (value_ ^ p[i]) * 16777619u;
  }
  void text(const std::string& s) {
    bytes(s.data(), s.size());
    // One more byte closes the text, so "ab" then "c" does not feed the same bytes as "a" then
    // "bc".
    bytes("", 1);
  }
  // Hashes the eight bytes as they lie in memory, so the result depends on the machine's byte
  // order.
  void integer(std::int64_t v) { bytes(&v, sizeof v); }
  // Rounded like the dump, so -0 and 0 and float noise below 1e-4 hash alike.
  void number(float v) { integer(std::isfinite(v) ? std::llround(static_cast<double>(v) * 10000.0) : INT64_MIN); }
  std::uint32_t value() const { return value_; }

 private:
  std::uint32_t value_ = 2166136261u;
};

}  // namespace

std::uint32_t sceneStateHash(const Scene& scene) {
  StateHash h;
  scene.forEachObject([&](GameObject& o) {
    const Transform& t = o.transform();
    h.text(o.name());
    // The object's own flag is used, so switching off a parent changes the parent's entry and not
    // those of its children.
    h.integer(o.activeSelf() ? 1 : 0);
    h.integer(static_cast<std::int64_t>(o.childCount()));
    const Vec3 p = t.localPosition();
    const Quat q = t.localRotation();
    const Vec3 s = t.localScale();
    // The order of these values is part of the hash. The quaternion goes in as it is, so q and -q
    // hash differently although they describe the same rotation.
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) h.number(v);
  });
  return h.value();
}

std::string dumpSceneText(const Scene& scene, std::uint64_t frame, double time) {
  // dump throws if a string in the scene is not valid UTF-8.
  return dumpScene(scene, frame, time).dump(2) + "\n";
}

}  // namespace dw
