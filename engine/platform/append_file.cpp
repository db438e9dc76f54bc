/*
 * Wraps one append-only POSIX descriptor owned by the object. The constructor opens it and notes
 * whether existing content stops mid-line, append() writes until the system has taken the bytes,
 * and sync() waits for the disk. Failures leave their reason in lastError_, which a later success
 * does not clear.
 */
#include "engine/platform/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace dw {

AppendFile::AppendFile(const std::filesystem::path& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    lastError_ = std::error_code(errno, std::generic_category());
    return;
  }
  // Look at the last byte through a separate read-only descriptor; the append descriptor cannot read.
  int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (reader >= 0) {
    struct stat info {};
    if (::fstat(reader, &info) == 0 && info.st_size > 0) {
      char last = '\n';
      if (::pread(reader, &last, 1, info.st_size - 1) == 1) endedInsidePartialLine_ = last != '\n';
    }
    ::close(reader);
  }
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
AppendFile::AppendFile(AppendFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      endedInsidePartialLine_(other.endedInsidePartialLine_),
      lastError_(other.lastError_) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    endedInsidePartialLine_ = other.endedInsidePartialLine_;
    lastError_ = other.lastError_;
  }
  return *this;
}

AppendFile::~AppendFile() { close(); }

void AppendFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool AppendFile::append(std::string_view bytes) {
  if (fd_ < 0) {
    // An error kept from a failed open stays, as it explains more than a bad descriptor would.
    if (!lastError_) lastError_ = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  while (!bytes.empty()) {
    ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      lastError_ = std::error_code(errno, std::generic_category());
      return false;
    }
    if (written == 0) {
      lastError_ = std::make_error_code(std::errc::no_space_on_device);
      return false;
    }
    // A write may take fewer bytes than offered: if 4 of 10 go out, the next round offers the
    // remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool AppendFile::sync() {
  if (fd_ >= 0 && ::fsync(fd_) == 0) return true;
  lastError_ = fd_ < 0 ? std::make_error_code(std::errc::bad_file_descriptor) : std::error_code(errno, std::generic_category());
  return false;
}

}  // namespace dw
