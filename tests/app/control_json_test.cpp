// The state line's direct JSON text: numbers, strings and paths, and every kind of reflected field
// written as the scene dump writes it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/app/control_json.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "tests/engine/scene/template_test_types.h"

namespace dw {
namespace {

using nlohmann::json;

TEST(ControlJson, NumbersHaveFourDecimalsAndStringsAreEscaped) {
  struct NumberCase {
    double value;
    const char* text;
  };
  // Values are rounded to four decimals and trailing zeros are dropped: 1.23456 gives 1.2346, and
  // 359.99999 gives 360. A small negative such as -0.00001 rounds to 0 and must lose its sign.
  // JSON has no NaN or infinity, so those become null.
  const NumberCase numbers[] = {
      {0.0, "0"},           {-0.00001, "0"},     {1.23456, "1.2346"}, {-2.5, "-2.5"},     {0.00005, "0.0001"},
      {359.99999, "360"},   {1080.0, "1080"},    {-0.1, "-0.1"},      {12.0304, "12.0304"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},        {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const NumberCase& n : numbers) {
    std::string out;
    control_json::appendNumber(out, n.value);
    EXPECT_EQ(out, n.text) << n.value;
  }
  // Beyond whole ten-thousandths in 64 bits: still a number of the same value.
  std::string big;
  // 3e20 is already above the largest 64-bit integer, about 1.8e19, before any scaling by 10,000.
  control_json::appendNumber(big, 3e20);
  EXPECT_DOUBLE_EQ(json::parse(big).get<double>(), 3e20);

  // Checked by parsing the text back, so any valid escape will do. The \x01 is a control
  // character, which JSON does not allow unescaped in a string.
  const std::string strings[] = {"plain", "say \"hi\"", "back\\slash", "two\nlines\tand tab", std::string("bell\x01", 5),
                                 ""};
  for (const std::string& s : strings) {
    std::string out;
    control_json::appendString(out, s);
    const json parsed = json::parse(out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << out;
    EXPECT_EQ(parsed.get<std::string>(), s);
  }
}

TEST(ControlJson, PathsAreWrittenFromTheRootAndEscaped) {
  Scene scene;
  GameObject* root = scene.createObject("Main");
  GameObject* odd = scene.createObject("the \"odd\" one", root);
  GameObject* leaf = scene.createObject("leaf", odd);
  std::string out;
  control_json::appendPath(out, leaf);
  out += ',';
  control_json::appendPath(out, nullptr);
  // The brackets turn the two written values into one array to parse. The quotes in the middle
  // object's name must survive, and a null object must read as null.
  EXPECT_EQ(json::parse("[" + out + "]"), json({leaf->path(), nullptr}));
}

TEST(ControlJson, EveryFieldKindReadsAsTheSceneDumpWritesIt) {
  test::registerTemplateTestTypes();
  Scene scene;
  GameObject* dog = scene.createObject("dog");
  GameObject* post = scene.createObject("post \"1\"");
  auto* buddy = post->addComponent<test::TplBase>();
  // The component was added by its C++ type, so its reflected type is set by hand; for the mover
  // below, the loop over typeInfo() depends on it.
  buddy->setType(TypeRegistry::global().find("TplBase"));
  auto* mover = dog->addComponent<test::TplMover>();
  mover->setType(TypeRegistry::global().find("TplMover"));
  mover->speed = 2.34567f;
  mover->count = -3;
  mover->flag = true;
  mover->label = "a \"quoted\"\nlabel";
  // Several values are edge cases: 1e-6 vanishes at four decimals, the size holds a NaN, and the
  // waypoints have an empty reference between two set ones.
  mover->offset = Vec3(1, -0.5f, 1e-6f);
  mover->size = Vec2(std::numeric_limits<float>::quiet_NaN(), 4);
  mover->tint = Color{0.1f, 0.2f, 0.3f, 1};
  mover->mode = test::TplMode::Run;
  mover->weights = {0.25f, 1};
  mover->target.reset(post);
  mover->waypoints = {Ref<GameObject>(post), Ref<GameObject>(), Ref<GameObject>(dog)};
  mover->buddy.reset(buddy);
  mover->buddies = {Ref<test::TplBase>(buddy)};
  mover->spawn.path = "actors/Dog";
  mover->onDone.bindings.push_back({Ref<Component>(buddy), "Ping"});
  // Goes through the registered fields rather than a fixed list, so a field added to the test type
  // is covered as well.
  for (const FieldInfo& f : mover->typeInfo()->fields) {
    std::string out;
    control_json::appendField(out, f, *mover);
    const json written = json::parse(out, nullptr, false);
    ASSERT_FALSE(written.is_discarded()) << f.name << ": " << out;
    // The dump is turned into text and parsed again so that both sides have taken the same route;
    // a NaN, for example, is written by nlohmann as null.
    EXPECT_EQ(written, json::parse(dumpField(f, *mover).dump())) << f.name << ": " << out;
  }
  // An enum value without a name is written as its number; an unset template reference as null.
  mover->mode = static_cast<test::TplMode>(7);
  mover->spawn.path.clear();
  std::string out;
  control_json::appendField(out, *mover->typeInfo()->field("mode"), *mover);
  out += ',';
  control_json::appendField(out, *mover->typeInfo()->field("spawn"), *mover);
  EXPECT_EQ(out, "7,null");
}

TEST(ControlJson, AFieldKeyChangesExactlyWhenTheValueDoes) {
  test::registerTemplateTestTypes();
  Scene scene;
  GameObject* dog = scene.createObject("dog");
  GameObject* post = scene.createObject("post");
  auto* mover = dog->addComponent<test::TplMover>();
  mover->setType(TypeRegistry::global().find("TplMover"));
  struct Change {
    const char* field;
    void (*apply)(test::TplMover&, GameObject& post);
  };
  // The changes add up on one component, so their order matters. The rename needs the target set
  // by the entry before it, and it comes before post joins the waypoints; otherwise the rename
  // would change the key of that field too.
  const Change changes[] = {
      {"speed", [](test::TplMover& m, GameObject&) { m.speed += 0.5f; }},
      {"count", [](test::TplMover& m, GameObject&) { ++m.count; }},
      {"flag", [](test::TplMover& m, GameObject&) { m.flag = !m.flag; }},
      {"label", [](test::TplMover& m, GameObject&) { m.label += "x"; }},
      {"offset", [](test::TplMover& m, GameObject&) { m.offset.z += 1; }},
      {"tint", [](test::TplMover& m, GameObject&) { m.tint.a = 0.5f; }},
      {"mode", [](test::TplMover& m, GameObject&) { m.mode = test::TplMode::Run; }},
      {"weights", [](test::TplMover& m, GameObject&) { m.weights.push_back(1); }},
      {"target", [](test::TplMover& m, GameObject& p) { m.target.reset(&p); }},
      // A reference reads as its target's path, so a rename is a change.
      {"target", [](test::TplMover&, GameObject& p) { p.setName("post2"); }},
      {"waypoints", [](test::TplMover& m, GameObject& p) { m.waypoints.emplace_back(&p); }},
      {"spawn", [](test::TplMover& m, GameObject&) { m.spawn.path = "actors/Cat"; }},
  };
  // Builds one key per field, in the order of the type's fields, so equal indexes refer to the
  // same field.
  auto keys = [&] {
    std::vector<std::string> out;
    for (const FieldInfo& f : mover->typeInfo()->fields) {
      out.emplace_back();
      control_json::appendFieldKey(out.back(), f, *mover);
    }
    return out;
  };
  for (const Change& change : changes) {
    const std::vector<std::string> before = keys();
    // Keys must be stable without a change, or the comparison after the change would prove
    // nothing.
    EXPECT_EQ(keys(), before) << "reading twice";
    change.apply(*mover, *post);
    const std::vector<std::string> after = keys();
    const auto& fields = mover->typeInfo()->fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Checks both directions at once: the changed field's key must differ, and every other
      // field's key must stay the same.
      EXPECT_EQ(after[i] != before[i], fields[i].name == change.field) << change.field << " changed; " << fields[i].name;
    }
  }
}

}  // namespace
}  // namespace dw
