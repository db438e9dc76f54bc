// Every fuzz target over its corpus (the regression cases libFuzzer found included) and a few
// thousand seeded mutations of it: no crash, no exception, no sanitizer report, no input that hangs.
#include <gtest/gtest.h>

#include <chrono>

#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/mutation_driver.h"
#include "tests/reliability/reliability_support.h"

namespace dw::fuzz {
namespace {

class FuzzTargets : public ::testing::TestWithParam<std::string> {
 protected:
  void TearDown() override { releaseTargets(); }
};

// One input: it must return, and in far less than the hang limit.
void runOne(const Target& target, const std::string& input, const std::string& what) {
  const auto begin = std::chrono::steady_clock::now();
  try {
    target.run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << " threw: " << e.what();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_LT(seconds, 10.0) << what << " hangs";
}

TEST_P(FuzzTargets, CorpusAndSeededMutationsRunClean) {
  const Target* target = findTarget(GetParam());
  ASSERT_NE(target, nullptr);
  const std::vector<std::string> corpus = loadCorpus(*target, DOGWORK_SOURCE_DIR);
  for (std::size_t i = 0; i < corpus.size(); ++i) runOne(*target, corpus[i], "corpus entry " + std::to_string(i));
  // The template target plays every input for a few frames in a whole game runtime and the store
  // target writes a file per input: fewer of those.
  const int fallback = GetParam() == "template" ? 1000 : GetParam() == "progress_store" ? 400
                       : GetParam() == "animation"                       ? 2000
                                                                         : 4000;
  const int mutations = static_cast<int>(reliability::knob("DOGWORK_FUZZ_MUTATIONS", fallback));
  Mutator mutator(0xF022 + std::hash<std::string>{}(GetParam()));
  for (int i = 0; i < mutations && !HasFailure(); ++i) {
    runOne(*target, mutator.mutate(corpus), "mutation " + std::to_string(i));
  }
  std::printf("[ fuzz     ] %s: %zu corpus entries, %d mutations\n", target->name, corpus.size(), mutations);
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzTargets, ::testing::Values("template", "input_script", "animation", "analytics_log", "progress_store",
                                                                 "recording", "control_line"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace dw::fuzz
