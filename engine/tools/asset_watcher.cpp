/*
 * Collects the files that changed below a root folder and hands them over when asked. The
 * constructor picks the source once: inotify watches where they can be set up, otherwise a
 * snapshot of times and sizes that later scans are compared with. changes() then drains the
 * notifications or polls, and both give paths relative to root_. A valid notifyFd_ is what marks
 * inotify mode, so it is set back to -1 before falling back to polling.
 */
#include "engine/tools/asset_watcher.h"

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#include <unistd.h>
#define DW_INOTIFY 1
#endif

namespace dw {

namespace fs = std::filesystem;

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(500);
}

AssetWatcher::AssetWatcher(fs::path root) : root_(std::move(root)) {
  std::error_code error;
  const fs::path canonical = fs::canonical(root_, error);
  if (!error) root_ = canonical;  // a linked assets folder is watched where it really is
#ifdef DW_INOTIFY
  notifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notifyFd_ >= 0) {
    watchTree(root_);
    // An empty map means that even the root could not be watched, so polling takes over.
    if (!folders_.empty()) return;
    ::close(notifyFd_);
    notifyFd_ = -1;
  }
  log::warn("assets watch: no change notifications for {}; polling it instead", root_.string());
#endif
  // This first snapshot is the baseline; without it the first poll would report the existing files
  // as new.
  stamps_ = scan();
  nextPoll_ = std::chrono::steady_clock::now() + kPollInterval;
}

AssetWatcher::~AssetWatcher() {
#ifdef DW_INOTIFY
  if (notifyFd_ >= 0) ::close(notifyFd_);
#endif
}

std::string AssetWatcher::resourcePath(const fs::path& file) const {
  return file.lexically_relative(root_).generic_string();
}

void AssetWatcher::watchTree(const fs::path& folder) {
#ifdef DW_INOTIFY
  // inotify does not look below a folder's own entries, so each subfolder needs its own watch.
  // IN_CREATE is there for new subfolders; files count when closed after writing or moved in.
  const int wd = ::inotify_add_watch(notifyFd_, folder.c_str(),
                                     IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF | IN_ONLYDIR);
  if (wd < 0) {
    log::warn("assets watch: cannot watch {}", folder.string());
    return;
  }
  // Adding a watch on an already watched folder gives the same descriptor, so after a rename
  // inside the tree this line replaces the old path.
  folders_[wd] = folder;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error)) watchTree(it->path());
  }
#else
  (void)folder;
#endif
}

void AssetWatcher::readNotifications(std::vector<std::string>& out) {
#ifdef DW_INOTIFY
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(notifyFd_, buffer, sizeof buffer);
    if (n <= 0) return;  // nothing more (EAGAIN) or the descriptor failed
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      // Events vary in length, as a padded name can follow the header; moving on here keeps each
      // continue below from reading the same event again.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      const auto folder = folders_.find(e->wd);
      if (folder == folders_.end()) continue;
      if (e->mask & IN_DELETE_SELF) {
        folders_.erase(folder);
        continue;
      }
      if (e->len == 0) continue;
      const fs::path path = folder->second / e->name;
      if (e->mask & IN_ISDIR) {
        // A new folder: watch it, and count what was written into it before the watch began.
        if (e->mask & (IN_CREATE | IN_MOVED_TO)) {
          watchTree(path);
          std::error_code error;
          // A file found here may also arrive as an event of the new watch; changes() drops the
          // double.
          for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
            if (it->is_regular_file(error)) out.push_back(resourcePath(it->path()));
          }
        }
        continue;
      }
      if (e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) out.push_back(resourcePath(path));
    }
  }
#else
  (void)out;
#endif
}

std::map<std::string, AssetWatcher::Stamp> AssetWatcher::scan() const {
  std::map<std::string, Stamp> stamps;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root_, error), end; !error && it != end; it.increment(error)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    Stamp s{it->last_write_time(fileError), it->file_size(fileError)};
    if (!fileError) stamps[resourcePath(it->path())] = s;
  }
  return stamps;
}

void AssetWatcher::poll(std::vector<std::string>& out) {
  const auto now = std::chrono::steady_clock::now();
  if (now < nextPoll_) return;
  nextPoll_ = now + kPollInterval;
  std::map<std::string, Stamp> stamps = scan();
  for (const auto& [file, stamp] : stamps) {
    const auto before = stamps_.find(file);
    if (before == stamps_.end() || !(before->second == stamp)) out.push_back(file);
  }
  // Removed files leave the snapshot, so one that returns counts as new.
  stamps_ = std::move(stamps);
}

std::vector<std::string> AssetWatcher::changes() {
  std::vector<std::string> out;
  if (notifyFd_ >= 0) readNotifications(out);
  else poll(out);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace dw
