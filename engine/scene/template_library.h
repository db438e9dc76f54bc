#pragma once
// TemplateLibrary: loads templates by resource path, validates them once and keeps them cached.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/runtime.h"
#include "engine/scene/template.h"

namespace dw {

class TemplateLibrary;
class TypeRegistry;

/// Checks one asset file of another kind; returns its problems as "file: /pointer: message".
using AssetValidator = std::function<std::vector<std::string>(const std::string& file, const std::string& text)>;

/// The names a catalogue holds (the sounds of the sounds file), or nullopt when they cannot be read
/// (that file's own validator reports why; values then go unchecked).
using NameCatalogue = std::function<std::optional<std::vector<std::string>>(TemplateLibrary& library)>;

/// A service (Phase::Service) that game code reaches through the runtime, or used on its own.
class TemplateLibrary : public Subsystem {
 public:
  /// Uses the global type registry unless told otherwise.
  explicit TemplateLibrary(const TypeRegistry* registry = nullptr);
  ~TemplateLibrary() override;

  /// Folder that resource paths are relative to (default: the file seam's assets root, ./assets).
  void setAssetsRoot(std::filesystem::path root);
  const std::filesystem::path& assetsRoot();

  /// The template at `resourcePath` ("Level/Level3" -> <root>/Level/Level3.json), or nullptr when it
  /// is missing or has problems (see errors()). Each path is read and validated once.
  std::shared_ptr<const Template> load(std::string_view resourcePath);
  /// Like load, also handing back the problems of this template and of the templates it uses.
  std::shared_ptr<const Template> load(std::string_view resourcePath, std::vector<std::string>& errors);
  /// Problems found when `resourcePath` was loaded (empty when it loaded cleanly or was never loaded).
  std::vector<std::string> errors(std::string_view resourcePath) const;
  /// Validates every .json file under the assets root; every problem of every file, sorted by file.
  std::vector<std::string> validateAll();
  /// Hands validateAll() the files below `folder` ("animations") instead of reading them as templates.
  /// Files under "animations/" are skipped unless a validator is registered for that folder.
  void registerFolderValidator(std::string folder, AssetValidator validator);
  /// Hands validateAll() the files whose top-level "kind" is `kind` (anything but "template").
  void registerKindValidator(std::string kind, AssetValidator validator);
  /// Lets String fields registered with namesFrom(`name`) be checked against the names `load` reads;
  /// `source` says where they come from in messages ("audio/sounds.json").
  void registerCatalogue(std::string name, std::string source, NameCatalogue load);
  /// Forgets every cached template and catalogue (the next load reads the files again).
  void clear();

 private:
  friend class TemplateParser;
  struct Entry {
    std::shared_ptr<const Template> asset;
    std::vector<std::string> errors;
    bool missing = false;
  };
  const Entry& loadEntry(const std::string& resourcePath);
  std::optional<std::string> readFile(const std::string& resourceFile);
  std::shared_ptr<Component> probe(const TypeInfo& type);
  struct Catalogue {
    std::string source;
    NameCatalogue load;
    bool loaded = false;
    std::optional<std::set<std::string, std::less<>>> names;
  };
  // The names of catalogue `name`, read once; nullptr when there is no such catalogue or it cannot be read.
  const std::set<std::string, std::less<>>* catalogueNames(const std::string& name, const std::string** source);

  const TypeRegistry* registry_;
  std::filesystem::path root_;
  std::map<std::string, Entry, std::less<>> cache_;
  // Templates being loaded, outermost first (nested-template cycles and self-spawning templates).
  std::vector<std::pair<std::string, std::shared_ptr<Template>>> loading_;
  std::map<std::string, AssetValidator, std::less<>> folderValidators_;
  std::map<std::string, AssetValidator, std::less<>> kindValidators_;
  std::map<std::string, Catalogue, std::less<>> catalogues_;
  // Probe components of each type, never attached: they test whether a type fits a reference field.
  std::map<const TypeInfo*, std::shared_ptr<Component>> probes_;
};

}  // namespace dw
