// Loading and validating templates: the error of each kind, the cache and the whole-folder check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/template_library.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/scene/template_test_types.h"

namespace dw {
namespace {

class TemplateLoadTest : public ::testing::Test {
 protected:
  // Registration touches the global registry and returns early once TplMover is there, so running
  // it before each test is harmless. The library is a member and gtest builds a new fixture per
  // test, so no cached template or validator carries over from one test to the next.
  void SetUp() override {
    test::registerTemplateTestTypes();
    library.setAssetsRoot(test::templateFixtures());
  }
  TemplateLibrary library;
};

// Each case loads one broken fixture and compares the whole error list, so a missing, extra or
// reordered message fails. All cases share one library, so later ones run with whatever the
// earlier ones left in its cache.
TEST_F(TemplateLoadTest, EachProblemIsReportedWithFileAndPointer) {
  struct Case {
    std::string path;
    std::vector<std::string> errors;
  };
  // An entry reads as file relative to the assets root, JSON pointer, then message. For nested
  // templates the cause stays with the file that holds it: loading CycleA reaches CycleB, whose
  // child names CycleA again, so CycleB gets the cycle message with the full chain and CycleA only
  // learns that its nested template has errors. The outer file's own message comes first.
  const std::vector<Case> cases = {
      {"errors/UnknownType", {"errors/UnknownType.json: /components/0/type: unknown component type 'NoSuchType'"}},
      {"errors/UnknownField", {"errors/UnknownField.json: /components/0/sped: unknown field 'sped' of TplMover"}},
      {"errors/WrongValue",
       {"errors/WrongValue.json: /active: expected bool, got string 'yes'",
        "errors/WrongValue.json: /components/0/count: expected integer, got number 1.5",
        "errors/WrongValue.json: /components/0/offset: expected 3-vector, got array of 2",
        "errors/WrongValue.json: /components/0/speed: expected number, got string 'fast'",
        "errors/WrongValue.json: /components/0/tint: expected colour, got string 'red'"}},
      {"errors/UnknownEnum", {"errors/UnknownEnum.json: /components/0/mode: unknown value 'Fly' of mode (Walk, Run)"}},
      {"errors/Dangling",
       {"errors/Dangling.json: /components/0/buddy: object 'A' has no TplBase component",
        "errors/Dangling.json: /components/0/target: no object at path 'A/B'",
        "errors/Dangling.json: /components/0/waypoints/1: no object or component with id 'ghost'"}},
      {"errors/UnknownMethod",
       {"errors/UnknownMethod.json: /components/0/onDone/0/method: no component on '.' has method 'Fly'",
        "errors/UnknownMethod.json: /components/0/onDone/1/method: TplMover has no method 'Run'"}},
      {"errors/CycleA",
       {"errors/CycleA.json: /children/0/template: nested template 'errors/CycleB' has errors",
        "errors/CycleB.json: /children/0/template: nested template cycle: errors/CycleA -> errors/CycleB -> errors/CycleA"}},
      {"errors/MissingNested",
       {"errors/MissingNested.json: /children/0/template: template 'errors/Nothing' not found",
        "errors/MissingNested.json: /components/0/spawn: template 'errors/Nowhere' not found"}},
      {"errors/Nothing", {"errors/Nothing.json: /: file not found"}},
      {"../outside", {"../outside.json: /: file not found"}},
      {"errors/Malformed",
       {"errors/Malformed.json: /: malformed JSON at line 3, column 10: syntax error while parsing value - "
        "unexpected '}'; expected '[', '{', or a literal"}},
      {"errors/BadOverride",
       {"errors/BadOverride.json: /children/0/overrides/0/path: no object at path 'Ear' in template 'actors/Dog'",
        "errors/BadOverride.json: /children/0/overrides/1/components/0/type: no component 'TplMover' on 'Head' in "
        "template 'actors/Dog'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> errors;
    EXPECT_EQ(library.load(c.path, errors), nullptr);
    EXPECT_EQ(errors, c.errors);
    // The list must also be available by path afterwards, without passing a vector to load().
    EXPECT_EQ(library.errors(c.path), c.errors);
  }
}

TEST_F(TemplateLoadTest, GoodTemplatesLoadWithoutProblems) {
  for (const char* path : {"actors/Dog", "Level/Nest", "Level/Probes"}) {
    std::vector<std::string> errors;
    EXPECT_NE(library.load(path, errors), nullptr) << path;
    EXPECT_TRUE(errors.empty()) << path << ": " << (errors.empty() ? "" : errors.front());
  }
}

// Comparing the returned pointers tells a shared copy from a fresh parse of the same file.
TEST_F(TemplateLoadTest, CacheKeepsOneParsedCopyUntilCleared) {
  auto first = library.load("actors/Dog");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(library.load("actors/Dog"), first);
  // A nested use shares the cached copy too.
  auto level = library.load("Level/Nest");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(library.load("actors/Dog"), first);
  library.clear();
  auto again = library.load("actors/Dog");
  // The first result is still held and read after clear(), so a loaded template has to outlive its
  // cache entry. While it lives, the new copy cannot sit at the same address, which makes this
  // comparison meaningful.
  EXPECT_NE(again, first);
  EXPECT_EQ(again->objects().size(), first->objects().size());
}

TEST_F(TemplateLoadTest, ValidateAllChecksEveryFileAndHandsOtherKindsToTheirValidators) {
  // Replaces the root chosen in SetUp, because validateAll() covers the whole folder and the main
  // fixtures are full of deliberate errors.
  library.setAssetsRoot(test::templateFixtures("check"));
  std::vector<std::string> dialogFiles;
  // The validators capture local vectors by reference while the library is a fixture member that
  // outlives them, so validateAll() must not be called once the test body has ended. The returned
  // strings enter the report as they are, which is why the lambda puts the file name in front
  // itself.
  library.registerKindValidator("dialog", [&](const std::string& file, const std::string&) {
    dialogFiles.push_back(file);
    return std::vector<std::string>{file + ": /lines: no lines"};
  });
  // The order is part of the check: sub/Broken is reported right after Good, the template that
  // nests it, and ahead of Odd. The file animations/Walk.json yields no entry while no validator
  // is registered for its folder.
  EXPECT_EQ(library.validateAll(),
            (std::vector<std::string>{
                "Dialog.json: /lines: no lines",
                "Good.json: /children/0/template: nested template 'sub/Broken' has errors",
                "sub/Broken.json: /components/0/type: unknown component type 'NoSuchType'",
                "Odd.json: /kind: unknown asset kind 'shader'",
            }));
  EXPECT_EQ(dialogFiles, std::vector<std::string>{"Dialog.json"});

  std::vector<std::string> animationFiles;
  library.registerFolderValidator("animations", [&](const std::string& file, const std::string& text) {
    animationFiles.push_back(file);
    EXPECT_NE(text.find("states"), std::string::npos);
    return std::vector<std::string>{};
  });
  library.validateAll();
  EXPECT_EQ(animationFiles, std::vector<std::string>{"animations/Walk.json"});
}

// Uses its own library and a temporary folder instead of the fixture, so it has to register the
// component types itself.
TEST(TemplateCatalogue, AStringThatNamesAnEntryMustBeOneReadOnceUntilCleared) {
  test::registerTemplateTestTypes();
  testing::TempFolder assets;
  // The second component leaves the field out, so loading this file with the catalogue in place
  // also shows that an unset name is accepted.
  testing::writeFile(assets / "Tuned.json", R"({"components": [{"type": "TplTune", "tune": "hum"}, {"type": "TplTune"}]})");
  // The misspelt name sits in an override, not in a component of its own, so the expected pointer
  // has to lead through /children/0/overrides/0.
  testing::writeFile(assets / "Wrong.json", R"({"children": [{"template": "Tuned", "overrides": [
      {"path": ".", "components": [{"type": "TplTune", "tune": "humm"}]}]}]})");
  TemplateLibrary library;
  library.setAssetsRoot(assets.path());
  // Without the catalogue nothing is checked.
  EXPECT_NE(library.load("Wrong"), nullptr);

  int reads = 0;
  // The callback returns this variable by reference capture, so the test can change later what the
  // catalogue delivers; an empty optional stands for one that cannot be read.
  std::optional<std::vector<std::string>> tunes = std::vector<std::string>{"hum", "buzz"};
  library.registerCatalogue("tunes", "tunes.json", [&](TemplateLibrary&) {
    ++reads;
    return tunes;
  });
  // Wrong was loaded and cached before the catalogue existed. Without this call the next load
  // could return that unchecked copy.
  library.clear();
  std::vector<std::string> errors;
  EXPECT_NE(library.load("Tuned", errors), nullptr);
  EXPECT_EQ(library.load("Wrong", errors), nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{
                        "Wrong.json: /children/0/overrides/0/components/0/tune: 'humm' is not one of the tunes of tunes.json"});
  // Two files with names to check were loaded, yet the callback ran once, so the entries are kept
  // between loads.
  EXPECT_EQ(reads, 1);

  // A catalogue that cannot be read checks nothing; clear() reads it again.
  tunes.reset();
  library.clear();
  EXPECT_NE(library.load("Wrong"), nullptr);
  EXPECT_EQ(reads, 2);
}

}  // namespace
}  // namespace dw
