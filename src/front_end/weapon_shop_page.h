#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"
#include "front_end/shop_rules.h"

namespace sd {

// What the two weapon-shop pages share: the gold text, the soldier marks, the success sound and the
// per-frame redraw from the store. The pages hold no state of their own.
class WeaponShopPage : public Component {
 public:
  std::string cash;  // clip played once when a buy or an upgrade succeeds
  Ref<UiText> GoldText;
  Ref<SceneObject> SoldierOn;
  Ref<SceneObject> SoldierOff;

  static constexpr BuyRule kSoldier{"BuySoldier", "Soldier", 10000};

  void BuySoldier() { buy(kSoldier); }

 protected:
  template <class Page>
  static void describeShared(TypeInfo<Page>& t) {
    t.field("cash", &Page::cash)
        .field("GoldText", &Page::GoldText)
        .field("SoldierOn", &Page::SoldierOn)
        .field("SoldierOff", &Page::SoldierOff)
        .op("BuySoldier", &Page::BuySoldier);
  }

  void upgrade(const UpgradeRule& rule);
  void buy(const BuyRule& rule);
  void pick(const char* key, int weapon, const char* nextScene);

  // Steps 1 and 2 of the redraw: the gold balance and the soldier marks.
  void showGoldAndSoldier();
  void showUpgrade(const Ref<UiText>& text, const UpgradeRule& rule);
  // A bought weapon's lock goes; locks are never shown again.
  void hideLockIfOwned(const Ref<SceneObject>& lock, const char* flag);
};

}  // namespace sd
