// Runs the real game binary in a window under a virtual X display, takes its screenshot and checks that
// the picture shows what the layout says: the elements' colours where they belong and text where the
// layout puts it. Skipped only where xvfb-run is not installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/desktop/png_image.h"
#include "app/desktop/screen_overlay.h"
#include "engine/camera.h"
#include "engine/content_library.h"
#include "engine/quality.h"
#include "engine/render/camera_view.h"
#include "engine/scene_object.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"

namespace sd {
namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 1280, kHeight = 720;

struct Rgb {
  int r, g, b;
};

Rgb hex(const char* text) {
  unsigned v = 0;
  std::sscanf(text + 1, "%6x", &v);
  return {static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

fs::path gameBinary() {
  if (const char* given = std::getenv("SMASHDOWN_BIN")) return given;
  return fs::read_symlink("/proc/self/exe").parent_path() / "smashdown";
}

bool xvfbAvailable() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

class DesktopScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary() << " is not built";
    dir = fs::temp_directory_path() / ("smashdown-shots-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty() && !HasFailure()) fs::remove_all(dir, ec);
  }

  // Runs the game on `scene` of the content folder for half a second of fixed frames and reads the picture.
  PngImage shoot(const std::string& contentDir, const std::string& scene, const std::string& extra = "") {
    const fs::path png = dir / (scene + ".png");
    const fs::path log = dir / (scene + ".log");
    std::ostringstream command;
    // The window brings in the GL driver and D-Bus, whose one-off allocations at exit the leak checker of
    // a sanitizer build cannot attribute; the game's own leaks are checked by the in-process tests.
    command << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -s '-screen 0 "
            << kWidth << "x" << kHeight << "x24' '" << gameBinary().string() << "' --content '" << contentDir
            << "' --scene '" << scene
            << "' --prefs :memory: --mute --seed 1 --dt 0.05 --run 0.5 --screenshot '" << png.string() << "' "
            << extra << " >'" << log.string() << "' 2>&1";
    const int status = std::system(command.str().c_str());
    std::ifstream logFile(log);
    const std::string output((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << command.str() << "\n" << output;
    PngImage image;
    std::string error;
    EXPECT_TRUE(PngImage::read(png.string(), image, error)) << error << "\n" << output;
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    return image;
  }

  // The layout the game computed for the same scene and screen, in a world of our own.
  void loadSame(World& world, const std::string& contentDir, const std::string& scene) {
    world.content().setRoot(contentDir);
    world.screen() = {kWidth, kHeight};
    ASSERT_TRUE(world.loadSceneNow(scene));
    world.step(0.05f);
  }

  static ::testing::AssertionResult near(const std::uint8_t* p, Rgb c, int tolerance = 10) {
    if (std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
        std::abs(p[2] - c.b) <= tolerance)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
                                         << " is not near " << c.r << "," << c.g << "," << c.b;
  }
  // Pixels in a rectangle given y up (as the layout gives it) that pass the test.
  static int count(const PngImage& image, const ScreenRect& r,
                   const std::function<bool(const std::uint8_t*)>& test) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
        if (x >= 0 && y >= 0 && x < image.width && y < image.height &&
            test(image.pixel(x, image.height - 1 - y)))
          ++n;
    return n;
  }
  static const std::uint8_t* at(const PngImage& image, float x, float yUp) {
    return image.pixel(static_cast<int>(x), image.height - 1 - static_cast<int>(yUp));
  }
  static ScreenRect rectOf(World& world, const char* path) {
    ScreenRect r;
    EXPECT_TRUE(world.ui().screenRect(*world.findPath(path), r)) << path;
    return r;
  }
  // The object whose element takes a press at a point (y up), as the UI's hit test decides.
  static const SceneObject* topmostAt(const std::vector<UiDrawItem>& layout, float x, float y) {
    for (auto it = layout.rbegin(); it != layout.rend(); ++it) {
      if (!it->rect.contains(x, y) || it->kind == UiItemKind::Text) continue;
      if (it->kind == UiItemKind::Image && !static_cast<const UiImage*>(it->element)->raycastTarget) continue;
      return &it->element->object();
    }
    return nullptr;
  }
  static bool distinctColours(const PngImage& image, int atLeast) {
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < image.height && static_cast<int>(seen.size()) < atLeast; y += 7)
      for (int x = 0; x < image.width; x += 7) {
        const std::uint8_t* p = image.pixel(x, y);
        const std::uint32_t key = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
      }
    return static_cast<int>(seen.size()) >= atLeast;
  }

  fs::path dir;
  const std::string fixtures = std::string(SMASHDOWN_FIXTURES) + "/desktop";
};

TEST_F(DesktopScreenshot, MenuShowsButtonsTextsBarsAndScreenText) {
  const PngImage shot = shoot(fixtures, "Menu");
  ASSERT_FALSE(shot.rgba.empty());
  World world;
  loadSame(world, fixtures, "Menu");
  const Rgb background = hex("#203048");

  // PLAY: its colour beside the label, the white label in its middle.
  const ScreenRect play = rectOf(world, "/Canvas/Play");
  EXPECT_TRUE(near(at(shot, play.x + 8, play.y + 8), hex("#C02020")));
  const ScreenRect playMiddle{play.x + play.w * 0.3f, play.y + play.h * 0.25f, play.w * 0.4f, play.h * 0.5f};
  EXPECT_GT(
      count(shot, playMiddle, [](const std::uint8_t* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; }),
      100)
      << "the PLAY label";

  // LOCKED is not interactable: drawn, but darker than its colour.
  const ScreenRect locked = rectOf(world, "/Canvas/Locked");
  const std::uint8_t* lockedFace = at(shot, locked.x + 8, locked.y + 8);
  EXPECT_FALSE(near(lockedFace, background, 4));
  EXPECT_LT(lockedFace[1], hex("#20A040").g - 20);
  EXPECT_GT(lockedFace[1], lockedFace[0]);

  // The title: its gold colour inside its box and nowhere below it.
  const ScreenRect title = rectOf(world, "/Canvas/Title");
  auto gold = [](const std::uint8_t* p) { return near(p, hex("#FFD040"), 40); };
  EXPECT_GT(count(shot, title, gold), 500);
  EXPECT_EQ(count(shot, {0, 0, static_cast<float>(kWidth), title.y - 5}, gold), 0);

  // The bar is filled halfway from the left.
  const ScreenRect bar = rectOf(world, "/Canvas/Progress");
  EXPECT_TRUE(near(at(shot, bar.x + bar.w * 0.25f, bar.y + bar.h * 0.5f), hex("#30E030")));
  EXPECT_TRUE(near(at(shot, bar.x + bar.w * 0.75f, bar.y + bar.h * 0.5f), background));

  // The scrollbar's handle stands at its right end (value 1) over a darker track.
  const ScreenRect slider = rectOf(world, "/Canvas/Slider");
  EXPECT_TRUE(near(at(shot, slider.x + slider.w - 5, slider.y + slider.h * 0.5f), hex("#E0E0FF")));
  const std::uint8_t* track = at(shot, slider.x + 5, slider.y + slider.h * 0.5f);
  EXPECT_FALSE(near(track, hex("#E0E0FF"), 30));
  EXPECT_FALSE(near(track, background, 4));

  // The legacy screen text hangs from its viewport point: white below and right of it, none above.
  const HudText& goldText = *world.findPath("/Gold")->get<HudText>();
  const ScreenRect anchor = ScreenOverlay::hudTextAnchorBox(goldText, kWidth, kHeight);
  auto white = [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
  EXPECT_GT(count(shot, {anchor.x, anchor.y - 40, 220, 40}, white), 80) << "GOLD 1500 below its anchor";
  EXPECT_EQ(count(shot, {0, anchor.y + 2, static_cast<float>(kWidth), kHeight - anchor.y - 2}, white), 0);
  EXPECT_EQ(count(shot, {0, anchor.y - 40, anchor.x - 2, 40}, white), 0) << "nothing left of the anchor";
}

TEST_F(DesktopScreenshot, ArenaShowsShapesInTheirColoursWithTexts) {
  const PngImage shot = shoot(fixtures, "Arena");
  ASSERT_FALSE(shot.rgba.empty());
  World world;
  loadSame(world, fixtures, "Arena");
  const CameraView view =
      CameraView::of(*world.mainCamera(), static_cast<float>(kWidth) / kHeight, world.quality().preset());
  auto screenOf = [&](const char* path) {
    glm::vec3 s{0.f};
    EXPECT_TRUE(view.toScreen(world.findPath(path)->placement().position(), kWidth, kHeight, s)) << path;
    return s;
  };
  struct Expect {
    const char* path;
    std::function<bool(const std::uint8_t*)> looks;
    const char* what;
  };
  const Expect shapes[] = {
      {"/Crate", [](const std::uint8_t* p) { return p[0] > 150 && p[1] < 60 && p[2] < 60; }, "red box"},
      {"/Ball", [](const std::uint8_t* p) { return p[2] > 100 && p[0] < 60 && p[1] < 90; }, "blue sphere"},
      {"/Zombie", [](const std::uint8_t* p) { return p[1] > 100 && p[0] < 60 && p[2] < 60; },
       "green capsule"},
      {"/Barrel", [](const std::uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] < 60; },
       "yellow cylinder"},
  };
  for (const Expect& e : shapes) {
    SCOPED_TRACE(e.what);
    const glm::vec3 s = screenOf(e.path);
    const std::uint8_t* p = at(shot, s.x, s.y);
    EXPECT_TRUE(e.looks(p)) << "rgb " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }
  // Sky at the top, floor at the bottom, lit and fogged but in their own hues.
  EXPECT_TRUE(near(at(shot, 20, kHeight - 20), hex("#6080C0")));
  const std::uint8_t* floor = at(shot, 640, 20);
  EXPECT_LT(std::abs(floor[0] - floor[1]), 12);
  EXPECT_LT(std::abs(floor[1] - floor[2]), 12);
  EXPECT_GT(floor[0], 60);

  // The 3D text "+100" faces the camera over the crate, and the banner hangs from its anchor.
  auto white = [](const std::uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
  const glm::vec3 popup = screenOf("/Popup");
  EXPECT_GT(count(shot, {popup.x - 60, popup.y - 25, 120, 50}, white), 60);
  const ScreenRect banner =
      ScreenOverlay::hudTextAnchorBox(*world.findPath("/Banner")->get<HudText>(), kWidth, kHeight);
  EXPECT_GT(count(shot, {banner.x, banner.y - 30, 300, 30}, white), 60) << "SMASH ALL OBJECTS";
  EXPECT_GT(count(shot, {banner.x, banner.y - 100, 120, 40}, white), 20) << "DAY 1, two lines lower";
  EXPECT_TRUE(distinctColours(shot, 8));
}

// The shipped screens: the main menu, the first level grid and the first level scene. Their layouts are
// other people's content, so the checks are general: the picture is not blank, every pressable button with
// a bare face shows its colour, and every button label shows as ink on its face.
TEST_F(DesktopScreenshot, ShippedScreensShowTheirButtonsAndLabels) {
  const std::string content = SMASHDOWN_SOURCE_CONTENT;
  for (const char* scene : {"Main", "Levels", "dust"}) {
    SCOPED_TRACE(scene);
    if (!fs::exists(fs::path(content) / "scenes" / (std::string(scene) + ".json"))) {
      std::printf("[ note     ] scene %s is not in content/ yet; not checked\n", scene);
      continue;
    }
    World world;
    loadSame(world, content, scene);
    const bool hasButtons = !world.ui().layout().empty();
    if (!world.mainCamera() && !hasButtons) {
      std::printf("[ note     ] scene %s shows neither a camera view nor UI yet; not checked\n", scene);
      continue;
    }
    const PngImage shot = shoot(content, scene);
    ASSERT_FALSE(shot.rgba.empty());
    EXPECT_TRUE(distinctColours(shot, 4)) << "the picture is (nearly) blank";
    for (const UiDrawItem& item : world.ui().layout()) {
      if (item.kind != UiItemKind::Button) continue;
      const auto* button = static_cast<const Button*>(item.element);
      const ScreenRect& r = item.rect;
      if (!button->interactable || r.w < 20 || r.h < 12 || r.x < 0 || r.y < 0 || r.x + r.w > kWidth ||
          r.y + r.h > kHeight)
        continue;
      // A button under a lock or another panel shows what covers it.
      if (topmostAt(world.ui().layout(), r.x + 3, r.y + 3) != &button->object()) continue;
      SCOPED_TRACE(button->object().path());
      const std::uint8_t* corner = at(shot, r.x + 3, r.y + 3);
      const UiImage* face = button->object().get<UiImage>();
      if (!face && button->color.a > 0.99f) {
        EXPECT_TRUE(near(
            corner,
            {static_cast<int>(button->color.r * 255 + 0.5f), static_cast<int>(button->color.g * 255 + 0.5f),
             static_cast<int>(button->color.b * 255 + 0.5f)},
            12));
      }
      if (!button->label.empty()) {
        const Rgb faceColour{corner[0], corner[1], corner[2]};
        EXPECT_GT(count(shot, r, [&](const std::uint8_t* p) { return !near(p, faceColour, 60); }), 20)
            << "label '" << button->label << "' shows no ink";
      }
    }
  }
}

}  // namespace
}  // namespace sd

namespace sd {
namespace {

// The effects scene: every kind of mark on the wall and every look of particle in front of it, each where
// the camera puts it and in its own colours.
TEST_F(DesktopScreenshot, EffectsShowMarksParticlesAndGlowWhereTheyAre) {
  const PngImage shot = shoot(fixtures, "Effects");
  ASSERT_FALSE(shot.rgba.empty());
  World world;
  loadSame(world, fixtures, "Effects");
  const CameraView view =
      CameraView::of(*world.mainCamera(), static_cast<float>(kWidth) / kHeight, world.quality().preset());
  auto around = [&](const char* path, float half, float up = 0.f) {
    glm::vec3 s{0.f};
    EXPECT_TRUE(
        view.toScreen(world.findPath(path)->placement().position() + glm::vec3(0, up, 0), kWidth, kHeight, s))
        << path;
    return ScreenRect{s.x - half, s.y - half, 2 * half, 2 * half};
  };
  struct Expect {
    const char* path;
    float half;  // pixels round the point
    float up;    // metres above the object
    std::function<bool(const std::uint8_t*)> looks;
    int atLeast;
    const char* what;
  };
  const Expect effects[] = {
      {"/Marks/Bullet", 12, 0, [](const std::uint8_t* p) { return p[0] < 70 && p[1] < 70 && p[2] < 70; }, 30,
       "a dark bullet hole"},
      {"/Marks/Melee", 25, 0, [](const std::uint8_t* p) { return p[0] < 110 && p[1] < 110; }, 20,
       "dark scratches"},
      {"/Marks/Blood", 30, 0, [](const std::uint8_t* p) { return p[0] > 80 && p[1] < 40 && p[2] < 40; }, 300,
       "a red splat"},
      {"/Marks/Scorch", 35, 0, [](const std::uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; }, 300,
       "a sooty scorch"},
      {"/Marks/Crack", 30, 0, [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 190; },
       20, "white cracks brighter than the wall"},
      {"/Fire", 40, 0, [](const std::uint8_t* p) { return p[0] > 240 && p[1] > 190; }, 300, "a fire flash"},
      {"/Smoke", 60, 1.2f,
       [](const std::uint8_t* p) {
         return p[0] < 140 && std::abs(p[0] - p[1]) < 10 && std::abs(p[1] - p[2]) < 10;
       },
       200, "grey smoke rising"},
      {"/MuzzleFlash", 15, 0, [](const std::uint8_t* p) { return p[0] > 240 && p[1] > 220; }, 200,
       "a glowing muzzle flash"},
      {"/Blood", 50, -0.3f, [](const std::uint8_t* p) { return p[0] > 70 && p[1] < 30 && p[2] < 30; }, 15,
       "blood drops"},
  };
  for (const Expect& e : effects) {
    const int n = count(shot, around(e.path, e.half, e.up), e.looks);
    EXPECT_GE(n, e.atLeast) << e.what << " at " << e.path;
  }
  // The plain wall between the marks stays as it is lit.
  const std::uint8_t* wall = at(shot, 680, 500);
  EXPECT_TRUE(near(wall, Rgb{170, 162, 148}, 25)) << "the wall keeps its colour";
}

// Each shape throws its shadow along the light onto the floor: the floor there darkens by the shadow's
// share, once, however many shadows cover it, whichever way the shape's faces wind.
TEST_F(DesktopScreenshot, ShadowsDarkenTheFloorOnceWhereTheyFall) {
  const PngImage shot = shoot(fixtures, "Shadows");
  ASSERT_FALSE(shot.rgba.empty());
  World world;
  loadSame(world, fixtures, "Shadows");
  ASSERT_TRUE(world.quality().preset().shadows) << "the default preset draws shadows";
  const CameraView view =
      CameraView::of(*world.mainCamera(), static_cast<float>(kWidth) / kHeight, world.quality().preset());
  const glm::vec3 light = world.findPath("/Sun")->placement().forward();
  // Where a point of the scene (offset from an object's centre) falls on the floor along the light.
  auto floorPixel = [&](const char* path, glm::vec3 offset) {
    const glm::vec3 p = world.findPath(path)->placement().position() + offset;
    const glm::vec3 onFloor = p - light * (p.y / light.y);
    glm::vec3 s{0.f};
    EXPECT_TRUE(view.toScreen(onFloor, kWidth, kHeight, s)) << path;
    return at(shot, s.x, s.y);
  };
  const std::uint8_t* lit = floorPixel("/Left", {0.f, 0.f, -4.f});
  const int litGrey = lit[0];
  ASSERT_GT(litGrey, 100) << "the lit floor";
  // A black shade of 35 % over the floor.
  const Rgb shaded{litGrey * 65 / 100, litGrey * 65 / 100, litGrey * 65 / 100};
  struct Expect {
    const char* path;
    glm::vec3 offset;
    const char* what;
  };
  const Expect shadows[] = {
      {"/Left", {-0.4f, 0.f, 0.f}, "the left box alone"},
      {"/Right", {0.4f, 0.f, 0.f}, "the right box alone"},
      {"/Left", {0.45f, 0.f, 0.f}, "where the two boxes' shadows overlap"},
      {"/Mirrored", {0.f, 0.f, 0.f}, "the mirrored box"},
      {"/Ball", {0.f, 0.f, 0.f}, "the ball"},
  };
  for (const Expect& e : shadows) EXPECT_TRUE(near(floorPixel(e.path, e.offset), shaded, 4)) << e.what;
  EXPECT_TRUE(near(floorPixel("/Left", {-2.f, 0.f, 0.f}), Rgb{litGrey, litGrey, litGrey}, 2))
      << "the floor between the shadows";
}

}  // namespace
}  // namespace sd
