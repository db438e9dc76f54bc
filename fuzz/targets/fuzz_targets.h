#pragma once
// The fuzz targets: every reader of bytes that come from outside the program. Each is a function of
// one input; the same functions run under libFuzzer (fuzz/libfuzzer_main.cpp, scripts/fuzz) and under
// the seeded mutation driver of the unit tests (fuzz/targets/mutation_driver.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dw::fuzz {

/// One fuzz target.
struct Target {
  /// Short name: the folder of its corpus under fuzz/corpus and the suffix of its program (fuzz_NAME).
  const char* name;
  /// Reads one input; must neither crash, hang, leak nor throw.
  void (*run)(const std::uint8_t* data, std::size_t size);
  /// Folders or files under the source tree whose files seed the corpus as well.
  std::vector<std::string> seeds;
};

/// Every target.
const std::vector<Target>& targets();

/// The target of that name, or nullptr.
const Target* findTarget(const std::string& name);

/// Releases what the targets keep between inputs (a runtime, the temporary folder); they set up again on use.
void releaseTargets();

}  // namespace dw::fuzz
