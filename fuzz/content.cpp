// The content loader: a scene file and up to three template files ("@t1".."@t3"), apart by lines of
// "----", built and resolved together with the shipped templates, then copied as the game copies them.
// One library serves every run, as one serves the whole game: the shipped templates are read once, before
// the first input, and what an input registered is forgotten before the next, so no input sees another's
// templates.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content_library.h"
#include "engine/scene_object.h"
#include "engine/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static sd::World* world = [] {
    auto* w = new sd::World();
    w->log().echoTo(nullptr, sd::LogLevel::Error);
    return w;
  }();
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() < 4) {
    const std::size_t cut = input.find("\n----\n", start);
    parts.push_back(input.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 6;
  }
  static sd::ContentLibrary& library = []() -> sd::ContentLibrary& {
    auto* l = new sd::ContentLibrary(*world);
    l->setRoot(SMASHDOWN_SOURCE_CONTENT);
    // Every shipped template is read and built before the first input, so that no input fills the
    // library's caches: libFuzzer then sees each input free all it took, and any input that does not is
    // a leak it reports there and then (a cache filled by the first input to use a template would make it
    // run that input again and call it clean, leaks in the loading code included).
    for (const std::string& name : l->templateNames()) l->templateObject(name);
    // Building and copying every shipped scene once fills what the world keeps from content (what a
    // scene's components look up once and keep) before the first input, for the same reason.
    for (const std::string& name : l->sceneNames()) {
      std::vector<std::unique_ptr<sd::SceneObject>> roots;
      std::vector<sd::ContentError> errors;
      l->buildScene(name, roots, errors);
      for (auto& root : roots) l->cloneTree(*root);
    }
    return *l;
  }();
  static const char* const kNames[] = {"t1", "t2", "t3"};
  std::vector<sd::ContentError> errors;
  for (std::size_t i = 1; i < parts.size(); ++i) library.addTemplateText(kNames[i - 1], parts[i], errors);
  std::vector<std::unique_ptr<sd::SceneObject>> roots;
  const bool built = library.buildSceneFromText(parts[0], "fuzz.json", roots, errors);
  if (!built && errors.empty()) __builtin_trap();  // a refusal always says why
  for (auto& root : roots) library.cloneTree(*root);
  for (const sd::ContentError& e : errors) (void)e.message();
  // Forgotten before the input ends, not when the next begins: each input gives back all it took.
  roots.clear();
  for (const char* name : kNames) library.removeTemplateText(name);
  // The world's log keeps every line, and a template that names a missing one says so there; a fresh
  // log gives those lines back too.
  if (!world->log().lines().empty()) {
    world->log() = sd::Log();
    world->log().echoTo(nullptr, sd::LogLevel::Error);
  }
  return 0;
}
