/*
 * Writes a file by way of a temporary one in the same folder. open() creates it, write() fills it,
 * and commit() syncs, closes and renames it over the target. publish() does the rename early while
 * the descriptor stays open, so later writes land in the file under its final name. A failed step
 * goes through fail(), which keeps the first reason and abandons the file; later write() and
 * commit() calls then just return false.
 */
#include "engine/platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <vector>

namespace dw {
namespace fs = std::filesystem;

namespace {

// A target that may be replaced: none yet, or a regular file (checked without following links).
bool replaceable(const fs::path& target, std::string& why) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) {
    // A missing entry is the normal case for a new file; another lstat error refuses the target.
    if (errno == ENOENT) return true;
    why = std::strerror(errno);
    return false;
  }
  if (S_ISREG(info.st_mode)) return true;
  why = S_ISLNK(info.st_mode)    ? "it is a symbolic link, not a regular file"
        : S_ISDIR(info.st_mode)  ? "it is a folder"
        : S_ISFIFO(info.st_mode) ? "it is a pipe, not a regular file"
                                 : "it is a device or socket, not a regular file";
  return false;
}

// Syncs the folder, so the rename itself survives a power cut.
void syncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which stands for the working folder here.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::fail(const std::string& what, int code) {
  if (error_.empty()) {
    error_ = code ? fmt::format("cannot write {}: {}: {}", target_.string(), what, std::strerror(code))
                  : fmt::format("cannot write {}: {}", target_.string(), what);
  }
  abandon();
  return false;
}

bool OutputFile::open(const fs::path& target) {
  abandon();
  target_ = target;
  error_.clear();
  published_ = false;
  std::string why;
  if (!replaceable(target, why)) return fail(why, 0);
  fs::path pattern = target;
  // For "save/run.json" the pattern is "save/.run.json.XXXXXX". Staying in the same folder keeps
  // the rename on one file system, where it replaces the target in a single step.
  pattern.replace_filename("." + target.filename().string() + ".XXXXXX");
  const std::string patternText = pattern.string();
  // mkostemp writes the chosen name over the X characters, so it needs a writable, null-terminated
  // copy.
  std::vector<char> name(patternText.begin(), patternText.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return fail("cannot make a temporary file beside it", errno);
  temporary_ = name.data();
  ::fchmod(fd_, 0644);
  return true;
}

bool OutputFile::write(std::string_view bytes) {
  if (fd_ < 0) return error_.empty() ? fail("the file is not open", EBADF) : false;
  // The system may accept fewer bytes than offered, so the view shrinks by what was taken until
  // nothing is left.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail("write failed", errno);
    }
    if (written == 0) return fail("write failed", ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool OutputFile::publish() {
  if (fd_ < 0) return false;
  if (published_) return true;
  std::string why;
  // Checked again, because the target may have changed since open().
  if (!replaceable(target_, why)) return fail(why, 0);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail("cannot rename the temporary file into place", errno);
  published_ = true;
  syncFolder(target_.parent_path());
  return true;
}

bool OutputFile::commit() {
  if (fd_ < 0) return error_.empty() ? fail("the file is not open", EBADF) : false;
  if (::fsync(fd_) != 0) return fail("sync failed", errno);
  const int fd = fd_;
  // Given up before close() is checked, so the abandon() inside fail() cannot close the same
  // descriptor twice.
  fd_ = -1;
  if (::close(fd) != 0) return fail("close failed", errno);
  if (!published_) {
    std::string why;
    if (!replaceable(target_, why)) return fail(why, 0);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail("cannot rename the temporary file into place", errno);
  }
  syncFolder(target_.parent_path());
  // With the names forgotten and the descriptor closed, the destructor's abandon() finds nothing
  // to remove and the finished file stays.
  temporary_.clear();
  published_ = false;
  target_.clear();
  return true;
}

void OutputFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (published_) {
    ::unlink(target_.c_str());
  } else if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
  }
  temporary_.clear();
  published_ = false;
}

bool writeWholeFile(const fs::path& target, std::string_view contents, std::string& error) {
  OutputFile out;
  if (out.open(target) && out.write(contents) && out.commit()) return true;
  error = out.error();
  return false;
}

}  // namespace dw
