// The sounds mode: every recipe of the sounds file (or the ones named) rendered to WAV files, so a
// designer can listen to them and compare them outside the game.
#include <cstdio>
#include <string>
#include <vector>

#include "app/modes.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_writer.h"
#include "engine/platform/files.h"
#include "engine/platform/output_file.h"

namespace dw {
namespace {

// A recipe name becomes a file name only when it cannot reach outside the output folder.
bool plainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

int writeSounds(const std::filesystem::path& assetsDir, const std::filesystem::path& outDir,
                const std::vector<std::string>& names) {
  Files& fs = files();
  if (!assetsDir.empty()) fs.setAssetsRoot(assetsDir);
  const auto text = fs.readAssetText(SoundBank::kRecipesPath);
  if (!text) {
    std::fprintf(stderr, "dogwork: no sounds file at %s\n", (fs.assetsRoot() / SoundBank::kRecipesPath).string().c_str());
    return 2;
  }
  std::vector<std::string> problems;
  const SoundBook book = parseSoundBook(*text, SoundBank::kRecipesPath, problems);
  if (!problems.empty()) {
    // A recipe with a problem would be left out silently: make the designer mend the file first.
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    std::fprintf(stderr, "dogwork: the sounds file has problems (see above); no sound was written\n");
    return 1;
  }

  std::vector<const SoundRecipe*> chosen;
  std::vector<std::string> unknown;
  if (names.empty()) {
    for (const SoundRecipe& r : book.sounds) chosen.push_back(&r);
  } else {
    for (const std::string& name : names) {
      if (const SoundRecipe* r = book.find(name)) chosen.push_back(r);
      else unknown.push_back(name);
    }
  }
  if (!unknown.empty()) {
    std::string list;
    for (const std::string& n : unknown) list += (list.empty() ? "\"" : ", \"") + n + "\"";
    std::string known;
    for (const SoundRecipe& r : book.sounds) known += (known.empty() ? "" : " ") + r.name;
    std::fprintf(stderr, "dogwork: no sound named %s in %s; the sounds are: %s\n", list.c_str(), SoundBank::kRecipesPath,
                 known.c_str());
    return 2;
  }
  for (const SoundRecipe* r : chosen) {
    if (!plainFileName(r->name)) {
      std::fprintf(stderr, "dogwork: the sound \"%s\" has no name that can be a file name\n", r->name.c_str());
      return 2;
    }
  }
  if (!fs.createDirectories(outDir)) {
    std::fprintf(stderr, "dogwork: cannot create the folder %s\n", outDir.string().c_str());
    return 5;
  }
  for (const SoundRecipe* r : chosen) {
    const std::filesystem::path file = outDir / (r->name + ".wav");
    const std::vector<float> samples = renderSound(*r, kAudioSampleRate);
    std::string error;
    if (!writeWholeFile(file, encodeWav(samples, kAudioSampleRate), error)) {
      std::fprintf(stderr, "dogwork: cannot write %s\n", error.c_str());
      return 5;
    }
    std::printf("%s  %.3f s%s\n", file.string().c_str(), static_cast<double>(samples.size()) / kAudioSampleRate,
                r->loop ? " (one loop)" : "");
  }
  return 0;
}

}  // namespace dw
