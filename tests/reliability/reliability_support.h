#pragma once
// Helpers of the reliability suites: the program under test, the levels that exist, child processes
// that can be killed, seeded numbers and knobs read from the environment (scripts/soak turns them up).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/dogwork_program.h"
#include "tests/text_pattern.h"

// Built with AddressSanitizer: g++ says so with __SANITIZE_ADDRESS__, clang++ through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define DOGWORK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DOGWORK_ASAN 1
#endif
#endif
#ifndef DOGWORK_ASAN
#define DOGWORK_ASAN 0
#endif

namespace dw::reliability {

namespace fs = std::filesystem;

/// Path of the dogwork program under test.
inline std::string binary() { return dw::testing::dogworkProgram(); }

/// The source tree's assets folder.
inline fs::path assetsDir() { return fs::path(DOGWORK_SOURCE_DIR) / "assets"; }

/// Every level template number under assets/Level (LevelN.json), ascending: levels come and go.
inline std::vector<int> levelNumbers() {
  std::vector<int> out;
  for (const auto& entry : fs::directory_iterator(assetsDir() / "Level")) {
    const auto m = dw::testing::wholeMatch(entry.path().filename().string(), "Level([0-9]+)\\.json");
    if (m) out.push_back(std::stoi((*m)[1]));
  }
  std::sort(out.begin(), out.end());
  return out;
}

/// A number from the environment, else `fallback`.
inline double knob(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtod(v, nullptr) : fallback;
}

/// SplitMix64: seeded numbers that are the same on every platform.
class Seeded {
 public:
  explicit Seeded(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform(double low, double high) {
    return low + (high - low) * static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

/// A fresh, empty folder under the temporary folder, removed again at the end.
class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : path_(fs::temp_directory_path() / ("dogwork-rel-" + name + "-" + std::to_string(::getpid()))) {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have made parts read-only; give them back before removing.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& part) const { return path_ / part; }

 private:
  fs::path path_;
};

/// Whole text of a file ("" when missing).
inline std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// The lines of a text (a last line without a newline included).
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

/// How a child process ended.
struct Ended {
  bool killed = false;  // by us, with SIGKILL
  int exitCode = -1;    // when it exited by itself
  int signal = 0;       // when a signal other than ours ended it
};

/// The program run as a child with its output in a file; it can be killed at any moment.
class Child {
 public:
  /// Starts `binary()` with `args`; stdout and stderr go to `outputFile`.
  Child(const std::vector<std::string>& args, const fs::path& outputFile) {
    std::vector<std::string> all{binary()};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::close(out);
      }
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  /// Waits up to `limit` for the child to end by itself; SIGKILLs it when it has not.
  Ended waitOrKill(std::chrono::duration<double> limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) return describe(status, false);
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    return describe(status, true);
  }
  /// Waits for the child to end by itself.
  Ended wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return describe(status, false);
  }

 private:
  Ended describe(int status, bool sentKill) {
    reaped_ = true;
    Ended e;
    if (WIFEXITED(status)) e.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
      if (sentKill && WTERMSIG(status) == SIGKILL) {
        e.killed = true;
      } else {
        e.signal = WTERMSIG(status);
      }
    }
    return e;
  }
  pid_t pid_ = -1;
  bool reaped_ = false;
};

/// Runs the program to its end; returns its exit code (-signal when a signal ended it) and output.
inline int runProgram(const std::vector<std::string>& args, const fs::path& outputFile, std::string* output = nullptr) {
  Child child(args, outputFile);
  const Ended e = child.wait();
  if (output) *output = readText(outputFile);
  return e.signal ? -e.signal : e.exitCode;
}

/// `dogwork prefs` of a data folder as key -> value; none when it fails.
inline std::optional<std::map<std::string, std::string>> prefs(const fs::path& dataDir, const fs::path& outputFile) {
  std::string text;
  if (runProgram({"prefs", "--data-dir", dataDir.string()}, outputFile, &text) != 0) return std::nullopt;
  std::map<std::string, std::string> out;
  for (const std::string& line : splitLines(text)) {
    if (line.rfind("[", 0) == 0) continue;  // a log line on stderr
    const auto eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

}  // namespace dw::reliability
