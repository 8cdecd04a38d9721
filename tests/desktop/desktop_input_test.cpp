/*
 * Feeds hand-made SDL events to DesktopInput and checks what reaches the world: pressed buttons,
 * held actions, look and move axes, touches and a dragged scrollbar. With a free pointer a click
 * goes to the UI; with a captured one it fires or zooms. PointerPolicy decides between the two
 * from the layout, the time scale and the clicks that DesktopInput reports as missing a button.
 * The tests play the main loop's part, passing missed presses on to the policy and then asking
 * what it wants.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "app/desktop/desktop_input.h"
#include "app/desktop/pointer_policy.h"
#include "engine/content_library.h"
#include "engine/scene_object.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace sd {
namespace {

// The fixture menu: a PLAY button in the middle of a 1280 × 720 screen that hides the menu canvas and
// shows the arena, and a LOCKED button below it that is not interactable.
class DesktopInputTest : public ::testing::Test {
 protected:
  // The step lets the loaded scene run a frame before events arrive.
  void SetUp() override {
    world.content().setRoot(std::string(SMASHDOWN_FIXTURES) + "/desktop");
    ASSERT_TRUE(world.loadSceneNow("Menu"));
    world.step(1.f / 60);
  }
  // Positions are in window points with y running down, as SDL gives them. Device 0 stands for a
  // real mouse, as opposed to SDL_TOUCH_MOUSEID.
  static SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = 0;
    return e;
  }
  static SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  // The PLAY button shows the arena, so this tells whether it was pressed.
  bool arenaShown() const { return world.findPath("/Arena")->activeInHierarchy(); }

  World world;
  DesktopInput input;
};

TEST_F(DesktopInputTest, AFreePointerClickPressesTheButtonUnderIt) {
  // PLAY sits at the screen centre; window points are pixels here.
  input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 360), world, 1.f);
  EXPECT_TRUE(arenaShown());
  EXPECT_FALSE(world.input().held(InputAction::Fire)) << "a menu click is no shot";
}

TEST_F(DesktopInputTest, ClicksMissingAButtonOrOnALockedOneChangeNothing) {
  input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 300), world, 1.f);
  input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 470), world, 1.f);  // LOCKED
  // A right click on PLAY itself: the position is right and the button is wrong, so nothing is
  // pressed.
  input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 640, 360), world, 1.f);
  EXPECT_FALSE(arenaShown());
}

TEST_F(DesktopInputTest, HighDensityWindowsScalePointsToPixels) {
  world.screen() = {2560, 1440};
  // The last argument is pixels per window point. Point (640, 360) times 2 is pixel (1280, 720),
  // the centre of this larger screen, where PLAY sits.
  input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 360), world, 2.f);
  EXPECT_TRUE(arenaShown());
}

TEST_F(DesktopInputTest, ACapturedMouseLooksAndFiresInsteadOfPressing) {
  input.setCaptured(true, world);
  input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 360), world, 1.f);
  EXPECT_FALSE(arenaShown());
  EXPECT_TRUE(world.input().held(InputAction::Fire));
  input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 0), world, 1.f);
  EXPECT_TRUE(world.input().held(InputAction::Zoom));

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // Each unit of mouse movement counts a tenth: 30 to the right gives 3, and -20, which is upward
  // in SDL, gives +2 because the vertical axis is flipped.
  motion.motion.xrel = 30;
  motion.motion.yrel = -20;  // the mouse moved up
  input.handle(motion, world, 1.f);
  EXPECT_FLOAT_EQ(world.input().axis(InputAxis::LookX), 3.f);
  EXPECT_FLOAT_EQ(world.input().axis(InputAxis::LookY), 2.f) << "moving the mouse up looks up";

  // Freeing the pointer (a menu opened) lets go of the trigger.
  input.setCaptured(false, world);
  EXPECT_FALSE(world.input().held(InputAction::Fire));
  EXPECT_FALSE(world.input().held(InputAction::Zoom));
}

TEST_F(DesktopInputTest, KeysHoldTheirActionsAndMoveTheAxes) {
  const std::pair<SDL_Scancode, InputAction> table[] = {
      {SDL_SCANCODE_R, InputAction::Reload},       {SDL_SCANCODE_F, InputAction::Use},
      {SDL_SCANCODE_C, InputAction::Crouch},       {SDL_SCANCODE_Z, InputAction::Prone},
      {SDL_SCANCODE_LSHIFT, InputAction::Sprint},  {SDL_SCANCODE_SPACE, InputAction::Jump},
      {SDL_SCANCODE_Q, InputAction::LeanLeft},     {SDL_SCANCODE_E, InputAction::LeanRight},
      {SDL_SCANCODE_ESCAPE, InputAction::Pause},   {SDL_SCANCODE_B, InputAction::BulletTime},
      {SDL_SCANCODE_TAB, InputAction::SelectNext},
  };
  for (const auto& [code, action] : table) {
    SCOPED_TRACE(inputActionName(action));
    // No world step runs between the key going down and up, so the action has to change as the
    // event is handled.
    input.handle(key(SDL_KEYDOWN, code), world, 1.f);
    EXPECT_TRUE(world.input().pressed(action));
    EXPECT_TRUE(world.input().held(action));
    input.handle(key(SDL_KEYUP, code), world, 1.f);
    EXPECT_FALSE(world.input().held(action));
  }

  // A key held down repeats in SDL; the action must not see a fresh press for it.
  input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_R), world, 1.f);
  // The step ends the frame in which R was pressed. Without it the first press would still count,
  // and the check on the repeat would fail.
  world.step(1.f / 60);
  input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_R, true), world, 1.f);
  EXPECT_FALSE(world.input().pressed(InputAction::Reload));
  EXPECT_TRUE(world.input().held(InputAction::Reload));

  // Movement comes from a table of key states indexed by scancode, not from events. W and the left
  // arrow are mixed here to cover both key sets.
  std::array<std::uint8_t, SDL_NUM_SCANCODES> keyboard{};
  keyboard[SDL_SCANCODE_W] = 1;
  keyboard[SDL_SCANCODE_LEFT] = 1;
  input.updateAxes(world, keyboard.data());
  EXPECT_FLOAT_EQ(world.input().axis(InputAxis::MoveY), 1.f);
  EXPECT_FLOAT_EQ(world.input().axis(InputAxis::MoveX), -1.f);
  keyboard[SDL_SCANCODE_D] = 1;  // left and right together cancel out
  // The left arrow gives -1 and D gives +1, so the sum is 0 even though the keys belong to
  // different sets.
  input.updateAxes(world, keyboard.data());
  EXPECT_FLOAT_EQ(world.input().axis(InputAxis::MoveX), 0.f);
}

TEST_F(DesktopInputTest, TouchesCountAndPressLikeClicks) {
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = 0.5f;  // fractions of the window
  finger.tfinger.y = 0.5f;
  input.handle(finger, world, 1.f);
  EXPECT_EQ(world.input().touchCount(), 1);
  EXPECT_TRUE(arenaShown());
  // A second finger lands away from the button. Both events carry the same finger id, so the count
  // follows the touches down and up, not distinct ids.
  finger.tfinger.x = 0.1f;
  input.handle(finger, world, 1.f);
  EXPECT_EQ(world.input().touchCount(), 2);
  finger.type = SDL_FINGERUP;
  // Two touches are down and three lifts follow; the third finds the count at 0 and must leave it
  // there.
  for (int i = 0; i < 3; ++i) input.handle(finger, world, 1.f);
  EXPECT_EQ(world.input().touchCount(), 0) << "an extra lift never counts below zero";

  // SDL's mouse events made up from touches are not pressed a second time.
  world.findPath("/Canvas")->setActive(true);
  world.findPath("/Arena")->setActive(false);
  SDL_Event synthetic = mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 360);
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  input.handle(synthetic, world, 1.f);
  EXPECT_FALSE(arenaShown());
}

TEST(PointerPolicy, FreeWhileAButtonCanBePressedOrTheGameIsPaused) {
  // The changes are made to a freshly loaded menu before its layout is taken, and no click is
  // reported to the policy. The answer therefore rests on the layout and the time scale alone.
  struct Case {
    const char* what;
    std::function<void(World&)> change;
    bool free;
  };
  const Case cases[] = {
      {"menu with an interactable button", [](World&) {}, true},
      {"only a locked button",
       [](World& w) { w.findPath("/Canvas/Play")->get<Button>()->interactable = false; }, false},
      {"button moved off screen",
       [](World& w) {
         // Far to the right of the screen: the button is still active and interactable, but it
         // cannot be reached.
         w.findPath("/Canvas/Play")->get<UiRect>()->anchoredPosition = {5000, 0};
       },
       false},
      {"menu hidden (playing)", [](World& w) { w.findPath("/Canvas")->setActive(false); }, false},
      {"playing but paused",
       [](World& w) {
         w.findPath("/Canvas")->setActive(false);
         w.time().setTimeScale(0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.content().setRoot(std::string(SMASHDOWN_FIXTURES) + "/desktop");
    ASSERT_TRUE(w.loadSceneNow("Menu"));
    c.change(w);
    PointerPolicy policy;
    EXPECT_EQ(policy.wantsFreePointer(w, w.ui().layout()), c.free);
  }
}

TEST(PointerPolicy, AMenuClickBesideTheButtonsKeepsThePointerFree) {
  World w;
  w.content().setRoot(std::string(SMASHDOWN_FIXTURES) + "/desktop");
  ASSERT_TRUE(w.loadSceneNow("Menu"));  // no camera: nothing to look around in
  PointerPolicy policy;
  // Reports a click that hit no button. In a scene with a camera this would capture the pointer;
  // here it must not.
  policy.pressMissed(w, w.ui().layout());
  EXPECT_TRUE(policy.wantsFreePointer(w, w.ui().layout()));
}

// A level screen keeps an on-screen pause control up all the time; clicking into the view starts play.
TEST(PointerPolicy, ClickingIntoTheViewCapturesUntilAPanelOpensOrThePausesComes) {
  World w;
  w.content().setRoot(std::string(SMASHDOWN_FIXTURES) + "/desktop");
  ASSERT_TRUE(w.loadSceneNow("Arena"));
  w.step(1.f / 60);
  DesktopInput input;
  PointerPolicy policy;
  // One turn of the main loop: a missed press is taken from the input and handed to the policy
  // before the policy is asked, so a click counts in the same frame.
  auto frame = [&] {
    if (input.takeMissedPress()) policy.pressMissed(w, w.ui().layout());
    return policy.wantsFreePointer(w, w.ui().layout());
  };
  auto click = [&](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    input.handle(e, w, 1.f);
  };
  EXPECT_TRUE(frame()) << "the pause control is pressable";
  click(640, 400);  // into the scene
  EXPECT_FALSE(frame()) << "captured for play";
  // No new click has come in between, so the capture has to be remembered by the policy.
  EXPECT_FALSE(frame()) << "and stays so";

  w.findPath("/Hud/EndPanel")->setActive(true);
  EXPECT_TRUE(frame()) << "an end panel with its own button frees the pointer";
  w.findPath("/Hud/EndPanel")->setActive(false);
  // Closing the panel does not bring the capture back: the pause control is still on screen, and
  // the view has to be clicked again.
  EXPECT_TRUE(frame()) << "until the next click into the view";

  click(640, 400);
  EXPECT_FALSE(frame());
  w.time().setTimeScale(0);
  EXPECT_TRUE(frame()) << "paused";
  w.time().setTimeScale(1);
  // The same holds for a pause: running time alone does not resume the capture.
  EXPECT_TRUE(frame()) << "the pause ended the capture";

  // A click on the pause control itself is a press, not a click into the view.
  click(1200, 45);
  EXPECT_FALSE(w.findPath("/Hud/PauseButton")->activeSelf());
  EXPECT_FALSE(frame()) << "no pressable button left on screen";
  // With no button on screen the pointer is captured in any case. Bringing the control back tells
  // the two causes apart: had the press counted as a click into the view, the pointer would stay
  // captured.
  w.findPath("/Hud/PauseButton")->setActive(true);
  EXPECT_TRUE(frame()) << "the press did not count as a click into the view";
}

}  // namespace
}  // namespace sd

namespace sd {
namespace {

// The mouse with its button held, and a finger, drag the fixture menu's scrollbar handle along.
TEST_F(DesktopInputTest, AHeldMouseOrAFingerDragsTheScrollbar) {
  ScreenRect r;
  ASSERT_TRUE(world.ui().screenRect(*world.findPath("/Canvas/Slider"), r));
  auto* bar = world.findPath("/Canvas/Slider")->get<Scrollbar>();
  // The layout measures y upward and the mouse downward, so the bar's centre line is subtracted
  // from the screen height. A centre 100 above the bottom edge is mouse y 620.
  const int y = static_cast<int>(720.f - (r.y + r.h / 2));
  auto xAt = [&](float share) { return static_cast<int>(r.x + r.w * share); };
  auto motion = [](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  };
  // Pressing on the track already moves the handle there, before any motion.
  input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, xAt(0.2f), y), world, 1.f);
  EXPECT_NEAR(bar->value, 0.2f, 0.01f);
  input.handle(motion(xAt(0.6f), y), world, 1.f);
  EXPECT_NEAR(bar->value, 0.6f, 0.01f);
  input.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, xAt(0.6f), y), world, 1.f);
  // The button was released at 0.6, so this motion to 0.9 has to leave the value alone.
  input.handle(motion(xAt(0.9f), y), world, 1.f);
  EXPECT_NEAR(bar->value, 0.6f, 0.01f) << "a mouse moved without its button drags nothing";

  auto finger = [&](Uint32 type, float share) {
    SDL_Event e{};
    e.type = type;
    // The finger keeps one id from touch to lift, so its motion can be matched to the touch that
    // began the drag.
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window, so pixels are divided by its width
    // and height. Pixel 640 becomes 0.5.
    e.tfinger.x = (r.x + r.w * share) / 1280.f;
    e.tfinger.y = static_cast<float>(y) / 720.f;
    return e;
  };
  input.handle(finger(SDL_FINGERDOWN, 0.1f), world, 1.f);
  input.handle(finger(SDL_FINGERMOTION, 0.4f), world, 1.f);
  EXPECT_NEAR(bar->value, 0.4f, 0.01f);
  // Moving a finger that is already down adds no touch.
  EXPECT_EQ(world.input().touchCount(), 1);
  input.handle(finger(SDL_FINGERUP, 0.4f), world, 1.f);
  EXPECT_EQ(world.input().touchCount(), 0);
}

}  // namespace
}  // namespace sd
