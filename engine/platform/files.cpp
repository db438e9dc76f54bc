/*
 * Locates an assets folder and a data folder and does the file work below them. Both are chosen on
 * first use and cached until a setter replaces or clears the choice. Data-side calls go through
 * resolve(), which puts a relative path under the data folder and leaves an absolute one alone.
 * assetPath() is stricter and refuses absolute paths and "..", then joins the rest to the assets
 * root, so asset calls can reuse the general readers. Failures are reported by return value or
 * error_code, and failed atomic writes are also counted and logged.
 */
#include "engine/platform/files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/output_file.h"

namespace dw {
namespace fs = std::filesystem;

namespace {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Entries of one folder sorted by name; listing order differs between file systems.
std::vector<fs::directory_entry> sortedEntries(const fs::path& dir, std::error_code& error) {
  std::vector<fs::directory_entry> entries;
  fs::directory_iterator it(dir, error);
  // A failure to open or advance ends the loop, so the entries may be incomplete when error is
  // set.
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

// Adds a folder's own files first and then descends, each group in name order. On an error the
// walk stops, but paths gathered earlier stay in the list.
void appendFilesBelow(const fs::path& dir, std::vector<std::string>& paths, std::error_code& error) {
  std::vector<fs::directory_entry> entries = sortedEntries(dir, error);
  if (error) return;
  std::vector<fs::path> subfolders;
  for (const fs::directory_entry& entry : entries) {
    std::error_code statusError;
    const bool isFolder = entry.is_directory(statusError);  // follows links
    if (!isFolder) {
      // Whatever is not known to be a folder lands here, including a broken link or an entry whose
      // status cannot be read.
      paths.push_back(entry.path().string());
    } else if (!entry.is_symlink(statusError)) {
      // A link to a folder is neither listed nor entered, so a link back to a parent cannot make
      // the recursion endless.
      subfolders.push_back(entry.path());
    }
  }
  for (const fs::path& subfolder : subfolders) {
    appendFilesBelow(subfolder, paths, error);
    if (error) return;
  }
}

fs::path defaultAssetsRoot() {
  // The environment variable wins without a check that the folder exists; next comes an existing
  // "assets" folder beside the program, then "assets" below the working directory.
  if (std::string fromEnvironment = environmentValue("DOGWORK_ASSETS_DIR"); !fromEnvironment.empty()) return fromEnvironment;
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    fs::path besideProgram = program.parent_path() / "assets";
    if (fs::is_directory(besideProgram, error)) return besideProgram;
  }
  return fs::path("assets");
}

// Data-folder reads take a relative path as relative to the data folder: an assets root is kept
// absolute, so a relative one names the folder below the working directory, not the data folder.
fs::path absoluteFolder(const fs::path& folder) {
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error);
  return error ? folder : absolute.lexically_normal();
}

}  // namespace

// ---- assets ----

void Files::setAssetsRoot(fs::path root) { assetsRoot_ = root.empty() ? root : absoluteFolder(root); }

const fs::path& Files::assetsRoot() {
  // Resolved once; setting an empty root clears the cache, and the default is looked up again
  // here.
  if (assetsRoot_.empty()) assetsRoot_ = absoluteFolder(defaultAssetsRoot());
  return assetsRoot_;
}

std::optional<fs::path> Files::assetPath(std::string_view resourcePath) {
  fs::path relative(resourcePath);
  // has_root_name catches a drive-relative path such as "C:x" on Windows, which is_absolute lets
  // through.
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return std::nullopt;
  for (const fs::path& part : relative) {
    // The check is on path parts, not on the final target: "a/../b" is refused too, while a name
    // like "a..b" passes.
    if (part == "..") return std::nullopt;  // the assets root is the whole world of resources
  }
  return assetsRoot() / relative;
}

std::optional<std::string> Files::readAssetText(std::string_view resourcePath) {
  std::optional<fs::path> path = assetPath(resourcePath);
  if (!path) return std::nullopt;
  return readText(*path);
}

bool Files::assetExists(std::string_view resourcePath) {
  std::optional<fs::path> path = assetPath(resourcePath);
  return path && fileExists(*path);
}

std::vector<std::string> Files::listAssetFiles(std::string_view folder) {
  std::vector<std::string> result;
  // An empty folder name means the whole assets root; a refused path becomes an empty one and
  // yields an empty list.
  fs::path dir = folder.empty() ? assetsRoot() : assetPath(folder).value_or(fs::path());
  if (dir.empty()) return result;
  std::vector<std::string> fullPaths;
  std::error_code error;
  listFilesRecursive(dir, fullPaths, error);
  result.reserve(fullPaths.size());
  for (const std::string& full : fullPaths) result.push_back(fs::path(full).lexically_relative(assetsRoot()).generic_string());
  // The walk puts files before subfolders, so it can give "b.txt" before "a/c.txt"; this sort puts
  // "a/c.txt" first.
  std::sort(result.begin(), result.end());
  return result;
}

// ---- data folder ----

void Files::setDataDirOverride(fs::path dir) {
  dataDirOverride_ = std::move(dir);
  // Dropping the cached folder makes the next dataDir() call choose again; an empty override
  // returns to the environment's choice.
  dataDir_.clear();
}

const fs::path& Files::dataDir() {
  if (!dataDir_.empty()) return dataDir_;
  fs::path chosen = dataDirOverride_.empty() ? resolveDataDir(currentEnvironment()) : dataDirOverride_;
  std::error_code error;
  fs::path absolute = fs::absolute(chosen, error);
  // The path is cached before creation is tried, so a failure is logged once and not retried until
  // the override is set again.
  dataDir_ = error ? chosen : absolute;
  fs::create_directories(dataDir_, error);
  if (error) log::warn("data folder {} cannot be created: {}", dataDir_.string(), error.message());
  return dataDir_;
}

// A relative name lands below the data folder; an absolute one replaces it, as path's operator/
// does.
fs::path Files::dataPath(std::string_view name) { return dataDir() / fs::path(name); }

fs::path Files::resolve(const fs::path& path) { return path.is_absolute() ? path : dataDir() / path; }

bool Files::createDirectories(const fs::path& dir) {
  fs::path full = resolve(dir);
  std::error_code error;
  fs::create_directories(full, error);
  // create_directories returns false for a folder that already exists, so success is judged by
  // whether the folder is there now.
  return fs::is_directory(full, error);
}

bool Files::exists(const fs::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a broken link counts as existing here although
  // fileExists() says false for it.
  return fs::exists(fs::symlink_status(resolve(path), error));
}

bool Files::fileExists(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(resolve(path), error);
}

bool Files::isDirectory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(resolve(path), error);
}

std::vector<fs::path> Files::listEntries(const fs::path& dir, std::error_code& error) {
  std::vector<fs::path> result;
  for (const fs::directory_entry& entry : sortedEntries(resolve(dir), error)) result.push_back(entry.path());
  return result;
}

void Files::listFilesRecursive(const fs::path& dir, std::vector<std::string>& paths, std::error_code& error) {
  error.clear();
  appendFilesBelow(resolve(dir), paths, error);
}

// Counts regular files, and links to them, directly in the folder without descending; a folder
// that cannot be opened gives 0.
std::size_t Files::countFiles(const fs::path& dir) {
  std::error_code error;
  std::size_t count = 0;
  for (const fs::directory_entry& entry : sortedEntries(resolve(dir), error)) {
    std::error_code statusError;
    if (entry.is_regular_file(statusError)) ++count;
  }
  return count;
}

std::optional<std::string> Files::readText(const fs::path& path) {
  std::ifstream in(resolve(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  // Inserting an empty buffer sets failbit on contents, not on in, so an empty file returns an
  // empty string and not nullopt.
  contents << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(contents).str();
}

bool Files::writeFileAtomic(const fs::path& path, std::string_view contents) {
  std::string error;
  if (writeWholeFile(resolve(path), contents, error)) return true;
  noteWriteFailure(error);
  return false;
}

void Files::noteWriteFailure(const std::string& error) {
  ++writeFailures_;
  log::error("{}", error);
}

// Both paths are resolved on their own, so one may be absolute while the other is relative to the
// data folder.
bool Files::rename(const fs::path& from, const fs::path& to, std::error_code& error) {
  error.clear();
  fs::rename(resolve(from), resolve(to), error);
  return !error;
}

// The returned file may be closed if opening failed; callers check isOpen().
AppendFile Files::openAppend(const fs::path& path) { return AppendFile(resolve(path)); }

// The first non-empty variable decides. DOGWORK_DATA_DIR is used as it is, while XDG_DATA_HOME and
// HOME get subfolders: HOME=/home/u gives /home/u/.local/share/dogwork. The last resort is
// relative, and dataDir() makes it absolute against the working directory.
fs::path Files::resolveDataDir(const DataDirEnvironment& environment) {
  if (!environment.dogworkDataDir.empty()) return environment.dogworkDataDir;
  if (!environment.xdgDataHome.empty()) return fs::path(environment.xdgDataHome) / "dogwork";
  if (!environment.home.empty()) return fs::path(environment.home) / ".local" / "share" / "dogwork";
  return fs::path("dogwork-data");
}

Files::DataDirEnvironment Files::currentEnvironment() {
  return {environmentValue("DOGWORK_DATA_DIR"), environmentValue("XDG_DATA_HOME"), environmentValue("HOME")};
}

Files& files() {
  static Files instance;
  return instance;
}

}  // namespace dw
