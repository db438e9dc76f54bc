// Templates: parsing and validating a 500-object template, and instantiating the cached copy.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/scene/reflect.h"
#include "engine/scene/scene.h"
#include "engine/scene/template_instantiate.h"
#include "engine/scene/template_library.h"

namespace dw {
namespace {

// Builds a large template as JSON on disk and times two stages of its use: loading it from the
// file, and copying the loaded template into a scene. Both benchmarks get the folder from
// writeBenchTemplate; whichever runs first registers BenchPart and writes the file, and later
// calls reuse it. The part's fields mix plain values with references to an object and to another
// part, so loading and copying have links to deal with as well as numbers.
class BenchPart : public Component {
 public:
  float speed = 0;
  int count = 0;
  Vec3 offset{0};
  Color tint;
  Ref<GameObject> target;
  Ref<BenchPart> next;
};

constexpr int kGroups = 50;
constexpr int kPerGroup = 9;  // 1 root + 50 groups + 450 parts = 501 objects

// A private folder for the generated template, removed when the program ends.
struct BenchFolder {
  std::filesystem::path dir;
  ~BenchFolder() {
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing a filesystem error out
    // of a destructor. An empty dir means no folder was ever chosen.
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

// Writes the template once into the private folder and returns that folder.
std::filesystem::path writeBenchTemplate() {
  static BenchFolder folder;
  std::filesystem::path& dir = folder.dir;
  // A path that is already set doubles as the mark that the type is registered and the file
  // written.
  if (!dir.empty()) return dir;
  if (!TypeRegistry::global().find("BenchPart")) {
    TypeRegistry::global()
        .add<BenchPart>("BenchPart")
        .field("speed", &BenchPart::speed)
        .field("count", &BenchPart::count)
        .field("offset", &BenchPart::offset)
        .field("tint", &BenchPart::tint)
        .field("target", &BenchPart::target)
        .field("next", &BenchPart::next);
  }
  nlohmann::json root = {{"name", "Big"}, {"children", nlohmann::json::array()}};
  for (int g = 0; g < kGroups; ++g) {
    nlohmann::json group = {{"name", "G" + std::to_string(g)}, {"id", "g" + std::to_string(g)},
                            {"position", {g, 0, 0}}, {"children", nlohmann::json::array()}};
    for (int p = 0; p < kPerGroup; ++p) {
      // The same part in the next group, wrapping at the end: group 3, part 4 points to G4/P4, and
      // group 49, part 4 to G0/P4.
      const std::string next = "G" + std::to_string((g + 1) % kGroups) + "/P" + std::to_string(p);
      group["children"].push_back({{"name", "P" + std::to_string(p)},
                                   {"position", {0, p, 0}},
                                   {"rotation", {0, p * 10, 0}},
                                   {"components",
                                    {{{"type", "BenchPart"}, {"speed", p * 0.5}, {"count", p}, {"offset", {1, 2, 3}},
                                      {"tint", "#336699"}, {"target", "#g" + std::to_string(g)}, {"next", next}}}}});
    }
    root["children"].push_back(group);
  }
  dir = std::filesystem::temp_directory_path() / ("dogwork-template-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // caller loads it.
  std::ofstream(dir / "Big.json") << root.dump(1);
  return dir;
}

void BM_TemplateParseAndValidate500(benchmark::State& state) {
  TemplateLibrary library;
  library.setAssetsRoot(writeBenchTemplate());
  for (auto _ : state) {
    // Emptied on each pass so that load parses the file again rather than handing back the cached
    // template.
    library.clear();
    auto t = library.load("Big");
    if (!t || t->objects().size() != 501) state.SkipWithError("template did not load");
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_TemplateParseAndValidate500)->Unit(benchmark::kMillisecond);

void BM_TemplateInstantiate500(benchmark::State& state) {
  TemplateLibrary library;
  library.setAssetsRoot(writeBenchTemplate());
  auto t = library.load("Big");
  if (!t) {
    state.SkipWithError("template did not load");
    return;
  }
  Scene scene;
  GameObject* parent = scene.createObject("LevelRoot");
  double now = 0;
  for (auto _ : state) {
    GameObject* copy = instantiate(*t, scene, parent);
    benchmark::DoNotOptimize(copy);
    // Removing the copy is left out of the timing, yet must happen on each pass, or the scene
    // would grow by 501 objects every time.
    state.PauseTiming();
    scene.destroyImmediate(copy);
    scene.flushDestroyed(now += 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TemplateInstantiate500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dw
