/*
 * Checks how the text of an input script becomes a list of timed actions, and how bad text is
 * refused. InputScript::parse takes the text and a name for it; the actions come back sorted by
 * time, each with its kind, target and line number. A faulty line throws InputScriptError, which
 * carries the line, the reason, and a full message that starts with the given name. The last test
 * covers timeReached, the tolerant comparison for times that were summed from float steps.
 */
#include "engine/input/input_script.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(InputScriptTest, ParsesEveryActionAndTargetForm) {
  const auto script = InputScript::parse(
      "# a comment\n"
      "\n"
      "   \t\n"
      "{\"at\": 0.5, \"tap\": [10, 20]}\n"
      "{\"at\": 1, \"press\": \"Canvas/PlayButton\"}\n"
      "{\"at\": 1.1, \"move\": {\"object\": \"Dog\", \"offset\": [5, -3]}}\n"
      "{\"at\": 1.5, \"release\": {\"object\": \"Dog\"}}\n"
      "{\"at\": 2, \"drag\": {\"from\": [0, 0], \"to\": \"Ball\", \"seconds\": 0.5}}\r\n"
      "  # indented comment\n"
      "{\"at\": 3, \"key\": \"P\"}",
      "s.jsonl");
  const auto& a = script.actions();
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0].kind, ScriptAction::Kind::Tap);
  EXPECT_EQ(a[0].line, 4);
  EXPECT_DOUBLE_EQ(a[0].at, 0.5);
  EXPECT_EQ(a[0].target.kind, ScriptTarget::Kind::Pixel);
  EXPECT_EQ(a[0].target.pixel, Vec2(10, 20));
  EXPECT_EQ(a[1].kind, ScriptAction::Kind::Press);
  EXPECT_EQ(a[1].target.kind, ScriptTarget::Kind::Object);
  EXPECT_EQ(a[1].target.object, "Canvas/PlayButton");
  EXPECT_EQ(a[2].kind, ScriptAction::Kind::Move);
  EXPECT_EQ(a[2].target.object, "Dog");
  EXPECT_EQ(a[2].target.offset, Vec2(5, -3));
  EXPECT_EQ(a[3].kind, ScriptAction::Kind::Release);
  // An object target without an offset gets a zero one.
  EXPECT_EQ(a[3].target.offset, Vec2(0));
  EXPECT_EQ(a[4].kind, ScriptAction::Kind::Drag);
  // A drag keeps its start in `target`, like the other actions, and its end in `to`.
  EXPECT_EQ(a[4].target.pixel, Vec2(0, 0));
  EXPECT_EQ(a[4].to.object, "Ball");
  EXPECT_DOUBLE_EQ(a[4].seconds, 0.5);
  EXPECT_EQ(a[5].kind, ScriptAction::Kind::Key);
  EXPECT_EQ(a[5].key, "P");
  EXPECT_EQ(a[5].line, 10);
}

TEST(InputScriptTest, ActionsRunInTimeOrderAndEqualTimesKeepTheirLines) {
  const auto script = InputScript::parse(
      "{\"at\": 2, \"key\": \"B\"}\n"
      "{\"at\": 1, \"key\": \"A\"}\n"
      "{\"at\": 2, \"key\": \"C\"}\n",
      "s");
  std::string order;
  for (const auto& a : script.actions()) order += a.key;
  // A at 1 s moves ahead of B and C, which share 2 s and stay in the order of their lines, so the
  // sort has to be stable.
  EXPECT_EQ(order, "ABC");
}

TEST(InputScriptTest, EmptyScriptHasNoActions) {
  EXPECT_TRUE(InputScript::parse("", "s").actions().empty());
  EXPECT_TRUE(InputScript::parse("# only a comment\n\n", "s").actions().empty());
}

TEST(InputScriptTest, ErrorsNameTheLineAndWhatIsWrong) {
  struct Case {
    std::string line;
    std::string expected;  // part of the message
  };
  // Each line has one thing wrong, so the reason can come from that fault alone. The number checks
  // are strict about type: neither "1" nor true passes for a time.
  const std::vector<Case> cases = {
      {"{\"at\": 1, \"tap\": [1, 2]", "not valid JSON"},
      {"[1, 2]", "must be a JSON object"},
      {"{\"tap\": [1, 2]}", "missing \"at\""},
      {"{\"at\": \"1\", \"tap\": [1, 2]}", "\"at\" must be a number"},
      {"{\"at\": true, \"tap\": [1, 2]}", "\"at\" must be a number"},
      {"{\"at\": -1, \"tap\": [1, 2]}", "must not be negative"},
      {"{\"at\": 1}", "no action"},
      {"{\"at\": 1, \"tap\": [1, 2], \"key\": \"P\"}", "one action per line"},
      {"{\"at\": 1, \"click\": [1, 2]}", "unknown key \"click\""},
      {"{\"at\": 1, \"tap\": [1]}", "[x, y] with two numbers"},
      {"{\"at\": 1, \"tap\": [1, \"2\"]}", "[x, y] with two numbers"},
      {"{\"at\": 1, \"tap\": 5}", "must be [x, y], an object name"},
      {"{\"at\": 1, \"tap\": \"\"}", "empty string"},
      {"{\"at\": 1, \"tap\": {\"offset\": [1, 2]}}", "needs \"object\""},
      {"{\"at\": 1, \"tap\": {\"object\": \"A\", \"offset\": 3}}", "offset must be [x, y]"},
      {"{\"at\": 1, \"tap\": {\"object\": \"A\", \"ofset\": [1, 2]}}", "unknown key \"ofset\""},
      {"{\"at\": 1, \"drag\": [1, 2]}", "\"drag\" must be {"},
      {"{\"at\": 1, \"drag\": {\"from\": [0, 0], \"seconds\": 1}}", "missing \"to\""},
      {"{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": [1, 1]}}", "missing \"seconds\""},
      {"{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": [1, 1], \"seconds\": -1}}", "seconds must be a number >= 0"},
      {"{\"at\": 1, \"drag\": {\"from\": 3, \"to\": [1, 1], \"seconds\": 1}}", "\"drag\" from"},
      {"{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": [1, 1], \"seconds\": 1, \"ease\": 1}}", "unknown key \"ease\""},
      {"{\"at\": 1, \"key\": 5}", "\"key\" must be a key name"},
      {"{\"at\": 1, \"key\": \"\"}", "\"key\" must be a key name"},
      {"{\"at\": 1, \"background\": 1}", "\"background\" must be true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The bad line comes third, after a comment and a good line.
    const std::string text = "# header\n{\"at\": 0, \"key\": \"A\"}\n" + c.line + "\n{\"at\": 9, \"key\": \"B\"}\n";
    try {
      InputScript::parse(text, "play.jsonl");
      // Reached only when parse() accepted the bad line.
      ADD_FAILURE() << "no error";
    } catch (const InputScriptError& e) {
      // The comment in front counts as a line, and the good line after the bad one does not shift
      // the number.
      EXPECT_EQ(e.line(), 3);
      EXPECT_NE(e.reason().find(c.expected), std::string::npos) << e.reason();
      // rfind with position 0 can match only at the very start, so this tests the prefix. reason()
      // is checked apart from it, for the words alone.
      EXPECT_EQ(std::string(e.what()).rfind("play.jsonl:3: ", 0), 0u) << e.what();
    }
  }
}

TEST(InputScriptTest, TimeReachedAbsorbsFloatSumsButNotAFrame) {
  // 50 frames of 0.02 s summed as floats land a hair below 1.0.
  double t = 0;
  // 0.02f is slightly less than 0.02, and adding it 50 times carries that shortfall into the sum.
  for (int i = 0; i < 50; ++i) t += 0.02f;
  EXPECT_LT(t, 1.0);
  EXPECT_TRUE(timeReached(t, 1.0));
  // 1/240 s is a quarter of a frame at 60 frames a second. Being that early must not count as
  // reached, or an action could run a frame too soon.
  EXPECT_FALSE(timeReached(1.0 - 1.0 / 240, 1.0));
  EXPECT_TRUE(timeReached(0.0, 0.0));
}

}  // namespace
}  // namespace dw
