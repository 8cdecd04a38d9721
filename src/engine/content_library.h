#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content_error.h"

namespace sd {

class World;
class SceneObject;

// Scenes and templates stored as JSON under the content folder (scenes/<Name>.json,
// templates/<name>.json, referred to as "@name"). Building checks everything first: a file with any
// problem yields no objects at all, so a scene is never entered half-built.
class ContentLibrary {
 public:
  explicit ContentLibrary(World& world);
  ~ContentLibrary();

  void setRoot(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }

  // Builds the scene's root objects (not yet live). False, with the problems, when anything is wrong.
  bool buildScene(const std::string& name, std::vector<std::unique_ptr<SceneObject>>& roots,
                  std::vector<ContentError>& errors);
  // Builds from JSON text directly (tests, tools); `fileLabel` names it in messages.
  bool buildSceneFromText(const std::string& text, const std::string& fileLabel,
                          std::vector<std::unique_ptr<SceneObject>>& roots,
                          std::vector<ContentError>& errors);
  // The model object of a template ("zombie" or "@zombie"); built once, never live. Null when missing or
  // broken (the problems go to the log).
  SceneObject* templateObject(const std::string& name);
  // Registers a template from JSON text (tests).
  bool addTemplateText(const std::string& name, const std::string& text, std::vector<ContentError>& errors);
  // Forgets a template registered from text, and its model, so that the name means the shipped file (or
  // nothing) again. Objects already built from it are not touched.
  void removeTemplateText(const std::string& name);

  // A deep copy of an object tree with every registered field; links into the tree point into the copy.
  std::unique_ptr<SceneObject> cloneTree(const SceneObject& original);

  // Builds every scene and template and returns all problems found.
  std::vector<ContentError> checkAll();
  std::vector<std::string> sceneNames() const;
  // Whether a scene of that name is shipped (a plain name: no folders, nothing outside scenes/).
  bool hasScene(const std::string& name) const;
  std::vector<std::string> templateNames() const;

 private:
  class Builder;
  // Builds a template from its file, adding what went wrong to `errors`; null when it could not be read.
  std::unique_ptr<SceneObject> buildTemplate(const std::string& name, std::vector<ContentError>& errors);
  bool templateJson(const std::string& name, nlohmann::json& out, std::string& file,
                    std::vector<ContentError>& errors, const std::string& usedIn, const std::string& usedAt);
  friend class Builder;
  World& world_;
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<SceneObject>> templates_;
  std::map<std::string, std::string> templateTexts_;  // registered in code (tests)
  // Template files as parsed, by name: a scene places the same template many times, and each placement
  // would otherwise read and parse its file again. Cleared with the root.
  std::map<std::string, std::unique_ptr<nlohmann::json>> parsedFiles_;
  std::vector<std::string> templatesBuilding_;
};

}  // namespace sd
