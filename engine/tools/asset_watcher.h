#pragma once
// AssetWatcher: tells which files below the assets folder were saved since it was last asked. On Linux
// the kernel reports each finished write (inotify); elsewhere the files' times and sizes are compared,
// at most every half second, so a frame that asks pays nothing most of the time.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dw {

class AssetWatcher {
 public:
  /// Watches every folder below `root` (folders made later too). Nothing is reported for files that
  /// are there already.
  explicit AssetWatcher(std::filesystem::path root);
  ~AssetWatcher();
  AssetWatcher(const AssetWatcher&) = delete;
  AssetWatcher& operator=(const AssetWatcher&) = delete;

  /// Resource files ("Level/Level3.json", '/'-separated) written or moved in since the last call,
  /// sorted, each once. Files that were removed are not reported.
  std::vector<std::string> changes();
  /// True when the kernel reports the changes (otherwise the folder is polled).
  bool kernelNotified() const { return notifyFd_ >= 0; }

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  void watchTree(const std::filesystem::path& folder);
  void readNotifications(std::vector<std::string>& out);
  void poll(std::vector<std::string>& out);
  std::map<std::string, Stamp> scan() const;
  std::string resourcePath(const std::filesystem::path& file) const;

  std::filesystem::path root_;
  int notifyFd_ = -1;
  std::map<int, std::filesystem::path> folders_;  // watch descriptor -> folder
  std::map<std::string, Stamp> stamps_;           // polling only
  std::chrono::steady_clock::time_point nextPoll_{};
};

}  // namespace dw
