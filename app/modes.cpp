/*
 * Carries out the modes that need no window: each hands its work to the engine and turns the
 * outcome into printed lines and an exit code. Results go to stdout and failures to stderr, so
 * output can be piped cleanly.
 */
#include "app/modes.h"

#include <cstdio>

#include "engine/app/control_session.h"
#include "engine/platform/files.h"
#include "engine/scene/template_library.h"
#include "engine/storage/progress_store.h"
#include "game/register_game.h"
#include "game/text/text_check.h"

namespace dw {

int runHeadlessMode(const HeadlessOptions& options) {
  const HeadlessResult result = runHeadless(options);
  if (result.exitCode == 0) {
    std::printf("dogwork: %s\n", result.message.c_str());
  } else {
    std::fprintf(stderr, "dogwork: %s\n", result.message.c_str());
  }
  return result.exitCode;
}

int runControlMode(const HeadlessOptions& options) { return runControl(options); }

int printPrefs(const std::filesystem::path& dataDir) {
  Files& fs = files();
  // Set before the store is built on the same Files object, so the store is given the chosen
  // folder.
  fs.setDataDirOverride(dataDir);
  ProgressStore store(fs);
  for (const auto& [key, value] : store.all()) std::printf("%s=%d\n", key.c_str(), value);
  return 0;
}

int checkAssets(const std::filesystem::path& assetsDir) {
  // The types are registered before the library validates any template.
  registerAllTypes(&registerGameTypes);
  Files& fs = files();
  // An empty path leaves the root as Files finds it.
  if (!assetsDir.empty()) fs.setAssetsRoot(assetsDir);
  const std::filesystem::path root = fs.assetsRoot();
  if (!fs.isDirectory(root)) {
    std::fprintf(stderr, "dogwork: no assets folder at %s\n", root.string().c_str());
    return 2;
  }
  TemplateLibrary library;
  library.setAssetsRoot(root);
  addAssetValidators(library);
  std::vector<std::string> problems = library.validateAll();
  // Joined to the template problems, so one count and one exit code cover both.
  for (std::string& p : checkTextTables(root)) problems.push_back(std::move(p));
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "dogwork: %zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
                 root.string().c_str());
    return 1;
  }
  std::printf("dogwork: every asset in %s is sound\n", root.string().c_str());
  return 0;
}

}  // namespace dw
