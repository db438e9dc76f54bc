/*
 * Loads templates by resource path, caches the results together with their error messages, and can
 * check the whole assets folder. load goes through loadEntry, which reads the file, parses the
 * JSON and lets TemplateParser fill the asset; the parser gets this library so that nested
 * templates load the same way. A missing or faulty file is cached too, so load does not try it
 * again until clear. validateAll sends a file to a folder validator, a kind validator or the
 * normal load, and merges the messages.
 */
#include "engine/scene/template_library.h"

#include <algorithm>
#include <exception>
#include <set>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/scene/reflect.h"
#include "engine/platform/files.h"
#include "engine/scene/template_parser.h"

namespace dw {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kAnimationsFolder = "animations";

}  // namespace

TemplateLibrary::TemplateLibrary(const TypeRegistry* registry)
    : registry_(registry ? registry : &TypeRegistry::global()) {}

TemplateLibrary::~TemplateLibrary() = default;

void TemplateLibrary::setAssetsRoot(fs::path root) {
  root_ = std::move(root);
  // Cached results belong to the old root. Templates already handed out live on through their
  // shared pointers.
  clear();
}

const fs::path& TemplateLibrary::assetsRoot() {
  if (root_.empty()) root_ = files().assetsRoot();
  if (root_.is_relative()) {
    std::error_code error;
    // Made absolute once, so a later change of working directory has no effect. On an error the
    // path stays relative and the next call tries again.
    fs::path absolute = fs::absolute(root_, error);
    if (!error) root_ = absolute;
  }
  return root_;
}

void TemplateLibrary::registerFolderValidator(std::string folder, AssetValidator validator) {
  folderValidators_[std::move(folder)] = std::move(validator);
}

void TemplateLibrary::registerKindValidator(std::string kind, AssetValidator validator) {
  kindValidators_[std::move(kind)] = std::move(validator);
}

void TemplateLibrary::registerCatalogue(std::string name, std::string source, NameCatalogue load) {
  Catalogue& c = catalogues_[std::move(name)];
  // Registering a name again drops the names loaded from the earlier source.
  c = Catalogue{};
  c.source = std::move(source);
  c.load = std::move(load);
}

// Returns null for an unknown catalogue and for one whose loader gave no names; source is set only
// in the second case.
const std::set<std::string, std::less<>>* TemplateLibrary::catalogueNames(const std::string& name,
                                                                          const std::string** source) {
  auto it = catalogues_.find(name);
  if (it == catalogues_.end()) return nullptr;
  Catalogue& c = it->second;
  if (!c.loaded) {
    // Set before the loader runs, so a loader that asks for its own catalogue gets null instead of
    // recursing, and a failed load is not repeated until clear.
    c.loaded = true;
    if (auto names = c.load(*this)) c.names.emplace(names->begin(), names->end());
  }
  *source = &c.source;
  // The pointer stays valid until clear or a new registration under this name.
  return c.names ? &*c.names : nullptr;
}

// The probes stay, since they depend on registered types and not on files.
void TemplateLibrary::clear() {
  cache_.clear();
  for (auto& [name, c] : catalogues_) {
    c.loaded = false;
    c.names.reset();
  }
}

std::optional<std::string> TemplateLibrary::readFile(const std::string& resourceFile) {
  for (const fs::path& part : fs::path(resourceFile)) {
    // Whole path parts are compared, so "Level/../x" is refused while "Level..x" passes.
    if (part == "..") return std::nullopt;  // resources never leave the assets root
  }
  return files().readText(assetsRoot() / resourceFile);
}

std::shared_ptr<Component> TemplateLibrary::probe(const TypeInfo& type) {
  auto it = probes_.find(&type);
  if (it != probes_.end()) return it->second;
  std::shared_ptr<Component> made = type.create ? type.create() : nullptr;
  // A null result is stored as well, so a type without a create function is looked at once.
  probes_[&type] = made;
  return made;
}

// The returned reference points into the cache and must not be held across clear.
const TemplateLibrary::Entry& TemplateLibrary::loadEntry(const std::string& resourcePath) {
  if (auto it = cache_.find(resourcePath); it != cache_.end()) return it->second;
  Entry entry;
  const std::string file = resourcePath + ".json";
  // An empty path counts as missing without touching the disk.
  std::optional<std::string> text = resourcePath.empty() ? std::nullopt : readFile(file);
  if (!text) {
    entry.missing = true;
    entry.errors.push_back(fmt::format("{}: /: file not found", file));
  } else {
    std::string parseError;
    std::optional<json> parsed = json_read::parse(*text, parseError);
    if (!parsed) entry.errors.push_back(fmt::format("{}: /: malformed JSON at {}", file, parseError));
    if (parsed) {
      const json& document = *parsed;
      auto asset = std::make_shared<Template>();
      // The cache has no entry yet, so this is where a template still being loaded can be found
      // when a nested one refers back to it.
      loading_.emplace_back(resourcePath, asset);
      try {
        TemplateParser parser(*this, resourcePath, file, entry.errors);
        if (parser.parse(document, *asset)) entry.asset = asset;
      } catch (const std::exception& e) {
        // Catching here, before the pop below, keeps loading_ balanced when the parser throws.
        entry.errors.push_back(fmt::format("{}: /: cannot be read: {}", file, e.what()));
        entry.asset.reset();
      }
      loading_.pop_back();
    }
  }
  // Loading nested templates may have added entries; std::map keeps references to them valid.
  return cache_.insert_or_assign(resourcePath, std::move(entry)).first->second;
}

std::shared_ptr<const Template> TemplateLibrary::load(std::string_view resourcePath) {
  std::vector<std::string> ignored;
  return load(resourcePath, ignored);
}

std::shared_ptr<const Template> TemplateLibrary::load(std::string_view resourcePath, std::vector<std::string>& errors) {
  try {
    const Entry& entry = loadEntry(std::string(resourcePath));
    // Replaces what the caller had in errors, whereas the catch branch appends.
    errors = entry.errors;
    return entry.asset;
  } catch (const std::exception& e) {
    errors.push_back(fmt::format("{}.json: /: cannot be read: {}", resourcePath, e.what()));
    return nullptr;
  }
}

std::vector<std::string> TemplateLibrary::errors(std::string_view resourcePath) const {
  auto it = cache_.find(resourcePath);
  // An empty list can also mean that the path has not been loaded yet.
  return it == cache_.end() ? std::vector<std::string>{} : it->second.errors;
}

std::vector<std::string> TemplateLibrary::validateAll() {
  std::vector<std::string> all;
  std::set<std::string> seen;
  auto report = [&](const std::vector<std::string>& problems) {
    for (const std::string& p : problems) {
      // seen filters repeated messages, while all keeps the order in which they first appeared.
      if (seen.insert(p).second) all.push_back(p);
    }
  };
  std::vector<std::string> paths;
  std::error_code listError;
  const fs::path root = assetsRoot();
  files().listFilesRecursive(root, paths, listError);
  if (listError) {
    report({fmt::format("{}: /: cannot list the assets folder: {}", root.string(), listError.message())});
    return all;
  }
  std::vector<std::string> resources;
  for (const std::string& full : paths) {
    std::string relative = fs::path(full).lexically_relative(root).generic_string();
    // The size test leaves out a file named just ".json" in the root, which would have an empty
    // resource path.
    if (relative.size() > 5 && relative.compare(relative.size() - 5, 5, ".json") == 0) resources.push_back(relative);
  }
  // Sorting makes the order of the messages independent of the order in which files are listed.
  std::sort(resources.begin(), resources.end());
  for (const std::string& file : resources) {
    // "Level/Level3.json" gives "Level". For a file in the root this is the whole file name, which
    // the next test keeps from being taken for a folder.
    const std::string folder = file.substr(0, file.find('/'));
    if (file.find('/') != std::string::npos) {
      if (auto v = folderValidators_.find(folder); v != folderValidators_.end()) {
        report(v->second(file, readFile(file).value_or("")));
        continue;
      }
      // Without a folder validator of their own, files in this folder are skipped, not loaded as
      // templates.
      if (folder == kAnimationsFolder) continue;
    }
    const std::string text = readFile(file).value_or("");
    std::string parseError;
    const std::optional<json> parsed = json_read::parse(text, parseError);
    // A file that does not parse, is no object or has no kind falls through to load, which reports
    // its problems.
    if (parsed && parsed->is_object() && parsed->contains("kind") && (*parsed)["kind"] != "template") {
      const json& kindValue = (*parsed)["kind"];
      // A kind that is not a string is turned into text, so it can be looked up and named in the
      // message.
      const std::string kind = kindValue.is_string() ? kindValue.get<std::string>() : json_read::preview(kindValue);
      if (auto v = kindValidators_.find(kind); v != kindValidators_.end()) {
        report(v->second(file, text));
      } else {
        report({fmt::format("{}: /kind: unknown asset kind '{}'", file, kind)});
      }
      continue;
    }
    std::vector<std::string> problems;
    // Cuts off ".json", so "Level/Level3.json" loads as "Level/Level3". A template already in the
    // cache is reported from there.
    load(file.substr(0, file.size() - 5), problems);
    report(problems);
  }
  return all;
}

}  // namespace dw
