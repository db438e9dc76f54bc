/*
 * Checks the string tables against each other, against the font and against the places where
 * templates show their words. TextCheck first reads the tables, then places the templates in a
 * runtime of its own, gathering the ids used and the boxes they are shown in, and last looks up
 * each id and measures the words of each language in each box. Findings go into one list, which is
 * sorted and freed of repeats before it is returned.
 */
#include "game/text/text_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "engine/core/screen.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/render/font.h"
#include "engine/render/painter2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/template_instantiate.h"
#include "engine/scene/template_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/strings.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "game/core/panels.h"
#include "game/core/result_lines.h"
#include "game/sound/mute_button.h"
#include "game/text/text_ids.h"

namespace dw {
namespace {

// The phone screen every text must fit.
constexpr int kCheckWidth = 450, kCheckHeight = 800;

// A box some words are shown in: where, its size in pixels and how its text is drawn.
struct Box {
  // Begins with the file name, since it opens the lines that report a missing id or an overflow.
  std::string where;
  Vec2 size{0};
  TextStyle style;
};

// The object's path from its template's root (the check's holder left out).
std::string pathOf(const GameObject& o) {
  std::string path = o.name();
  // The topmost ancestor has no parent and ends the loop, which is how the holder stays out of the
  // path.
  for (const GameObject* p = o.parent(); p && p->parent(); p = p->parent()) path = p->name() + "/" + path;
  // The 7 is the length of "(Clone)"; only the first one in the path is removed.
  if (const auto clone = path.find("(Clone)"); clone != std::string::npos) path.erase(clone, 7);
  return path;
}

Box boxOf(const Text& text, const std::string& file) {
  // The layout is refreshed before screenRect() is read, as no frame runs here that would do it.
  ui::refreshChain(text.gameObject());
  Box box;
  box.where = fmt::format("{} {}", file, pathOf(text.gameObject()));
  box.size = text.screenRect().size();
  const Canvas* canvas = Canvas::rootOf(text.gameObject());
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // Font sizes are in canvas units but the box is in pixels: size 40 on a canvas scaled by 0.6 is
  // drawn at 24 pixels.
  box.style.pixelSize = static_cast<float>(text.fontSize) * scale;
  // Only best-fit texts get a smaller size to shrink to, and never one below 1 canvas unit.
  if (text.bestFit) box.style.minPixelSize = static_cast<float>(std::max(1, text.minFontSize)) * scale;
  return box;
}

// The ids a level's result lines name.
std::vector<std::string> loseIds(const ResultLines& lines) {
  std::vector<std::string> ids;
  if (!lines.loseLine.empty()) ids.push_back(lines.loseLine);
  for (const std::string& entry : lines.loseAfterButton) {
    // An entry reads "button=id" and is split at the first equals sign; one without the sign names
    // no id and is skipped.
    const auto eq = entry.find('=');
    if (eq != std::string::npos) ids.push_back(entry.substr(eq + 1));
  }
  return ids;
}

class TextCheck {
 public:
  explicit TextCheck(const std::filesystem::path& root) : root_(root) {}

  // Meant for one call per object, because the members only accumulate. The assets root and the
  // screen size it sets on files() and device() stay set afterwards.
  std::vector<std::string> run() {
    files().setAssetsRoot(root_);
    // The tables come first, since english_ and hasTables_ decide which of the later checks run.
    readTables();
    if (english_) {
      checkKeys();
      checkCharacters();
    }
    // An assets folder with no tables at all (a test's few templates) only needs to name no ids.
    if (hasTables_ && !english_) return finish();  // every id would be missing: the one line says why
    placeTemplates();
    for (const auto& [id, where] : used_) {
      // A null english_ here means that there are no table files at all, so each id in use is
      // reported.
      if (!english_ || !english_->count(id)) problem(fmt::format("{}: text id \"{}\" is in no string table", where, id));
    }
    if (english_) checkFits();
    return finish();
  }

 private:
  std::vector<std::string> finish() {
    std::sort(problems_.begin(), problems_.end());
    // unique() drops only neighbouring repeats, so it relies on the sort before it.
    problems_.erase(std::unique(problems_.begin(), problems_.end()), problems_.end());
    return problems_;
  }

  void problem(std::string p) { problems_.push_back(std::move(p)); }

  void readTables() {
    Files& fs = files();
    for (const std::string& file : fs.listAssetFiles(Strings::kFolder)) {
      // The length test comes first, because size() - 5 would wrap round for a shorter name.
      if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) continue;
      const std::string code = std::filesystem::path(file).stem().string();
      const auto text = fs.readAssetText(file);
      std::string why;
      auto table = text ? Strings::parse(*text, why) : std::nullopt;
      if (!table) continue;  // the folder's own validator says why
      tables_[code] = std::move(*table);
    }
    const auto en = tables_.find(std::string(Strings::kFallback));
    // Counts files, not parsed tables: a folder whose tables are all broken still has tables, and
    // so gets the line about English.
    hasTables_ = !fs.listAssetFiles(Strings::kFolder).empty();
    if (en == tables_.end() && hasTables_) {
      problem(fmt::format("{}: missing or broken: every other language falls back to it", Strings::pathOf(Strings::kFallback)));
    } else if (en != tables_.end()) {
      // Points into tables_, which must not lose or replace this entry from here on.
      english_ = &en->second;
    }
  }

  // Needs english_ to be set. Comparing both ways finds missing ids as well as surplus ones;
  // English against itself yields nothing.
  void checkKeys() {
    for (const auto& [code, table] : tables_) {
      for (const auto& [id, words] : *english_) {
        if (!table.count(id)) problem(fmt::format("{}: no \"{}\" (English: \"{}\")", Strings::pathOf(code), id, words));
      }
      for (const auto& [id, words] : table) {
        if (!english_->count(id)) problem(fmt::format("{}: \"{}\" is not in the English table", Strings::pathOf(code), id));
      }
    }
  }

  void checkCharacters() {
    const std::shared_ptr<Font> font = Font::standard();
    if (!font) return;
    for (const auto& [code, table] : tables_) {
      for (const auto& [id, words] : table) {
        // A set, so that a character repeated within one text is reported once.
        std::set<char32_t> missing;
        for (char32_t c : Font::decodeUtf8(words)) {
          if (c != '\n' && !font->draws(c)) missing.insert(c);
        }
        for (char32_t c : missing) {
          problem(fmt::format("{}: \"{}\" has U+{:04X}, which the game's font does not draw", Strings::pathOf(code), id,
                              static_cast<unsigned>(c)));
        }
      }
    }
  }

  // Lays out every template on a 450x800 screen (inactive, so no game code runs) and notes each box
  // and the ids shown in it.
  void placeTemplates() {
    // The size must be set before any template is placed, since the boxes are measured in pixels
    // of this screen.
    device().setScreenSize({kCheckWidth, kCheckHeight});
    screen::setSafeInsets({});
    library_.setAssetsRoot(root_);
    std::vector<std::string> templates;
    for (const std::string& file : files().listAssetFiles("")) {
      const std::string top = file.substr(0, file.find('/'));
      if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) continue;
      // These folders hold JSON that is not a template. For a file outside any folder, top is the
      // whole file name.
      if (top == Strings::kFolder || top == "animations" || top == "audio") continue;
      templates.push_back(file.substr(0, file.size() - 5));
    }
    GameObject* holder = runtime_.scene().createObject("check");
    holder->setActive(false);
    std::vector<const ResultLines*> results;
    for (const std::string& path : templates) {
      std::vector<std::string> errors;
      const auto tpl = library_.load(path, errors);
      if (!tpl) continue;  // the template validator reports it
      GameObject* root = instantiate(*tpl, runtime_.scene(), holder);
      const std::string file = path + ".json";
      const bool devOnly = path.rfind("dev/", 0) == 0;  // the developers' own test scenes
      runtime_.scene().forEachObject([&](GameObject& o) {
        // Templates placed earlier stay in the scene; without this test their texts would be noted
        // again under the wrong file.
        if (!isUnder(o, *root)) return;
        for (Text* t : o.getComponents<Text>()) {
          if (!t->textId.empty()) {
            show(t->textId, boxOf(*t, file));
          } else if (!t->text.empty() && !devOnly && hasTables_) {
            problem(fmt::format("{} {}: \"{}\" has no text id, so it shows in English whatever the language", file,
                                pathOf(o), t->text));
          }
        }
        if (const auto* lines = o.getComponent<ResultLines>()) {
          // Result lines are kept until all templates are placed, because the panel that shows
          // them may come in a later file than the level naming them.
          for (const std::string& id : loseIds(*lines)) linesShown_.push_back({id, file, false});
          if (!lines->winLine.empty()) linesShown_.push_back({lines->winLine, file, true});
        }
        // When several templates have such a panel, the one placed last supplies the box.
        if (const auto* lose = o.getComponent<LosePanel>(); lose && lose->message) loseBox_ = boxOf(*lose->message, file);
        if (const auto* win = o.getComponent<VictoryPanel>(); win && win->message) winBox_ = boxOf(*win->message, file);
        if (const auto* mute = o.getComponent<MuteButton>(); mute && mute->label && hasTables_) {
          // One label shows either word, so both have to fit the same box.
          for (std::string_view id : {text_ids::kSound, text_ids::kMuted}) show(std::string(id), boxOf(*mute->label, file));
        }
      });
    }
    for (const auto& l : linesShown_) {
      const std::optional<Box>& box = l.win ? winBox_ : loseBox_;
      if (box) {
        // Works on a copy; otherwise the suffixes of successive lines would pile up on the shared
        // box.
        Box b = *box;
        b.where += fmt::format(" (the line of {})", l.file);
        show(l.id, b);
      } else {
        // With no panel to measure against, the id is still looked up in the tables, but its fit
        // goes unchecked.
        used_.emplace(l.id, l.file);
      }
    }
    if (hasTables_) {
      for (std::string_view id : text_ids::kUsedByCode) used_.emplace(std::string(id), "the game's code");
    }
  }

  static bool isUnder(const GameObject& o, const GameObject& root) {
    for (const GameObject* p = &o; p; p = p->parent()) {
      if (p == &root) return true;
    }
    return false;
  }

  void show(const std::string& id, Box box) {
    // Must come before the next line, which moves the box away together with its where.
    used_.emplace(id, box.where);
    boxes_.push_back({id, std::move(box)});
  }

  void checkFits() {
    Painter2D painter;
    for (const auto& [id, box] : boxes_) {
      for (const auto& [code, table] : tables_) {
        const auto it = table.find(id);
        // An id missing here has already been reported, by checkKeys() if English has it and by
        // run() if not.
        if (it == table.end()) continue;
        float size = 0;
        if (!painter.fits(it->second, box.style, box.size, &size)) {
          problem(fmt::format("{}: \"{}\" in {} overflows its {:.0f}x{:.0f} box at 450x800 (at {:.1f} px)", box.where,
                              id, code, box.size.x, box.size.y, size));
        }
      }
    }
  }

  struct LineShown {
    std::string id;
    std::string file;
    bool win;
  };

  std::filesystem::path root_;
  std::map<std::string, Strings::Table> tables_;
  const Strings::Table* english_ = nullptr;
  bool hasTables_ = false;
  Runtime runtime_;
  TemplateLibrary library_;
  std::multimap<std::string, std::string> used_;  // id -> where it is shown
  std::vector<std::pair<std::string, Box>> boxes_;
  std::vector<LineShown> linesShown_;
  std::optional<Box> loseBox_, winBox_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> checkTextTables(const std::filesystem::path& assetsRoot) { return TextCheck(assetsRoot).run(); }

}  // namespace dw
