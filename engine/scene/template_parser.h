#pragma once
// TemplateParser: turns one template document into a Template, collecting every problem it finds.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/template.h"

namespace dw {

class TemplateLibrary;

/// Used by TemplateLibrary for one file; not meant for other callers.
class TemplateParser {
 public:
  TemplateParser(TemplateLibrary& library, std::string path, std::string file, std::vector<std::string>& errors);
  /// Fills `out` from the document; true when no problem was found.
  bool parse(const nlohmann::json& document, Template& out);

 private:
  enum class RefBy { None, Id, Path };
  enum class Want { Object, Component, Method };
  // A reference seen in pass one, resolved once the whole tree is known.
  struct PendingRef {
    int object, component, value, slot;
    RefBy by;
    std::string key;
    std::string pointer;
    Want want;
    std::string typeFilter;  // events: the "type" key
  };

  int parseObject(const nlohmann::json& j, const std::string& ptr, int parent);
  int parseNested(const nlohmann::json& j, const std::string& ptr, int parent);
  void parseOwnKeys(const nlohmann::json& j, const std::string& ptr, int index, bool nested);
  void parseComponent(const nlohmann::json& j, const std::string& ptr, int object);
  void parseOverride(const nlohmann::json& j, const std::string& ptr, int base, const std::string& nestedPath);
  void parseFields(const nlohmann::json& j, const std::string& ptr, int object, int component,
                   std::initializer_list<const char*> reserved);
  void parseValue(const FieldInfo& field, const nlohmann::json& j, const std::string& ptr, int object, int component);
  bool parseRef(const nlohmann::json& j, const std::string& ptr, RefBy& by, std::string& key);
  void parseTemplatePath(const nlohmann::json& j, const std::string& ptr, TemplateValue& value);
  void resolve();
  bool lookup(const PendingRef& ref, TemplateTarget& target);
  bool fits(const FieldInfo& field, const TypeInfo& owner, const TypeInfo& candidate);
  std::string refTypeName(const FieldInfo& field) const;
  std::string objectPath(int index) const;
  int findBelow(int from, const std::string& path, int end) const;
  void error(const std::string& ptr, const std::string& message);
  // The objects' nesting depth and count checked as each is added; false (reported) when over a limit.
  bool roomFor(const std::string& ptr, int parent, int deepest, std::size_t count);
  std::string loadingChain() const;
  // A nested template's own errors, added once however often it is nested.
  void addNestedErrors(const std::string& path, const std::vector<std::string>& errors);

  TemplateLibrary& library_;
  std::string path_;
  std::string file_;
  std::vector<std::string>& errors_;
  std::vector<TemplateObject> objects_;
  std::vector<int> depths_;  // by object: 1 for the root
  bool overLimit_ = false;   // reported once; parsing stops adding objects
  std::vector<std::string> nestedReported_;
  std::map<std::string, TemplateTarget, std::less<>> ids_;
  std::vector<PendingRef> pending_;
};

}  // namespace dw
