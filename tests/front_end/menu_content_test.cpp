// The shipped menu scenes: every button operation of the menus has a button, and every button a person
// can reach sits on the screen and takes its own press.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_service.h"
#include "engine/content_library.h"
#include "engine/type_registry.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"

namespace sd {
namespace {

const std::vector<std::string> kMenuScenes = {"Main",   "Menuselect", "Menu",    "Levels",
                                              "Level2", "Level3",     "Level4",  "Level5",
                                              "Level6", "Loading",    "Weapons", "Weapons2"};

struct ShippedWorld {
  World world;
  ShippedWorld() {
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    AudioService::install(world);
  }
};

void collectButtons(World& world, std::vector<Button*>& out) {
  world.forEachRoot([&](SceneObject& root) { root.getAllInChildren<Button>(out, true); });
}

TEST(MenuContent, EveryButtonOperationHasAButton) {
  std::set<std::string> bound;
  for (const auto& scene : kMenuScenes) {
    ShippedWorld w;
    ASSERT_TRUE(w.world.loadSceneNow(scene)) << scene;
    std::vector<Button*> buttons;
    collectButtons(w.world, buttons);
    for (Button* b : buttons)
      for (const auto& entry : b->onClick) bound.insert(entry);
  }
  // Operations that no button calls by design: started by code, bound to events this engine has no
  // control for, or offered only to other screens.
  const std::set<std::string> unbound = {
      "Menu.ShowRewardedAd",   "Music.Rate",     "SliderMenu.ContentDrag", "SelectMus.UpdateTrack",
      "Loading.delaybeginnow", "Loading.Begin2", "Loading.Begin2original", "AdManager.Exit2",
      "OpenScene.Open"};
  for (const char* type : {"Menu", "MenuWeapons", "MenuWeapons2", "SelectMus", "SliderMenu", "AdManager"}) {
    const TypeDesc* desc = TypeRegistry::instance().find(type);
    ASSERT_NE(desc, nullptr) << type;
    for (const auto& op : desc->ops) {
      const std::string entry = std::string(type) + "." + op.name;
      if (unbound.count(entry)) continue;
      EXPECT_TRUE(bound.count(entry)) << "no menu button calls " << entry;
    }
  }
  EXPECT_TRUE(bound.count("OpenScene.Open"));
}

TEST(MenuContent, ReachableButtonsAreOnScreenAndTakeTheirOwnPress) {
  for (const auto& scene : kMenuScenes) {
    ShippedWorld w;
    w.world.prefs().set("FirstRun", 1);
    w.world.prefs().set("LevelUnlock", 61);
    w.world.prefs().set("Gold", 100000);
    ASSERT_TRUE(w.world.loadSceneNow(scene)) << scene;
    // Buy everything so that no lock hides a button; let the carousel settle.
    for (const char* flag : {"Shotgun", "MP5", "AK47", "M4", "Sniper", "Bow", "Katana", "Grenade", "Shield"})
      w.world.prefs().set(flag, 1);
    for (int i = 0; i < 5; ++i) w.world.step(1.f / 60.f);
    std::vector<Button*> buttons;
    collectButtons(w.world, buttons);
    for (Button* b : buttons) {
      if (!b->object().activeInHierarchy() || !b->interactable) continue;
      ScreenRect r;
      ASSERT_TRUE(w.world.ui().screenRect(b->object(), r)) << scene << " " << b->object().path();
      const bool carousel = b->object().path().find("/View/Content/") != std::string::npos;
      if (carousel && (r.x + r.w < 0.f || r.x > 1280.f)) continue;  // scrolled out of view
      EXPECT_GE(r.x, 0.f) << scene << " " << b->object().path();
      EXPECT_GE(r.y, 0.f) << scene << " " << b->object().path();
      EXPECT_LE(r.x + r.w, 1280.f) << scene << " " << b->object().path();
      EXPECT_LE(r.y + r.h, 720.f) << scene << " " << b->object().path();
      EXPECT_GE(r.h, 40.f) << scene << " " << b->object().path() << " is too small to tap";
      // Press its centre on a copy of the layout: only ask which element is on top, without clicking.
      const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
      const auto& items = w.world.ui().layout();
      const Component* top = nullptr;
      for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->rect.contains(cx, cy) || it->kind == UiItemKind::Text) continue;
        if (it->kind == UiItemKind::Image && !static_cast<UiImage*>(it->element)->raycastTarget) continue;
        top = it->element;
        break;
      }
      EXPECT_EQ(top, b) << scene << ": something covers " << b->object().path();
    }
  }
}

}  // namespace
}  // namespace sd
