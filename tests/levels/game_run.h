#pragma once
// Runs the real game headless (the built dogwork program) with an input script against the real
// templates, and reads back what a player's run leaves behind: the analytics log, the progress store
// and the scene dump.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/dogwork_program.h"

namespace dw::testing {

/// One headless run of the game in its own data folder.
class GameRun {
 public:
  explicit GameRun(const std::string& name) {
    dir_ = std::filesystem::temp_directory_path() / ("dogwork-level-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~GameRun() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  /// Path of the dogwork program under test.
  static std::string binary() { return dogworkProgram(); }

  /// Writes the script (one JSON object a line) and runs `dogwork run --headless` with extra flags.
  /// Returns the exit code.
  int run(const std::vector<std::string>& scriptLines, const std::string& flags) {
    std::ofstream(dir_ / "script.jsonl") << join(scriptLines, "\n") << "\n";
    const std::string cmd = binary() + " run --headless --dt " + dt_ + " --seed 7 --data-dir '" + dir_.string() +
                            "' --script '" + (dir_ / "script.jsonl").string() + "' --dump-scene '" +
                            (dir_ / "dump.json").string() + "' " + flags + " > '" + (dir_ / "out.txt").string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// Runs another mode of the program (e.g. "prefs") on this data folder; returns its output.
  std::string command(const std::string& mode) const {
    const std::string out = (dir_ / "cmd.txt").string();
    const std::string cmd = binary() + " " + mode + " --data-dir '" + dir_.string() + "' > '" + out + "' 2>&1";
    if (std::system(cmd.c_str()) != 0) return "";
    return read(out);
  }

  /// Runs `dogwork shot` with the script and flags, writing `png`; returns the exit code (the
  /// program's output is in output()).
  int shot(const std::vector<std::string>& scriptLines, const std::string& flags, const std::filesystem::path& png) {
    std::ofstream(dir_ / "script.jsonl") << join(scriptLines, "\n") << "\n";
    const std::string cmd = binary() + " shot --data-dir '" + dir_.string() + "' --script '" +
                            (dir_ / "script.jsonl").string() + "' --out '" + png.string() + "' " + flags + " > '" +
                            (dir_ / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// Seconds of game time per frame of the next runs (default 1/30).
  void setFrameTime(double dt) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", dt);
    dt_ = text;
  }
  /// The debug log the last runs wrote (dogwork.log in the data folder).
  std::string debugLog() const { return read(dir_ / "dogwork.log"); }

  /// What the program printed.
  std::string output() const { return read(dir_ / "out.txt"); }
  /// The progress store as key -> value.
  std::map<std::string, int> prefs() const {
    std::map<std::string, int> out;
    std::istringstream in(command("prefs"));
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) out[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
    }
    return out;
  }
  /// Analytics events in order, each as "kind:status:name" (status empty for design events).
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& e : eventObjects()) {
      out.push_back(e.value("kind", "") + ":" + (e.contains("status") ? e["status"].get<std::string>() : "") + ":" +
                    e.value("name", ""));
    }
    return out;
  }
  /// Analytics events as JSON objects.
  std::vector<nlohmann::json> eventObjects() const {
    std::vector<nlohmann::json> out;
    std::istringstream in(read(dir_ / "analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded()) out.push_back(j);
    }
    return out;
  }
  /// The scene dump written at the end of the last run.
  nlohmann::json dump() const { return nlohmann::json::parse(read(dir_ / "dump.json"), nullptr, false); }
  /// The dumped object whose path ends with `suffix` ("/winnerPanel"), or null.
  nlohmann::json object(const std::string& suffix) const {
    const auto d = dump();
    if (!d.is_object()) return nullptr;
    for (const auto& o : d["objects"]) {
      const std::string p = o["path"];
      if (p == suffix || (p.size() > suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                          p[p.size() - suffix.size() - 1] == '/')) {
        return o;
      }
    }
    return nullptr;
  }
  /// True when the dumped object is active in the hierarchy.
  bool active(const std::string& suffix) const {
    const auto o = object(suffix);
    return o.is_object() && o.value("activeInHierarchy", false);
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::string join(const std::vector<std::string>& lines, const char* sep) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : sep) + l;
    return s;
  }
  std::filesystem::path dir_;
  std::string dt_ = "0.0333333";
};

}  // namespace dw::testing
