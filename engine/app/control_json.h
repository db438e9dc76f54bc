#pragma once
// Direct JSON text for the control protocol's state lines: values appended to a reused string, with
// numbers in four decimals as the scene dump writes them, so a line is built without a document tree.
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace dw {

class Component;
class GameObject;
struct FieldInfo;

namespace control_json {

/// Appends `s` as a JSON string.
void appendString(std::string& out, std::string_view s);
/// Appends the path of `object` ("A/B/C") as a JSON string, or null for none.
void appendPath(std::string& out, const GameObject* object);
/// Appends a whole number.
void appendInt(std::string& out, long long n);
/// Appends a number with four decimals (trailing zeros dropped); null for what is not finite.
void appendNumber(std::string& out, double v);
/// Appends `n` numbers as a JSON array.
void appendNumbers(std::string& out, const float* v, int n);
/// Appends the value of one reflected field of `c`, as the scene dump writes it.
void appendField(std::string& out, const FieldInfo& field, Component& c);
/// Appends the bytes that tell one value of a field from another (not JSON): two fields hold the
/// same value exactly when their keys are equal.
void appendFieldKey(std::string& out, const FieldInfo& field, Component& c);

}  // namespace control_json
}  // namespace dw
