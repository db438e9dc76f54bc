#pragma once
// The one seam for file access: the assets root (read-only) and the data folder (read-write).
// Nothing else in the engine or the game opens paths on its own, so a web build can swap the
// storage underneath (a mounted browser file system) without touching callers.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/platform/append_file.h"

namespace dw {

class Files {
 public:
  /// Values of the environment variables that decide the data folder (empty means unset).
  struct DataDirEnvironment {
    std::string dogworkDataDir;  // $DOGWORK_DATA_DIR
    std::string xdgDataHome;     // $XDG_DATA_HOME
    std::string home;            // $HOME
  };

  // ---- assets (read-only) ----

  /// Sets the folder that resource paths are relative to.
  void setAssetsRoot(std::filesystem::path root);
  /// The assets folder: the one set, else $DOGWORK_ASSETS_DIR, else "assets" beside the program, else "./assets".
  const std::filesystem::path& assetsRoot();
  /// Reads a text file by resource path relative to the assets root ("Level/Level3.json"); none when missing or escaping the root.
  std::optional<std::string> readAssetText(std::string_view resourcePath);
  /// True when a regular file exists at this resource path.
  bool assetExists(std::string_view resourcePath);
  /// Resource paths of every file below the folder (recursive, '/'-separated, sorted); linked folders are not entered.
  std::vector<std::string> listAssetFiles(std::string_view folder);

  // ---- data folder (read-write) ----
  // Paths given to these functions may be absolute or relative to the data folder.

  /// Uses this folder as the data folder (the --data-dir option); an empty path restores the default.
  void setDataDirOverride(std::filesystem::path dir);
  /// The data folder, resolved once and created on first use.
  const std::filesystem::path& dataDir();
  /// Full path of a file in the data folder.
  std::filesystem::path dataPath(std::string_view name);
  /// Creates the folder and any missing parents; true when it exists afterwards.
  bool createDirectories(const std::filesystem::path& dir);
  /// True when anything (file, folder, link) exists at the path.
  bool exists(const std::filesystem::path& path);
  /// True when a regular file exists at the path.
  bool fileExists(const std::filesystem::path& path);
  /// True when a folder exists at the path.
  bool isDirectory(const std::filesystem::path& path);
  /// Entries directly inside the folder, sorted by name; `error` is set when it cannot be read.
  std::vector<std::filesystem::path> listEntries(const std::filesystem::path& dir, std::error_code& error);
  /// Appends the full path of every file below the folder: each folder's own files (by name) before its
  /// subfolders' (by name), so listings match on every machine. Linked folders are never entered (a link
  /// cycle would never end) and, being folders, not listed. On error (missing or unreadable folder)
  /// `error` is set and what was appended stays.
  void listFilesRecursive(const std::filesystem::path& dir, std::vector<std::string>& paths, std::error_code& error);
  /// Number of regular files directly inside the folder (0 when it cannot be read).
  std::size_t countFiles(const std::filesystem::path& dir);
  /// Reads a whole file; none when it cannot be read.
  std::optional<std::string> readText(const std::filesystem::path& path);
  /// Replaces the file's contents all at once through an OutputFile (temporary file, sync, rename):
  /// readers see the old or the new file, never a mix. A failure is logged as an error and counted.
  bool writeFileAtomic(const std::filesystem::path& path, std::string_view contents);
  /// Logs a file the game could not write and counts it: a run that lost an output ends non-zero.
  void noteWriteFailure(const std::string& error);
  /// Files this process failed to write so far.
  int writeFailures() const { return writeFailures_; }
  /// Renames a file or folder; false (and `error` set) on failure.
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);
  /// Opens a file for appending lines (created when missing).
  AppendFile openAppend(const std::filesystem::path& path);

  /// The data folder the environment asks for, without creating it: DOGWORK_DATA_DIR, else
  /// XDG_DATA_HOME/dogwork, else HOME/.local/share/dogwork, else "dogwork-data" in the working folder.
  static std::filesystem::path resolveDataDir(const DataDirEnvironment& environment);
  /// Reads DataDirEnvironment from the process environment.
  static DataDirEnvironment currentEnvironment();

 private:
  std::filesystem::path resolve(const std::filesystem::path& path);
  std::optional<std::filesystem::path> assetPath(std::string_view resourcePath);

  std::filesystem::path assetsRoot_;
  std::filesystem::path dataDirOverride_;
  std::filesystem::path dataDir_;  // empty until resolved
  int writeFailures_ = 0;
};

/// The process-wide file seam.
Files& files();

}  // namespace dw
