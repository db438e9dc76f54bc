#pragma once
// A small, seeded, deterministic fuzz driver for any compiler: every target runs over its corpus and
// then over mutations of it (byte flips, cuts, repeats, splices and JSON tokens), the same inputs for
// the same seed. libFuzzer finds more; this keeps what it found from coming back, in every test run.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"

namespace dw::fuzz {

/// The corpus of a target: fuzz/corpus/NAME and its seed folders under `sourceRoot`, sorted by path.
inline std::vector<std::string> loadCorpus(const Target& target, const std::filesystem::path& sourceRoot) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  auto addFile = [&](const fs::path& p) {
    if (fs::is_regular_file(p)) files.push_back(p);
  };
  std::vector<fs::path> roots{sourceRoot / "fuzz" / "corpus" / target.name};
  for (const std::string& s : target.seeds) roots.push_back(sourceRoot / s);
  for (const fs::path& root : roots) {
    if (fs::is_regular_file(root)) addFile(root);
    if (!fs::is_directory(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) addFile(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> corpus;
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    corpus.push_back(ss.str());
  }
  if (corpus.empty()) corpus.push_back("");
  return corpus;
}

/// Seeded mutations of corpus entries.
class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : state_(seed) {}

  /// A mutation of one entry of `corpus` (sometimes spliced with another).
  std::string mutate(const std::vector<std::string>& corpus) {
    std::string out = corpus[below(corpus.size())];
    const int rounds = 1 + static_cast<int>(below(4));
    for (int r = 0; r < rounds; ++r) step(out, corpus);
    if (out.size() > kMaxSize) out.resize(kMaxSize);
    return out;
  }

 private:
  static constexpr std::size_t kMaxSize = 64 * 1024;

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

  void step(std::string& s, const std::vector<std::string>& corpus) {
    static const std::vector<std::string> tokens{
        "{", "}", "[", "]", "\"", ":", ",", "null", "true", "0", "-1", "1e999", "-1e999", "2147483648", "1e-320",
        "\"\"", "[]", "{}", "\"template\"", "\"children\"", "\"components\"", "\"type\"", "\"name\"", "\"overrides\"",
        "\"at\"", "\"tap\"", "\"drag\"", "\"states\"", "\"clips\"", "\\u0000", "\xff\xfe", "\n", "NaN"};
    const std::size_t at = below(s.size() + 1);
    switch (below(7)) {
      case 0:  // flip a byte
        if (!s.empty()) s[below(s.size())] ^= static_cast<char>(1u << below(8));
        break;
      case 1:  // cut a range
        if (!s.empty()) s.erase(at > 0 ? at - 1 : 0, 1 + below(std::min<std::size_t>(64, s.size())));
        break;
      case 2:  // repeat a range
        if (!s.empty() && s.size() < kMaxSize / 2) {
          const std::size_t from = below(s.size());
          s.insert(at, s.substr(from, 1 + below(std::min<std::size_t>(256, s.size() - from))));
        }
        break;
      case 3:  // a token
        s.insert(at, tokens[below(tokens.size())]);
        break;
      case 4: {  // splice with another entry
        const std::string& other = corpus[below(corpus.size())];
        s = s.substr(0, at) + other.substr(std::min(other.size(), below(other.size() + 1)));
        break;
      }
      case 5:  // random bytes
        for (std::size_t n = 1 + below(8); n > 0; --n) s.insert(s.begin() + static_cast<long>(below(s.size() + 1)), static_cast<char>(next()));
        break;
      default:  // cut the tail (a file written halfway)
        s.resize(at);
        break;
    }
  }

  std::uint64_t state_;
};

}  // namespace dw::fuzz
