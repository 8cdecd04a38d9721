/*
 * Tests scripts that choose or reveal objects when a scene starts: which kid is shown, where the
 * page lies, which character appears, and a hint zone that answers a player part. The random
 * choices are repeated over a range of world seeds, checking both that a single run is valid and,
 * for kids and pages, that every option turns up. Scripts that need references are set up on an
 * inactive object and activated last.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/box_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "scenario/brian_position.h"
#include "scenario/kidinfo.h"
#include "scenario/kidposition.h"
#include "scenario/pageposition.h"
#include "support/world_steps.h"

namespace sd {
namespace {

TEST(KidPosition, ShowsExactlyOneOfTheFourKidsAndEachCanBeChosen) {
  std::set<std::string> chosen;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    World world{nullptr, seed};
    SceneObject& script = world.createObject("KidPlaces");
    script.setActive(false);
    auto& places = script.add<kidposition>();
    // Pointers to the four fields let the loops fill and read them by index, changing the script's
    // own references and not copies.
    Ref<SceneObject>* slots[] = {&places.kid, &places.kid2, &places.kid3, &places.kid4};
    for (int i = 0; i < 4; ++i) {
      SceneObject& kid = world.createObject("Kid" + std::to_string(i));
      kid.setActive(false);
      *slots[i] = Ref<SceneObject>(kid);
    }
    script.setActive(true);
    // The kids all start hidden, so an active one was shown by the script. The check comes without
    // a world step, so the choice has to be made during activation.
    int active = 0;
    for (Ref<SceneObject>* s : slots) {
      if (s->get()->activeSelf()) {
        ++active;
        chosen.insert(s->get()->name());
      }
    }
    EXPECT_EQ(active, 1);
  }
  EXPECT_EQ(chosen.size(), 4u);
}

TEST(PagePosition, MovesThePageToOneOfItsSpotsLyingFlat) {
  std::set<int> spotsUsed;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    World world{nullptr, seed};
    SceneObject& page = world.createObject("Page");
    auto& script = page.add<pageposition>();
    world.step(0.05f);
    const glm::vec3 at = page.placement().position();
    // At most one spot lies within a tenth of a millimetre of the page, so a run adds one index; a
    // page that is elsewhere adds none and shows up as a short set at the end.
    for (int i = 0; i < 3; ++i)
      if (glm::distance(at, script.spots[i]) < 1e-4f) spotsUsed.insert(i);
    const glm::vec3 euler = glm::degrees(glm::eulerAngles(page.placement().rotation()));
    const glm::quat expected(glm::radians(glm::vec3(90, 270, 0)));
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1. Comparing Euler angles would be fragile at a pitch of 90 degrees.
    EXPECT_NEAR(std::abs(glm::dot(page.placement().rotation(), expected)), 1.f, 1e-4f) << euler.x;
  }
  EXPECT_EQ(spotsUsed.size(), 3u) << "every one of the three default spots is drawn";
}

TEST(PagePosition, SceneSpotsReplaceTheDefaults) {
  World world;
  SceneObject& page = world.createObject("Page");
  page.setActive(false);
  // Set while the page is inactive, so the list is in place before the script draws; with one
  // entry the result does not depend on the seed.
  page.add<pageposition>().spots = {{1, 2, 3}};
  page.setActive(true);
  world.step(0.05f);
  EXPECT_EQ(page.placement().position(), glm::vec3(1, 2, 3));
}

TEST(BrianChoice, LevelOneAlwaysShowsTheSecondCharacter) {
  struct Case {
    int level;
    std::size_t entries;
  };
  // The cases cover level one with several entries and with a single one, and two other levels
  // with different list sizes.
  for (const Case c : {Case{1, 3}, Case{1, 1}, Case{2, 3}, Case{7, 2}}) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
      World world{nullptr, seed};
      world.prefs().set(keys::Level, c.level);
      SceneObject& script = world.createObject("Brians");
      script.setActive(false);
      auto& choice = script.add<BrianPosition>();
      for (std::size_t i = 0; i < c.entries; ++i) {
        SceneObject& brian = world.createObject("Brian" + std::to_string(i));
        brian.setActive(false);
        choice.Brian.push_back(Ref<SceneObject>(brian));
      }
      script.setActive(true);
      world.step(0.05f);
      int active = 0;
      for (std::size_t i = 0; i < c.entries; ++i) active += choice.Brian[i].get()->activeSelf();
      EXPECT_EQ(active, 1);
      // On level one the expected entry is 1, limited to the end of the list: 3 entries give
      // min(1, 2) = 1, a single entry gives min(1, 0) = 0. On other levels the script's own index
      // is taken, so this checks that the index and the shown character agree.
      const std::size_t expected =
          c.level == 1 ? std::min<std::size_t>(1, c.entries - 1) : static_cast<std::size_t>(choice.index);
      EXPECT_TRUE(choice.Brian[expected].get()->activeSelf()) << "level " << c.level;
    }
  }
}

TEST(KidHint, PlayerPartShowsTheHintForTenSecondsAndTheSignalForGood) {
  World world;
  PhysicsWorld::install(world);
  SceneObject& info = world.createObject("Info");
  SceneObject& signal = world.createObject("Signal");
  info.setActive(false);
  signal.setActive(false);
  SceneObject& zone = world.createObject("HintZone");
  auto& box = zone.add<BoxShape>();
  box.size = {2, 2, 2};
  box.isTrigger = true;
  auto& hint = zone.add<kidinfo>();
  hint.info = Ref<SceneObject>(info);
  hint.signal = Ref<SceneObject>(signal);
  SceneObject& body = world.createObject("Body");
  body.setTag("Player");  // the body itself is not what the hint answers
  body.add<SphereShape>();
  // Steps of the fixed physics length let the trigger overlap be noticed; 0.1 s holds several of
  // them.
  test::runSeconds(world, 0.1f, Time::kDefaultFixedStep);
  EXPECT_FALSE(info.activeSelf());
  SceneObject& part = world.createObject("Head");
  part.setTag("Player1");
  part.add<SphereShape>();
  test::runSeconds(world, 0.1f, Time::kDefaultFixedStep);
  EXPECT_TRUE(info.activeSelf());
  EXPECT_TRUE(signal.activeSelf());
  // Together with the 0.1 s above, this passes the ten seconds counted from the moment the part
  // was noticed.
  test::runSeconds(world, 10.f, Time::kDefaultFixedStep);
  EXPECT_FALSE(info.activeSelf());
  EXPECT_TRUE(signal.activeSelf());
}

}  // namespace
}  // namespace sd
