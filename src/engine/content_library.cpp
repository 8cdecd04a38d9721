/*
 * Turns JSON scene and template files into trees of scene objects, and copies such trees. The text
 * is parsed, a Builder creates the objects with their components and plain fields, and references
 * wait in pending_ until setRoots and then resolveAll are called. Templates built for "@name"
 * references are kept in templates_ as shared prototypes, while placing a template builds fresh
 * objects from its JSON. Builds share templatesBuilding_, which stops a template from placing or
 * referring to itself without end. Problems gather in error lists, and a scene is handed over only
 * if its build added none.
 */
#include "engine/content_library.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/content_json.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// An empty file counts as read and gives empty text, which the JSON parser then refuses with a
// proper message.
bool readFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

bool isReferenceKind(FieldKind k) {
  return k == FieldKind::ObjectRef || k == FieldKind::ComponentRef || k == FieldKind::ObjectRefList ||
         k == FieldKind::ComponentRefList;
}

// Lets "@zombie" and "zombie" name the same template, so the maps are keyed by the bare name.
std::string stripAt(const std::string& name) {
  return !name.empty() && name[0] == '@' ? name.substr(1) : name;
}

// A new object key must be added here as well as read by the Builder, or checkKeys reports it.
// "comment" is accepted and otherwise ignored.
const std::vector<std::string> kObjectKeys = {"name",     "tag",      "layer", "active",
                                              "position", "rotation", "scale", "components",
                                              "children", "template", "set",   "comment"};
}  // namespace

// Builds one file's objects. References are collected while building and resolved once every object of
// the file exists, because a field may point at an object defined further down.
class ContentLibrary::Builder {
 public:
  Builder(ContentLibrary& lib, std::string file, std::vector<ContentError>& errors)
      : lib_(lib), file_(std::move(file)), errors_(errors) {}

  // An entry with "template" first builds the template's own object, then lays its own name,
  // settings, overrides, components and children over it; other entries go straight to buildPlain.
  // Null means the object could not be made at all. Lesser problems are only recorded and the
  // object is still returned, so callers must look at the error list too.
  std::unique_ptr<SceneObject> buildObject(const json& j, SceneObject* parent, SceneObject* templateRoot,
                                           const std::string& parentPath) {
    if (!j.is_object()) {
      error(parentPath, "", "an object entry must be a JSON object");
      return nullptr;
    }
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    std::unique_ptr<SceneObject> obj;
    std::string path;

    if (j.contains("template")) {
      if (!j["template"].is_string()) {
        error(parentPath + "/" + name, "template", "expected a template name such as \"@zombie\"");
        return nullptr;
      }
      const std::string tname = stripAt(j["template"].get<std::string>());
      json tj;
      std::string tfile;
      if (!lib_.templateJson(tname, tj, tfile, errors_, file_, parentPath + "/" + name)) return nullptr;
      // If A places B and B places A, the list holds A and B when A comes up again, and the build
      // stops here instead of recursing without end. templateJson above only reads text, so it may
      // run before this check.
      if (std::find(lib_.templatesBuilding_.begin(), lib_.templatesBuilding_.end(), tname) !=
          lib_.templatesBuilding_.end()) {
        error(parentPath + "/" + name, "template", "template '@" + tname + "' places itself");
        return nullptr;
      }
      lib_.templatesBuilding_.push_back(tname);
      // While the template's JSON is built, file_ names the template's file, so that errors and
      // pending references found inside it point there. The placing file's name must be back
      // before the placing entry's own keys are read.
      const std::string savedFile = file_;
      file_ = tfile;
      // The null root makes the placed object its own "~" root, so "~" paths written in the
      // template stay within this placement and don't reach the tree around it.
      obj = buildPlain(tj, parent, nullptr, parentPath);
      file_ = savedFile;
      lib_.templatesBuilding_.pop_back();
      if (!obj) return nullptr;
      if (!name.empty()) obj->setName(name);
      path = parentPath + "/" + obj->name();
      applyCommon(j, *obj, path, true);
      // Overrides run before the entry's own components and children are added, so "set" reaches
      // only what the template brought along.
      if (j.contains("set")) applyOverrides(j["set"], *obj, path, templateRoot);
      addComponents(j, *obj, path, templateRoot);
      addChildren(j, *obj, path, templateRoot);
      checkKeys(j, path);
      return obj;
    }
    return buildPlain(j, parent, templateRoot, parentPath);
  }

  // Call this once, after every object of the file exists and setRoots has been called. Resolving
  // may build further templates, but each in a Builder of its own, so pending_ does not grow under
  // the loop. The result also covers errors recorded while building, not just those from
  // references.
  bool resolveAll() {
    for (auto& p : pending_) resolve(p);
    pending_.clear();
    return errors_.size() == errorsAtStart_;
  }

  // The roots that "/Root/Child" paths start from. They are not owned: the caller keeps the trees
  // alive until resolveAll is done.
  void setRoots(std::vector<SceneObject*> roots) { roots_ = std::move(roots); }
  std::size_t errorsAtStart_ = 0;

 private:
  // The raw component pointer holds because, once an object has components, neither buildObject
  // nor buildPlain gives it up. An early null return added after addComponents would leave entries
  // here that point at a destroyed component. The file is stored since file_ may name another one
  // by the time the reference is resolved.
  struct PendingRef {
    Component* component;
    const FieldDesc* field;
    json value;
    std::string objectPath;
    std::string file;
    SceneObject* templateRoot;
  };

  std::unique_ptr<SceneObject> buildPlain(const json& j, SceneObject* parent, SceneObject* templateRoot,
                                          const std::string& parentPath) {
    if (!j.is_object()) {
      error(parentPath, "", "an object entry must be a JSON object");
      return nullptr;
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      error(parentPath + "/?", "name", "every object needs a non-empty name");
      return nullptr;
    }
    const std::string name = j["name"].get<std::string>();
    // "/" separates the steps of a reference path and ":" sets off the component type, so a name
    // with either could not be looked up.
    if (name.find('/') != std::string::npos || name.find(':') != std::string::npos) {
      error(parentPath + "/" + name, "name", "a name may not contain '/' or ':'");
      return nullptr;
    }
    auto obj = std::make_unique<SceneObject>(lib_.world_, name);
    // Parent links let placement queries work while the tree is still being built.
    (void)parent;
    // Without a root from above, this object is what "~" means for the fields and children written
    // in its entry. Otherwise the outer root is handed on unchanged, so "~" means the same at
    // every depth.
    SceneObject* root = templateRoot ? templateRoot : obj.get();
    const std::string path = parentPath + "/" + name;
    applyCommon(j, *obj, path, false);
    addComponents(j, *obj, path, root);
    addChildren(j, *obj, path, root);
    checkKeys(j, path);
    return obj;
  }

  // Catches misspelt keys, which would otherwise be ignored without a word.
  void checkKeys(const json& j, const std::string& path) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end())
        error(path, it.key(),
              "unknown object key (known: name, tag, layer, active, position, rotation, scale, "
              "components, children, template, set)");
  }

  // Keys that are absent leave the object as it is. That is what lets a placement or an override
  // change one setting and keep the template's values for the rest.
  void applyCommon(const json& j, SceneObject& o, const std::string& path, bool placing) {
    (void)placing;
    if (j.contains("tag")) {
      if (j["tag"].is_string())
        o.setTag(j["tag"].get<std::string>());
      else
        error(path, "tag", "expected a text");
    }
    if (j.contains("layer")) {
      // The range is tested on the 64-bit value before it is narrowed: 4294967299 would become 3
      // as a 32-bit integer and look like a valid layer.
      if (j["layer"].is_number_integer() && j["layer"].get<std::int64_t>() >= 0 &&
          j["layer"].get<std::int64_t>() <= 31)
        o.setLayer(j["layer"].get<int>());
      else
        error(path, "layer", "expected an integer from 0 to 31");
    }
    if (j.contains("active")) {
      if (j["active"].is_boolean())
        o.setActive(j["active"].get<bool>());
      else
        error(path, "active", "expected true or false");
    }
    Value v;
    std::string reason;
    if (j.contains("position")) {
      if (jsonToValue(j["position"], FieldKind::Vec3, v, reason))
        o.placement().setLocalPosition(std::get<glm::vec3>(v));
      else
        error(path, "position", reason);
    }
    if (j.contains("rotation")) {
      if (jsonToValue(j["rotation"], FieldKind::Vec3, v, reason))
        o.placement().setLocalEulerDegrees(std::get<glm::vec3>(v));
      else
        error(path, "rotation", "expected [x, y, z] angles in degrees");
    }
    if (j.contains("scale")) {
      // A single number scales evenly, so 2 means [2, 2, 2]. It is tried first because the Vec3
      // conversion accepts only arrays.
      float uniform = 0;
      if (jsonFloat(j["scale"], uniform))
        o.placement().setLocalScale(glm::vec3(uniform));
      else if (jsonToValue(j["scale"], FieldKind::Vec3, v, reason))
        o.placement().setLocalScale(std::get<glm::vec3>(v));
      else
        error(path, "scale", "expected a number or [x, y, z]");
    }
  }

  void addComponents(const json& j, SceneObject& o, const std::string& path, SceneObject* templateRoot) {
    if (!j.contains("components")) return;
    if (!j["components"].is_array()) {
      error(path, "components", "expected a list of components");
      return;
    }
    // A bad entry is reported and skipped, so that one load shows as many problems as it can. In a
    // placement, these components come on top of the template's own.
    for (const auto& cj : j["components"]) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        error(path, "components", "every component needs a \"type\"");
        continue;
      }
      const std::string typeName = cj["type"].get<std::string>();
      const TypeDesc* type = TypeRegistry::instance().find(typeName);
      if (!type) {
        error(path, typeName, "unknown component type '" + typeName + "'");
        continue;
      }
      Component& c = o.add(*type);
      // The JSON library keeps object keys sorted, so fields are set in alphabetical order and not
      // in the order written in the file. No setter may count on another field having been set
      // before it.
      for (auto it = cj.begin(); it != cj.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
          if (it.value().is_boolean())
            c.setEnabled(it.value().get<bool>());
          else
            error(path, typeName + ".enabled", "expected true or false");
          continue;
        }
        setField(c, *type, it.key(), it.value(), path, templateRoot);
      }
    }
  }

  void addChildren(const json& j, SceneObject& o, const std::string& path, SceneObject* templateRoot) {
    if (!j.contains("children")) return;
    if (!j["children"].is_array()) {
      error(path, "children", "expected a list of objects");
      return;
    }
    for (const auto& child : j["children"]) {
      // The child's whole subtree is built before it is attached. A child that could not be made
      // is left out, and its error is already in the list.
      auto c = buildObject(child, &o, templateRoot, path);
      if (c) attach(o, std::move(c));
    }
  }

  void attach(SceneObject& parent, std::unique_ptr<SceneObject> child) {
    lib_.world_.attachChild(std::move(child), parent);
  }

  void setField(Component& c, const TypeDesc& type, const std::string& fieldName, const json& value,
                const std::string& path, SceneObject* templateRoot) {
    const FieldDesc* f = type.field(fieldName);
    const std::string label = type.name + "." + fieldName;
    if (!f) {
      error(path, label, "unknown field of " + type.name);
      return;
    }
    if (isReferenceKind(f->kind)) {
      // The target may not exist yet, so even a null reference waits for resolveAll. The JSON
      // value is copied into the entry and does not depend on the parsed document.
      pending_.push_back({&c, f, value, path, file_, templateRoot});
      return;
    }
    Value v;
    std::string reason;
    // When the setter refuses a value, the reason is still the "expected ..." text that
    // jsonToValue left behind. The field's own check runs after the value has been stored, so a
    // refusal adds an error but does not undo the change.
    if (!jsonToValue(value, f->kind, v, reason) || !f->set(c, v))
      error(path, label, reason);
    else if (f->check && !f->check(v, reason))
      error(path, label, reason);
  }

  void applyOverrides(const json& set, SceneObject& root, const std::string& rootPath,
                      SceneObject* templateRoot) {
    if (!set.is_object()) {
      error(rootPath, "set", "expected an object of \"child/path:Type.field\": value pairs");
      return;
    }
    for (auto it = set.begin(); it != set.end(); ++it) {
      const std::string& key = it.key();
      // In "Head/Eye:Camera.nearClip" the colon is at 8 and the last dot at 15, which gives the
      // child "Head/Eye", the type "Camera" and the field "nearClip". Without a colon, as in
      // "Head.active", the part before the dot is the child. An empty child part means the placed
      // root itself, as in ":Camera.nearClip" or ".active".
      const std::size_t colon = key.find(':');
      const std::size_t dot = key.rfind('.');
      if (dot == std::string::npos) {
        error(rootPath, "set." + key, "expected \"child/path:Type.field\" or \"child/path.active\"");
        continue;
      }
      const std::string childPath = key.substr(0, colon != std::string::npos ? colon : dot);
      SceneObject* target = childPath.empty() ? &root : root.findChild(childPath);
      const std::string targetPath = rootPath + (childPath.empty() ? "" : "/" + childPath);
      if (!target) {
        error(rootPath, "set." + key, "no child '" + childPath + "' in the placed template");
        continue;
      }
      if (colon == std::string::npos) {
        // Wrapping the value in an object with one key lets applyCommon treat it just like an
        // object entry, with the same checks and messages.
        json obj = json::object();
        obj[key.substr(dot + 1)] = it.value();
        const std::string what = key.substr(dot + 1);
        if (what == "active" || what == "position" || what == "rotation" || what == "scale" ||
            what == "tag" || what == "layer")
          applyCommon(obj, *target, targetPath, true);
        else
          error(rootPath, "set." + key,
                "only active, position, rotation, scale, tag and layer can be set on an object");
        continue;
      }
      const std::string typeName = key.substr(colon + 1, dot - colon - 1);
      // Finds only components the template has, since the placing entry's own ones are added
      // later.
      Component* c = target->findComponent(typeName);
      if (!c) {
        error(targetPath, "set." + key, "the object has no " + typeName + " component");
        continue;
      }
      // References in overrides are written in the placing file: "~" is the placed root.
      setField(*c, c->type(), key.substr(dot + 1), it.value(), targetPath,
               templateRoot ? templateRoot : &root);
    }
  }

  // Finds the target of one reference. The first character picks the starting point: "@" a
  // template, "~" the root of the current template or tree, "/" the roots of the file. A part
  // after ":" names a component type. On failure it returns null and sets the reason, which the
  // caller reports with the field's label.
  Handled* lookup(const std::string& text, const PendingRef& p, bool wantComponent, std::string& reason) {
    std::string objectPart = text;
    std::string typePart;
    if (auto colon = text.find(':'); colon != std::string::npos) {
      objectPart = text.substr(0, colon);
      typePart = text.substr(colon + 1);
    }
    SceneObject* o = nullptr;
    if (!objectPart.empty() && objectPart[0] == '@') {
      // Gives the library's shared prototype, not a placed copy, and builds it now if no one has
      // asked for it before. Problems inside that template go to the log; this field only gets the
      // short reason below.
      o = lib_.templateObject(objectPart);
      if (!o) {
        reason = "unknown or broken template '" + objectPart + "'";
        return nullptr;
      }
    } else if (!objectPart.empty() && objectPart[0] == '~') {
      if (!p.templateRoot) {
        reason = "'~' paths only work inside a template";
        return nullptr;
      }
      std::string rest = objectPart.substr(1);
      // For "~/Child" the rest is "/Child", and its slash is cut off before the search. Both "~"
      // and "~/" mean the root itself.
      o = rest.empty() || rest == "/" ? p.templateRoot : p.templateRoot->findChild(rest.substr(1));
    } else if (!objectPart.empty() && objectPart[0] == '/') {
      std::string rest = objectPart.substr(1);
      // "/Root/Child" splits into the root "Root" and the child path "Child". Roots may share a
      // name, so the loop goes on to the next one of that name when the child is not found under
      // the first.
      const std::size_t slash = rest.find('/');
      const std::string rootName = rest.substr(0, slash);
      for (SceneObject* r : roots_)
        if (r->name() == rootName) {
          o = slash == std::string::npos ? r : r->findChild(rest.substr(slash + 1));
          if (o) break;
        }
    } else {
      reason =
          "a reference is an object path (\"/Root/Child\"), \"~/Child\" inside a template, or \"@template\"";
      return nullptr;
    }
    if (!o) {
      reason = "no object at '" + objectPart + "'";
      return nullptr;
    }
    if (!wantComponent) {
      if (!typePart.empty()) {
        reason = "this field takes an object, not a component";
        return nullptr;
      }
      return o;
    }
    // May be null if the field's type is not registered, so each use below checks it. The match on
    // the exact type works without it.
    const TypeDesc* want = TypeRegistry::instance().find(p.field->refType);
    Component* c = nullptr;
    if (typePart.empty()) {
      // With no type given, the field itself picks a component of the object.
      c = p.field->pick(*o);
    } else if (Component* named = o->findComponent(typePart)) {
      // The named component must also fit the field's type.
      if (std::type_index(typeid(*named)) == p.field->refType || (want && named->type().is(want->name)))
        c = named;
    }
    if (!c) {
      reason = "object '" + objectPart + "' has no " +
               (typePart.empty() ? (want ? want->name : "matching") : typePart) + " component";
      return nullptr;
    }
    return c;
  }

  void resolve(PendingRef& p) {
    const std::string label = p.component->typeName() + "." + p.field->name;
    const bool wantComponent =
        p.field->kind == FieldKind::ComponentRef || p.field->kind == FieldKind::ComponentRefList;
    const bool isList =
        p.field->kind == FieldKind::ObjectRefList || p.field->kind == FieldKind::ComponentRefList;
    std::string reason;
    // Reads one reference. JSON null is a valid empty reference and succeeds, whereas a null from
    // lookup means failure; that is why the success flag is returned apart from the target.
    auto one = [&](const json& j, Handled*& out) {
      if (j.is_null()) {
        out = nullptr;
        return true;
      }
      if (!j.is_string()) {
        reason = std::string("expected ") + fieldKindName(p.field->kind);
        return false;
      }
      out = lookup(j.get<std::string>(), p, wantComponent, reason);
      return out != nullptr;
    };
    Value v;
    if (isList) {
      if (!p.value.is_array()) {
        errorIn(p.file, p.objectPath, label, std::string("expected ") + fieldKindName(p.field->kind));
        return;
      }
      std::vector<Handled*> list;
      for (const auto& e : p.value) {
        Handled* h = nullptr;
        // One bad entry drops the whole list, so the field is never set to a shortened list with
        // shifted positions.
        if (!one(e, h)) {
          errorIn(p.file, p.objectPath, label, reason);
          return;
        }
        list.push_back(h);
      }
      v = std::move(list);
    } else {
      Handled* h = nullptr;
      if (!one(p.value, h)) {
        errorIn(p.file, p.objectPath, label, reason);
        return;
      }
      v = h;
    }
    if (!p.field->set(*p.component, v))
      errorIn(p.file, p.objectPath, label, "the target does not fit this field");
  }

  void error(const std::string& path, const std::string& field, const std::string& problem) {
    errors_.push_back({file_, path, field, problem});
  }
  // For problems found while resolving, when file_ may no longer name the file that the reference
  // was written in.
  void errorIn(const std::string& file, const std::string& path, const std::string& field,
               const std::string& problem) {
    errors_.push_back({file, path, field, problem});
  }

  ContentLibrary& lib_;
  std::string file_;
  std::vector<ContentError>& errors_;
  std::vector<PendingRef> pending_;
  std::vector<SceneObject*> roots_;
};

namespace {
// Whatever the JSON library throws while a file is read is a problem of that file, never an abort.
ContentError refusedByJson(const std::string& file, const json::exception& e) {
  std::string what = e.what();
  // Cuts the library's bracketed exception name and keeps the message after it.
  if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
  return {file, "", "", "the JSON could not be read: " + what};
}

// Keeps the list of templates being built right however the build ends.
struct BuildingGuard {
  BuildingGuard(std::vector<std::string>& list, std::string name) : list_(list) {
    list_.push_back(std::move(name));
  }
  // Removes the last entry, whichever it is, so guards must end in the reverse order of their
  // making, as nested scopes do.
  ~BuildingGuard() { list_.pop_back(); }
  BuildingGuard(const BuildingGuard&) = delete;
  BuildingGuard& operator=(const BuildingGuard&) = delete;
  std::vector<std::string>& list_;
};
}  // namespace

ContentLibrary::ContentLibrary(World& world) : world_(world) {}
ContentLibrary::~ContentLibrary() = default;

void ContentLibrary::setRoot(fs::path root) {
  root_ = std::move(root);
  // Both caches were filled under the old root. Texts given to addTemplateText do not come from
  // files and stay. Clearing templates_ destroys the prototypes, so pointers obtained from
  // templateObject end here.
  templates_.clear();
  parsedFiles_.clear();
}

// Finds a template's JSON without building anything. A registered text comes first and hides a
// file of the same name, then the cache of parsed files, then the templates folder. `file` is set
// in each case as the label for later errors, while an unknown template is reported against the
// place that used it.
bool ContentLibrary::templateJson(const std::string& name, json& out, std::string& file,
                                  std::vector<ContentError>& errors, const std::string& usedIn,
                                  const std::string& usedAt) {
  std::string text;
  // A registered text is parsed anew at each use and not put into parsedFiles_, because
  // addTemplateText may replace it or removeTemplateText may uncover the file behind it.
  const bool registered = templateTexts_.count(name) != 0;
  if (registered) {
    text = templateTexts_.at(name);
    file = "template @" + name;
  } else {
    const fs::path path = root_ / "templates" / (name + ".json");
    file = path.string();
    if (auto it = parsedFiles_.find(name); it != parsedFiles_.end()) {
      out = *it->second;
      return true;
    }
    // A template name is a plain file name; one that is empty or holds "/" or ".." is reported
    // like a missing file.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos ||
        !readFile(path, text)) {
      errors.push_back({usedIn, usedAt, "template", "unknown template '@" + name + "' (no " + file + ")"});
      return false;
    }
  }
  std::string reason;
  if (!parseJsonText(text, out, reason)) {
    errors.push_back({file, "", "", "not valid JSON, " + reason});
    return false;
  }
  if (!out.is_object()) {
    errors.push_back({file, "", "", "a template file holds one object"});
    return false;
  }
  // Only files that parse are kept: a broken one is reported again at every use.
  if (!registered) parsedFiles_[name] = std::make_unique<json>(out);
  return true;
}

bool ContentLibrary::buildSceneFromText(const std::string& text, const std::string& fileLabel,
                                        std::vector<std::unique_ptr<SceneObject>>& roots,
                                        std::vector<ContentError>& errors) {
  // The caller's list may already hold errors from other files, so success is judged by what this
  // build adds.
  const std::size_t before = errors.size();
  json j;
  std::string reason;
  if (!parseJsonText(text, j, reason)) {
    errors.push_back({fileLabel, "", "", "not valid JSON, " + reason});
    return false;
  }
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    errors.push_back({fileLabel, "", "objects", "a scene file is an object with a list \"objects\""});
    return false;
  }
  Builder b(*this, fileLabel, errors);
  b.errorsAtStart_ = before;
  std::vector<std::unique_ptr<SceneObject>> built;
  try {
    // All roots are built before any reference is resolved, so an object may refer to one listed
    // after it.
    for (const auto& oj : j["objects"])
      if (auto o = b.buildObject(oj, nullptr, nullptr, "")) built.push_back(std::move(o));
    std::vector<SceneObject*> rootPtrs;
    for (auto& o : built) rootPtrs.push_back(o.get());
    b.setRoots(rootPtrs);
    // On any error `built` goes out of scope and takes the partly made objects with it. `roots` is
    // touched only after this point, so the caller gets the whole scene or nothing.
    if (!b.resolveAll() || errors.size() != before) return false;
  } catch (const json::exception& e) {
    errors.push_back(refusedByJson(fileLabel, e));
    return false;
  }
  for (auto& o : built) roots.push_back(std::move(o));
  return true;
}

bool ContentLibrary::buildScene(const std::string& name, std::vector<std::unique_ptr<SceneObject>>& roots,
                                std::vector<ContentError>& errors) {
  const fs::path path = root_ / "scenes" / (name + ".json");
  std::string text;
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos ||
      !readFile(path, text)) {
    errors.push_back({path.string(), "", "", "there is no scene named '" + name + "'"});
    return false;
  }
  return buildSceneFromText(text, path.string(), roots, errors);
}

void ContentLibrary::removeTemplateText(const std::string& name) {
  templateTexts_.erase(stripAt(name));
  // The prototype built from the text goes too, so the next use starts from the file, if there is
  // one.
  templates_.erase(stripAt(name));
}

bool ContentLibrary::addTemplateText(const std::string& name, const std::string& text,
                                     std::vector<ContentError>& errors) {
  // Stored before the build, because templateJson finds the text here. The old prototype is
  // dropped so that later references see the new text.
  templateTexts_[stripAt(name)] = text;
  templates_.erase(stripAt(name));
  const std::size_t before = errors.size();
  // A list of its own, starting empty: this Builder's errorsAtStart_ stays 0, so errors the caller
  // already had would make resolveAll fail. Everything found is passed on at the end.
  std::vector<ContentError> found;
  SceneObject* t = nullptr;
  {
    // Build now so problems are reported to the caller rather than to the log.
    json j;
    std::string file;
    if (!templateJson(stripAt(name), j, file, found, "template @" + stripAt(name), "")) {
      errors.insert(errors.end(), found.begin(), found.end());
      return false;
    }
    Builder b(*this, file, found);
    std::unique_ptr<SceneObject> root;
    try {
      BuildingGuard building(templatesBuilding_, stripAt(name));
      root = b.buildObject(j, nullptr, nullptr, "");
    } catch (const json::exception& e) {
      found.push_back(refusedByJson(file, e));
    }
    if (root) {
      b.setRoots({root.get()});
      // Only a template without any error becomes the prototype; otherwise the root is destroyed
      // at the end of this block.
      if (b.resolveAll() && found.empty()) {
        t = root.get();
        templates_[stripAt(name)] = std::move(root);
      }
    }
  }
  errors.insert(errors.end(), found.begin(), found.end());
  return t != nullptr && errors.size() == before;
}

// Builds a new tree that the caller owns and does not put it into templates_. The root is returned
// even when fields or references failed, so a caller must check `errors` as well as the pointer.
std::unique_ptr<SceneObject> ContentLibrary::buildTemplate(const std::string& name,
                                                           std::vector<ContentError>& errors) {
  json j;
  std::string file;
  if (!templateJson(name, j, file, errors, "template @" + name, "")) return nullptr;
  Builder b(*this, file, errors);
  // Stays in force while references are resolved. A field that refers to the template's own name
  // then gets null from templateObject instead of starting the same build again.
  BuildingGuard building(templatesBuilding_, name);
  try {
    auto root = b.buildObject(j, nullptr, nullptr, "");
    if (root) {
      b.setRoots({root.get()});
      b.resolveAll();
    }
    return root;
  } catch (const json::exception& e) {
    errors.push_back(refusedByJson(file, e));
    return nullptr;
  }
}

// Returns the shared prototype, which the library owns, and builds it on first use. It has no
// error list to fill, so problems go to the log. Failures are not kept, so each later call tries
// again and logs again.
SceneObject* ContentLibrary::templateObject(const std::string& rawName) {
  const std::string name = stripAt(rawName);
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
  // Two templates whose fields refer to each other both fail because of this: building A asks for
  // B, B asks for A, which is still in the list, so B is broken and then so is A.
  if (std::find(templatesBuilding_.begin(), templatesBuilding_.end(), name) != templatesBuilding_.end()) {
    return nullptr;  // refers to itself while being built
  }
  std::vector<ContentError> errors;
  auto root = buildTemplate(name, errors);
  if (!root || !errors.empty()) {
    for (auto& e : errors) world_.log().error(e.message());
    return nullptr;
  }
  SceneObject* out = root.get();
  templates_[name] = std::move(root);
  return out;
}

namespace {
// Links each original object and component to its copy. The component pairs are listed separately
// for the second pass, which copies the fields.
struct CloneMap {
  std::map<const Handled*, Handled*> map;
  std::vector<std::pair<const Component*, Component*>> components;
};

// The first pass of a clone: it makes the objects and components with their basic settings but
// copies no fields, since a field may refer to something not yet cloned.
std::unique_ptr<SceneObject> cloneShape(World& world, const SceneObject& src, CloneMap& m) {
  auto copy = std::make_unique<SceneObject>(world, src.name());
  copy->setTag(src.tag());
  copy->setLayer(src.layer());
  copy->setActive(src.activeSelf());
  copy->placement().setLocalPosition(src.placement().localPosition());
  copy->placement().setLocalRotation(src.placement().localRotation());
  copy->placement().setLocalScale(src.placement().localScale());
  m.map[&src] = copy.get();
  for (auto& c : src.components()) {
    const TypeDesc& type = c->type();
    // A type without a create function cannot be made, so the copy goes without that component.
    if (!type.create) continue;
    Component& made = copy->add(type);
    made.setEnabled(c->enabled());
    m.map[c.get()] = &made;
    m.components.push_back({c.get(), &made});
  }
  for (auto& child : src.children()) world.attachChild(cloneShape(world, *child, m), *copy);
  return copy;
}

// A reference to something inside the cloned tree moves to its copy. One that points outside, such
// as to a template prototype, is not in the map and stays the same, as does null.
Handled* remap(const CloneMap& m, Handled* h) {
  auto it = m.map.find(h);
  return it == m.map.end() ? h : it->second;
}
}  // namespace

// Works in two passes: the shape first, then the fields, once each original has its counterpart in
// the map. Only fields listed in the type's description are copied; other members of the new
// components keep their initial values.
std::unique_ptr<SceneObject> ContentLibrary::cloneTree(const SceneObject& original) {
  CloneMap m;
  auto copy = cloneShape(world_, original, m);
  for (auto& [src, dst] : m.components) {
    for (const FieldDesc& f : dst->type().fields) {
      // The getter takes a non-const component, hence the cast.
      Value v = f.get(const_cast<Component&>(*src));
      if (auto* h = std::get_if<Handled*>(&v)) *h = remap(m, *h);
      if (auto* list = std::get_if<std::vector<Handled*>>(&v))
        for (auto& h : *list) h = remap(m, h);
      f.set(*dst, v);
    }
  }
  return copy;
}

namespace {
// The names of the .json files in a content folder, sorted; none when the folder is missing.
std::vector<std::string> jsonNamesIn(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // With an error code, a folder that cannot be opened gives an empty range instead of an
  // exception. Subfolders are not searched, and "zombie.json" yields "zombie".
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

std::vector<std::string> ContentLibrary::sceneNames() const {
  return jsonNamesIn(root_ / "scenes");
}

// Says only that the file exists; the scene may still fail to build.
bool ContentLibrary::hasScene(const std::string& name) const {
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
    return false;
  std::error_code ec;
  return fs::is_regular_file(root_ / "scenes" / (name + ".json"), ec);
}

std::vector<std::string> ContentLibrary::templateNames() const {
  return jsonNamesIn(root_ / "templates");
}

// Builds every template file and every scene once, only to collect their errors, and throws the
// objects away.
std::vector<ContentError> ContentLibrary::checkAll() {
  std::vector<ContentError> errors;
  std::error_code ec;
  if (!fs::is_directory(root_ / "scenes", ec)) {
    errors.push_back({root_.string(), "", "", "no scenes folder in the content folder"});
    return errors;
  }
  for (const auto& name : templateNames()) {
    // Drops the cached prototype, so a later reference to this template builds it again and does
    // not reuse the old one.
    templates_.erase(name);
    buildTemplate(name, errors);
  }
  for (const auto& name : sceneNames()) {
    // Declared inside the loop so that each scene's objects are destroyed before the next scene is
    // built.
    std::vector<std::unique_ptr<SceneObject>> roots;
    buildScene(name, roots, errors);
  }
  // The same problem may be met through several placements: report it once.
  std::vector<ContentError> unique;
  for (auto& e : errors) {
    const std::string m = e.message();
    // Two errors count as the same when file, object, field and problem give the same message; the
    // first is kept, in the order found.
    if (std::none_of(unique.begin(), unique.end(), [&](const ContentError& u) { return u.message() == m; }))
      unique.push_back(e);
  }
  return unique;
}

}  // namespace sd
