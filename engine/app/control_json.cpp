/*
 * Writes values, object paths and reflected component fields as JSON, appending to a string the
 * caller owns. appendField switches on a field's kind and hands the value to the string, number or
 * path writers. appendFieldKey follows the same kinds but emits raw bytes for plain values and
 * numeric lists, and falls back to appendField for the rest. Existing output is kept, so
 * separators between successive calls are up to the caller.
 */
#include "engine/app/control_json.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "engine/scene/reflect.h"
#include "engine/scene/game_object.h"

namespace dw::control_json {
namespace {

// Appends the raw bytes of a value (keys only, never JSON).
template <typename T>
void appendBytes(std::string& out, const T& v) {
  // Works only for types whose bytes are their value: a std::string passed here would add its
  // internal pointer instead of its text.
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A component is written as the path of its object, so two components on one object give the same
// text.
void appendComponentPath(std::string& out, const Component* c) { appendPath(out, c ? &c->gameObject() : nullptr); }

}  // namespace

void appendPath(std::string& out, const GameObject* o) {
  if (!o) {
    out += "null";
    return;
  }
  // Names from the root down, written straight into the line.
  const GameObject* chain[64];
  int depth = 0;
  for (const GameObject* p = o; p && depth < 64; p = p->parent()) chain[depth++] = p;
  // A full chain may have ancestors left over, so path() takes over from 64 names on.
  if (depth == 64) {
    appendString(out, o->path());
    return;
  }
  out += '"';
  const std::size_t start = out.size();
  bool plain = true;
  // The chain was filled from the object upwards, so it is read backwards: Face, Body becomes
  // Body/Face.
  for (int i = depth - 1; i >= 0; --i) {
    const std::string& name = chain[i]->name();
    for (char c : name) plain = plain && c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
    out += name;
    if (i) out += '/';
  }
  if (plain) {
    out += '"';
    return;
  }
  // Some name needs escaping. The raw path is copied out before the buffer is cut back, and start
  // - 1 also drops the opening quote, which appendString writes again.
  const std::string path = out.substr(start);
  out.resize(start - 1);
  appendString(out, path);
}

// Copies runs of plain characters in one go and breaks them only at a character that needs
// escaping. For a"b it appends a, then the escaped quote, then b after the loop. Bytes from 0x80
// up count as plain, so UTF-8 text passes unchanged.
void appendString(std::string& out, std::string_view s) {
  out += '"';
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const auto u = static_cast<unsigned char>(c);
    if (c != '"' && c != '\\' && u >= 0x20) continue;
    out.append(s.data() + plainFrom, i - plainFrom);
    plainFrom = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<int>(u)); break;
    }
  }
  out.append(s.data() + plainFrom, s.size() - plainFrom);
  out += '"';
}

void appendInt(std::string& out, long long n) {
  char digits[24];
  // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits and
  // its error code needs no check.
  out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void appendNumber(std::string& out, double v) {
  // JSON has no notation for NaN or infinity.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // Rounds to four decimals. A tiny value such as -0.00004 ends up as integer 0 and prints as 0,
  // without a minus sign.
  const double scaled = std::round(v * 10000.0);
  // Keeps the cast to long long below within range.
  if (std::fabs(scaled) > 1e15) {
    fmt::format_to(std::back_inserter(out), "{}", scaled / 10000.0);
    return;
  }
  // Whole ten-thousandths, written without a float formatter: most numbers of a line are these.
  long long n = static_cast<long long>(scaled);
  // The sign is written separately because the integer division would lose it: -0.5 is n = -5000,
  // and -5000 / 10000 is 0.
  if (n < 0) {
    out += '-';
    n = -n;
  }
  appendInt(out, n / 10000);
  const int frac = static_cast<int>(n % 10000);
  if (frac == 0) return;
  // For 12.05, n is 120500 and frac is 500, giving .0500, which is trimmed to .05. As frac is not
  // 0 here, the trimming stops at a digit before it reaches the point.
  const char digits[5] = {'.', char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                          char('0' + frac % 10)};
  std::size_t len = 5;
  while (digits[len - 1] == '0') --len;
  out.append(digits, len);
}

// With n = 0 this writes [] and does not touch v, so the data pointer of an empty vector is fine.
void appendNumbers(std::string& out, const float* v, int n) {
  out += '[';
  for (int i = 0; i < n; ++i) {
    if (i) out += ',';
    appendNumber(out, v[i]);
  }
  out += ']';
}

// The kind decides which type the untyped address is cast to, so it must match the member's real
// type. A new kind needs a case here, or it is written as null.
void appendField(std::string& out, const FieldInfo& f, Component& c) {
  void* a = f.address(c);
  switch (f.kind) {
    case FieldKind::Bool: out += *static_cast<bool*>(a) ? "true" : "false"; return;
    case FieldKind::Int: appendInt(out, *static_cast<int*>(a)); return;
    case FieldKind::Float: appendNumber(out, *static_cast<float*>(a)); return;
    case FieldKind::String: appendString(out, *static_cast<std::string*>(a)); return;
    // The vector and colour cases pass the address of the first component and rely on the others
    // following it directly in memory.
    case FieldKind::Vec2: appendNumbers(out, &static_cast<Vec2*>(a)->x, 2); return;
    case FieldKind::Vec3: appendNumbers(out, &static_cast<Vec3*>(a)->x, 3); return;
    case FieldKind::Vec4: appendNumbers(out, &static_cast<Vec4*>(a)->x, 4); return;
    case FieldKind::Color: appendNumbers(out, &static_cast<Color*>(a)->r, 4); return;
    case FieldKind::Enum: {
      const int v = f.getEnum(a);
      // A value outside the name table is written as its number instead of indexing past the end.
      if (v >= 0 && v < static_cast<int>(f.enumNames.size())) {
        appendString(out, f.enumNames[static_cast<std::size_t>(v)]);
      } else {
        appendInt(out, v);
      }
      return;
    }
    case FieldKind::IntList: {
      out += '[';
      const auto& list = *static_cast<std::vector<int>*>(a);
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        appendInt(out, list[i]);
      }
      out += ']';
      return;
    }
    case FieldKind::FloatList: {
      const auto& list = *static_cast<std::vector<float>*>(a);
      appendNumbers(out, list.data(), static_cast<int>(list.size()));
      return;
    }
    case FieldKind::Vec3List: {
      out += '[';
      const auto& list = *static_cast<std::vector<Vec3>*>(a);
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        appendNumbers(out, &list[i].x, 3);
      }
      out += ']';
      return;
    }
    case FieldKind::StringList: {
      out += '[';
      const auto& list = *static_cast<std::vector<std::string>*>(a);
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        appendString(out, list[i]);
      }
      out += ']';
      return;
    }
    case FieldKind::ObjectRef: appendPath(out, static_cast<Ref<GameObject>*>(a)->get()); return;
    case FieldKind::ObjectRefList: {
      out += '[';
      const auto& list = *static_cast<std::vector<Ref<GameObject>>*>(a);
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        appendPath(out, list[i].get());
      }
      out += ']';
      return;
    }
    case FieldKind::ComponentRef: {
      // Goes through the field's own reader, as the address alone does not tell which component
      // type the reference holds.
      const std::vector<Component*> targets = f.readComponents(a);
      appendComponentPath(out, targets.empty() ? nullptr : targets.front());
      return;
    }
    case FieldKind::ComponentRefList: {
      out += '[';
      const std::vector<Component*> targets = f.readComponents(a);
      for (std::size_t i = 0; i < targets.size(); ++i) {
        if (i) out += ',';
        appendComponentPath(out, targets[i]);
      }
      out += ']';
      return;
    }
    case FieldKind::TemplateRef: {
      const auto& ref = *static_cast<TemplateRef*>(a);
      if (ref.path.empty()) {
        out += "null";
      } else {
        appendString(out, ref.path);
      }
      return;
    }
    case FieldKind::Events: {
      out += '[';
      const auto& bindings = static_cast<EventBindings*>(a)->bindings;
      for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (i) out += ',';
        // A binding without a target still gets an entry, so positions in the output match those
        // in the list.
        const Component* t = bindings[i].target.get();
        out += "{\"target\":";
        appendComponentPath(out, t);
        out += ",\"type\":";
        appendString(out, t ? t->typeName() : std::string_view());
        out += ",\"method\":";
        appendString(out, bindings[i].method);
        out += '}';
      }
      out += ']';
      return;
    }
  }
  out += "null";
}

// Keys can differ where the JSON does not: 1.00001 and 1.00002 have different float bytes, but
// both print as 1.
void appendFieldKey(std::string& out, const FieldInfo& f, Component& c) {
  void* a = f.address(c);
  switch (f.kind) {
    case FieldKind::Bool: appendBytes(out, *static_cast<bool*>(a)); return;
    case FieldKind::Int: appendBytes(out, *static_cast<int*>(a)); return;
    case FieldKind::Float: appendBytes(out, *static_cast<float*>(a)); return;
    // The text goes in unquoted and unescaped, which saves the scan for special characters.
    case FieldKind::String: out += *static_cast<std::string*>(a); return;
    case FieldKind::Vec2: appendBytes(out, *static_cast<Vec2*>(a)); return;
    case FieldKind::Vec3: appendBytes(out, *static_cast<Vec3*>(a)); return;
    case FieldKind::Vec4: appendBytes(out, *static_cast<Vec4*>(a)); return;
    case FieldKind::Color: appendBytes(out, *static_cast<Color*>(a)); return;
    // The number is used even where appendField would write a name.
    case FieldKind::Enum: appendBytes(out, f.getEnum(a)); return;
    case FieldKind::IntList: {
      const auto& list = *static_cast<std::vector<int>*>(a);
      // Vector elements are contiguous, so the whole list goes in with one append. An empty list
      // adds nothing.
      out.append(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(int));
      return;
    }
    case FieldKind::FloatList: {
      const auto& list = *static_cast<std::vector<float>*>(a);
      out.append(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(float));
      return;
    }
    case FieldKind::Vec3List: {
      const auto& list = *static_cast<std::vector<Vec3>*>(a);
      out.append(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(Vec3));
      return;
    }
    default:
      // References (written as paths, which follow renames and moves), string lists and bindings: the
      // text itself.
      appendField(out, f, c);
      return;
  }
}

}  // namespace dw::control_json
