// Input storms: seeded random taps, holds, drags, swipes and keys anywhere on the screen, on every
// level that exists, for minutes of run time (an hour in scripts/soak; while the storm has the pause
// menu open, by Escape or its button, game time waits). Nothing may crash or trip a sanitizer, and
// at the end no object of the world (UI aside) may sit at a NaN or infinite
// position or beyond 1,000 units.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>

#include "tests/reliability/reliability_support.h"

namespace dw::reliability {
namespace {

constexpr double kFarthest = 1000.0;

struct StormResult {
  int level = 0;
  std::string failure;  // empty when the storm passed
};

std::string checkDump(const nlohmann::json& dump) {
  if (!dump.is_object() || !dump.contains("objects")) return "no scene dump";
  for (const auto& o : dump["objects"]) {
    // UI elements live in screen pixels: their positions say nothing about the world.
    bool onScreen = false;
    for (const auto& c : o["components"]) onScreen = onScreen || c.value("type", "") == "RectTransform";
    if (onScreen) continue;
    const auto& p = o["position"];
    for (int i = 0; i < 3; ++i) {
      if (!p.is_array() || p.size() != 3 || !p[i].is_number())
        return "object " + o.value("path", "?") + " has a position that is not a number: " + p.dump();
      const double v = p[i].get<double>();
      if (!std::isfinite(v) || std::abs(v) > kFarthest)
        return "object " + o.value("path", "?") + " is at " + p.dump() + ", beyond " + std::to_string(kFarthest);
    }
  }
  return "";
}

StormResult storm(int level, std::uint64_t seed, double seconds) {
  StormResult r{level, ""};
  TempDir dir("storm-" + std::to_string(level));
  const std::vector<std::string> args{"run", "--headless", "--data-dir", dir.path().string(), "--monkey", std::to_string(seed),
                                      "--level", std::to_string(level), "--seconds", std::to_string(seconds),
                                      "--dt", "0.0333333", "--dump-scene", (dir / "dump.json").string()};
  std::string output;
  const int code = runProgram(args, dir / "out.txt", &output);
  std::string tail = output.size() > 4000 ? output.substr(output.size() - 4000) : output;
  if (code != 0) return {level, "exit " + std::to_string(code) + ":\n" + tail};
  for (const char* report : {"runtime error:", "AddressSanitizer", "LeakSanitizer", "terminate called"}) {
    if (output.find(report) != std::string::npos) return {level, std::string("a report: ") + report + "\n" + tail};
  }
  r.failure = checkDump(nlohmann::json::parse(readText(dir / "dump.json"), nullptr, false));
  return r;
}

TEST(InputStorms, EveryLevelSurvivesMinutesOfRandomInput) {
  const double seconds = knob("DOGWORK_STORM_SECONDS", 120);
  const std::vector<int> levels = levelNumbers();
  ASSERT_FALSE(levels.empty());
  std::vector<StormResult> results;
  std::mutex lock;
  std::atomic<std::size_t> next{0};
  const unsigned lanes = std::max(2u, std::min<unsigned>(8, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < lanes; ++i) {
    threads.emplace_back([&] {
      for (std::size_t k; (k = next++) < levels.size();) {
        StormResult r = storm(levels[k], 1000 + static_cast<std::uint64_t>(levels[k]), seconds);
        std::lock_guard guard(lock);
        results.push_back(std::move(r));
      }
    });
  }
  for (auto& t : threads) t.join();
  for (const StormResult& r : results) EXPECT_EQ(r.failure, "") << "level " << r.level << " (monkey " << 1000 + r.level << ")";
  std::printf("[ storms   ] %zu levels, %.0f s of run time each\n", levels.size(), seconds);
}

}  // namespace
}  // namespace dw::reliability
