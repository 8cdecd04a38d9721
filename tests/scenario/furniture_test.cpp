/*
 * Checks the use logic of opencommode and opendoor with made-up clips and a null audio backend, so
 * no content is loaded. The fixture puts one AnimationPlayer on a parent object, and the pieces
 * under test are created as its children, named after real parts because the name selects the
 * behaviour. A test calls PickUpItem, then reads the open flag, the playing clip, the recorded
 * sounds and the state of the shape. Time passes through run, which has to outlast the one-second
 * pause after a use before the next use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/physics/box_shape.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "scenario/opencommode.h"
#include "scenario/opendoor.h"
#include "support/world_steps.h"

namespace sd {
namespace {

// A clip name expected by a test must be listed here as well, because the fixture registers just
// these on the furniture's player.
const char* const kFurnitureClips[] = {"FPH_Commode_Open01",
                                       "FPH_Commode_Close01",
                                       "FPH_Commode_Open02",
                                       "FPH_Commode_Close02",
                                       "FPH_Commode_Open03",
                                       "FPH_Commode_Close03",
                                       "FPH_BedsideTable_Open",
                                       "FPH_BedsideTable_Close",
                                       "FPH_BedsideTable2up_Open",
                                       "FPH_BedsideTable2up_Close",
                                       "FPH_BedsideTable2down_Open",
                                       "FPH_BedsideTable2down_Close",
                                       "Cabinetrightopen",
                                       "Cabinetrightclose",
                                       "Cabinetleftopen",
                                       "Cabinetleftclose",
                                       "Library",
                                       "closet",
                                       "closet2open",
                                       "closet2close",
                                       "FPH_Door_Open",
                                       "FPH_Door_Close"};

// The reference members are initialised in declaration order, so world must stay first, and
// furniture must stay ahead of anim, which is added to it.
struct FurnitureFixture : ::testing::Test {
  World world;
  AudioService& audio = AudioService::install(world);
  SceneObject& furniture = world.createObject("Furniture");
  AnimationPlayer& anim = furniture.add<AnimationPlayer>();

  FurnitureFixture() {
    // Half a second is shorter than the 1.5 s the tests wait between two uses, so a clip has run
    // its length by the second use.
    for (const char* clip : kFurnitureClips) anim.addClip(clip, 0.5f);
    for (const char* clip : {"open", "close", "full", "locked"}) audio.clips().define(clip, 0.2f);
  }
  // Builds a usable part under the furniture: the tag, a shape that can be switched off, and three
  // distinct sound names, so a test can tell from the record which one was played. The part has no
  // AnimationPlayer of its own; its clips are expected on the parent's.
  opencommode& piece(const std::string& name) {
    SceneObject& part = world.createObject(name, &furniture);
    part.setTag("Usable");
    part.add<BoxShape>();
    auto& c = part.add<opencommode>();
    c.pickupSound = "open";
    c.closeSound = "close";
    c.fullSound = "full";
    return c;
  }
  // Returns the clips played since the previous call, in order, so a call also clears the way for
  // the next check. The cast holds because the fixture runs on the null backend.
  std::vector<std::string> sounds() {
    std::vector<std::string> clips;
    auto& backend = static_cast<NullAudioBackend&>(audio.backend());
    for (const AudioPlayRecord& r : backend.takeNewPlays()) clips.push_back(r.clip);
    return clips;
  }
  void run(float seconds) { test::runSeconds(world, seconds); }
};

using Sounds = std::vector<std::string>;

TEST_F(FurnitureFixture, EveryToggleRowPlaysItsOwnClipsBothWays) {
  struct Row {
    const char* name;
    const char* openClip;
    const char* closeClip;
  };
  // The nine rows share one furniture and one player, and earlier parts stay in the world. Each
  // row therefore ends with its sounds taken and the player stopped, so that nothing it started
  // can satisfy the next row's checks.
  for (const Row& row :
       {Row{"FPH_Commode_001", "FPH_Commode_Open01", "FPH_Commode_Close01"},
        Row{"FPH_Commode_002", "FPH_Commode_Open02", "FPH_Commode_Close02"},
        Row{"FPH_Commode_003", "FPH_Commode_Open03", "FPH_Commode_Close03"},
        Row{"FPH_BedSideTable_001", "FPH_BedsideTable_Open", "FPH_BedsideTable_Close"},
        Row{"FPH_BedSideTableTwo_001", "FPH_BedsideTable2up_Open", "FPH_BedsideTable2up_Close"},
        Row{"FPH_BedSideTableTwo_002", "FPH_BedsideTable2down_Open", "FPH_BedsideTable2down_Close"},
        Row{"DoorCabinet01", "Cabinetrightopen", "Cabinetrightclose"},
        Row{"DoorCabinet02", "Cabinetleftopen", "Cabinetleftclose"},
        Row{"FPH_Closet_002", "closet2open", "closet2close"}}) {
    opencommode& c = piece(row.name);
    c.PickUpItem();
    EXPECT_TRUE(c.open) << row.name;
    EXPECT_TRUE(anim.isPlaying(row.openClip)) << row.name;
    EXPECT_EQ(sounds(), (Sounds{"open", "full"})) << row.name;
    // Waits past the second in which the shape is off, so the next call counts as a separate use.
    run(1.5f);
    c.PickUpItem();
    EXPECT_FALSE(c.open) << row.name;
    EXPECT_TRUE(anim.isPlaying(row.closeClip)) << row.name;
    EXPECT_EQ(sounds(), (Sounds{"close", "full"})) << row.name;
    anim.stop();
  }
}

TEST_F(FurnitureFixture, EachUseSwitchesTheShapeOffForOneSecond) {
  opencommode& c = piece("FPH_Commode_002");
  auto* shape = c.object().get<BoxShape>();
  c.PickUpItem();
  EXPECT_FALSE(shape->enabled());
  // Probes both sides of the one-second mark: still off after 0.9 s, on again after 0.9 + 0.2 =
  // 1.1 s.
  run(0.9f);
  EXPECT_FALSE(shape->enabled());
  run(0.2f);
  EXPECT_TRUE(shape->enabled());
}

TEST_F(FurnitureFixture, BookOpensOnceWithoutTheFullSound) {
  opencommode& c = piece("book_open");
  c.PickUpItem();
  EXPECT_TRUE(anim.isPlaying("Library"));
  EXPECT_EQ(sounds(), Sounds{"open"});
  run(1.5f);
  // Stopping the player first means that a clip found playing after the second use could only come
  // from that use.
  anim.stop();
  c.PickUpItem();
  EXPECT_TRUE(c.open);
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_TRUE(sounds().empty());
}

TEST_F(FurnitureFixture, FirstClosetOpensOnceThenOnlyPlaysItsFullSoundAndIsNoLongerUsable) {
  opencommode& c = piece("FPH_Closet_001");
  c.PickUpItem();
  EXPECT_TRUE(anim.isPlaying("closet"));
  EXPECT_EQ(c.object().tag(), "Untagged");
  auto& backend = static_cast<NullAudioBackend&>(audio.backend());
  // An assertion that ends the test, because the next lines index entries 0 and 1. It reads
  // plays() instead of calling sounds(), since volumes are needed and sounds() returns names only.
  ASSERT_EQ(backend.plays().size(), 2u);
  EXPECT_FLOAT_EQ(backend.plays()[0].volume, 1.f) << "the closet's opening is louder than the others";
  EXPECT_FLOAT_EQ(backend.plays()[1].volume, 0.75f);
  // Called for its side effect: it discards the two opening sounds, so the later check sees just
  // those of the second use.
  sounds();
  run(1.5f);
  c.PickUpItem();
  EXPECT_EQ(sounds(), Sounds{"full"});
}

TEST_F(FurnitureFixture, RemoteControlSwitchesBetweenItsTwoLooks) {
  opencommode& c = piece("LogHouse_RemoteControl");
  SceneObject& on = world.createObject("On", &c.object());
  SceneObject& off = world.createObject("Off", &c.object());
  // Starts in the off look, with On hidden and Off shown, so the first use has to flip both
  // children.
  on.setActive(false);
  c.PickUpItem();
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());
  EXPECT_EQ(sounds(), Sounds{"open"});
  run(1.5f);
  c.PickUpItem();
  EXPECT_FALSE(on.activeSelf());
  EXPECT_TRUE(off.activeSelf());
  EXPECT_TRUE(sounds().empty()) << "switching off is silent";
}

TEST_F(FurnitureFixture, UnknownNameReactsToNothing) {
  opencommode& c = piece("Sofa");
  c.PickUpItem();
  EXPECT_FALSE(c.open);
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_TRUE(sounds().empty());
  // An enabled shape shows that a name without a behaviour does not even start the one-second
  // pause.
  EXPECT_TRUE(c.object().get<BoxShape>()->enabled());
}

// Adds a door next to the furniture, with an AnimationPlayer on the door object itself instead of
// on a parent. The inherited world, audio and helpers are constructed first, so the sound names
// assigned here are already defined.
struct DoorFixture : FurnitureFixture {
  SceneObject& doorObject = world.createObject("Door");
  AnimationPlayer& doorAnim = doorObject.add<AnimationPlayer>();
  opendoor* door = nullptr;
  DoorFixture() {
    doorAnim.addClip("FPH_Door_Open", 1.f);
    doorAnim.addClip("FPH_Door_Close", 1.f);
    doorObject.add<BoxShape>();
    door = &doorObject.add<opendoor>();
    door->openSound = "open";
    door->closeSound = "close";
    door->closedSound = "locked";
  }
};

TEST_F(DoorFixture, OpensAndClosesWithItsClipsAndSounds) {
  door->PickUpItem();
  EXPECT_TRUE(door->open);
  EXPECT_TRUE(doorAnim.isPlaying("FPH_Door_Open"));
  EXPECT_FALSE(doorObject.get<BoxShape>()->enabled());
  run(1.5f);
  door->PickUpItem();
  EXPECT_FALSE(door->open);
  EXPECT_TRUE(doorAnim.isPlaying("FPH_Door_Close"));
  EXPECT_EQ(sounds(), (Sounds{"open", "close"}));
}

// The two locks are independent and each adds its own rattle: key alone or code alone gives one
// "locked" sound, both together give two. A refused use leaves the shape enabled, so there is no
// pause and the loop can try the next lock at once.
TEST_F(DoorFixture, LockedDoorsOnlyRattle) {
  struct Lock {
    bool key, code;
    std::size_t rattles;
  };
  for (const Lock lock : {Lock{true, false, 1}, Lock{false, true, 1}, Lock{true, true, 2}}) {
    door->key = lock.key;
    door->code = lock.code;
    door->PickUpItem();
    EXPECT_FALSE(door->open);
    EXPECT_FALSE(doorAnim.isPlaying());
    EXPECT_EQ(sounds(), Sounds(lock.rattles, "locked"));
    EXPECT_TRUE(doorObject.get<BoxShape>()->enabled());
  }
}

}  // namespace
}  // namespace sd
