#pragma once
// The debug log: every line goes to stderr and, once a file is attached, to that file (UTF-8 kept intact).
#include <fmt/format.h>
#include <filesystem>
#include <string_view>

namespace dw::log {

enum class Level { Debug, Info, Warn, Error };

/// Writes one line at the given level.
void write(Level level, std::string_view message);
/// Also writes every later line to this file (appending); an empty path detaches the file.
void attachFile(const std::filesystem::path& path);
/// True while a file receives the lines (attachFile succeeded).
bool fileAttached();
/// Lines below this level are dropped (default Info).
void setMinimumLevel(Level level);
/// Silences stderr (the file, if any, still receives lines); tests use it.
void setQuiet(bool quiet);

template <typename... Args> void debug(fmt::format_string<Args...> f, Args&&... a) { write(Level::Debug, fmt::format(f, std::forward<Args>(a)...)); }
template <typename... Args> void info(fmt::format_string<Args...> f, Args&&... a) { write(Level::Info, fmt::format(f, std::forward<Args>(a)...)); }
template <typename... Args> void warn(fmt::format_string<Args...> f, Args&&... a) { write(Level::Warn, fmt::format(f, std::forward<Args>(a)...)); }
template <typename... Args> void error(fmt::format_string<Args...> f, Args&&... a) { write(Level::Error, fmt::format(f, std::forward<Args>(a)...)); }

}  // namespace dw::log
