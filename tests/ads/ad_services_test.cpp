/*
 * Checks the ad settings parser and loader, the component that starts the mobile ad SDK, and the
 * ad manager that stays across scene loads and quits the game. The settings cases pass in text, or
 * a lookup that stands for the environment, and compare the resulting values and problem messages.
 * The other cases build a World of their own and advance it with step(), because the SDK start,
 * the removal of a second manager and the delayed quit take effect only as frames run.
 */
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "ads/ad_sdk_starter.h"
#include "ads/ad_settings.h"
#include "ads/local_mobile_ads.h"
#include "engine/log.h"
#include "engine/world.h"

namespace sd {
namespace {

TEST(AdSettingsFile, ReadsTheTwoSettingsAndNamesEveryBadLine) {
  struct Case {
    const char* text;
    const char* id;
    float seconds;
    std::vector<std::string> problemFragments;
  };
  const Case cases[] = {
      {"", "", 5.f, {}},
      {"# comment only\n\n", "", 5.f, {}},
      {"ad_app_id = app-123~x  # trailing\nad_video_seconds=2.5\n", "app-123~x", 2.5f, {}},
      {"ad_app_id = two words\n", "", 5.f, {"ads.conf:1: ad_app_id must be one word"}},
      {"\nad_video_seconds = 0\n", "", 5.f, {"ads.conf:2: ad_video_seconds must be"}},
      {"ad_video_seconds = 9999\nad_video_seconds = abc\n", "", 5.f, {"ads.conf:1:", "ads.conf:2:"}},
      {"colour = red\nno equals sign\r\n",
       "",
       5.f,
       {"ads.conf:1: unknown setting 'colour'", "ads.conf:2: expected"}},
  };
  for (const auto& c : cases) {
    AdSettings s;
    std::vector<std::string> problems;
    parseAdConfig(c.text, "ads.conf", s, problems);
    EXPECT_EQ(s.applicationId, c.id) << c.text;
    EXPECT_FLOAT_EQ(s.videoSeconds, c.seconds) << c.text;
    // This must stop the case on a mismatch, since the loop below uses the same index for both
    // lists and would run past the end of the shorter one.
    ASSERT_EQ(problems.size(), c.problemFragments.size()) << c.text;
    for (std::size_t i = 0; i < problems.size(); ++i)
      EXPECT_NE(problems[i].find(c.problemFragments[i]), std::string::npos) << problems[i];
  }
}

TEST(AdSettingsFile, TheEnvironmentWinsOverTheFile) {
  // The process id in the name keeps test processes that run at the same time from writing each
  // other's file.
  const auto file =
      std::filesystem::temp_directory_path() / ("smashdown-ads-" + std::to_string(::getpid()) + ".conf");
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before the first load reads it.
  std::ofstream(file) << "ad_app_id = from-file\nad_video_seconds = 4\n";
  struct Case {
    std::map<std::string, std::string> env;
    std::string path;
    const char* id;
    float seconds;
    const char* source;
  };
  // A null source means the file's own path, which is known only at run time. "bad id" is two
  // words, so it is refused and both the id and its source fall back to the file.
  const Case cases[] = {
      {{}, file.string(), "from-file", 4.f, nullptr},
      {{{"SMASHDOWN_AD_APP_ID", "from-env"}}, file.string(), "from-env", 4.f, "SMASHDOWN_AD_APP_ID"},
      {{{"SMASHDOWN_AD_VIDEO_SECONDS", "1.5"}}, "/nonexistent/smashdown.conf", "", 1.5f, ""},
      {{{"SMASHDOWN_AD_APP_ID", "bad id"}}, file.string(), "from-file", 4.f, nullptr},
      {{}, "", "", 5.f, ""},
  };
  for (const auto& c : cases) {
    Log log;
    const AdSettings s = loadAdSettings(
        log,
        [&](const char* name) -> const char* {
          // Null tells the loader that the variable is not set. A found value points into c.env,
          // which outlives the call.
          auto it = c.env.find(name);
          return it == c.env.end() ? nullptr : it->second.c_str();
        },
        c.path);
    EXPECT_EQ(s.applicationId, c.id);
    EXPECT_FLOAT_EQ(s.videoSeconds, c.seconds);
    EXPECT_EQ(s.idSource, c.source ? std::string(c.source) : file.string());
  }
  std::filesystem::remove(file);
}

TEST(AdSdkStarter, StartsTheMobileSdkOnceWithTheConfiguredIdentifier) {
  for (const char* id : {"", "acct-42"}) {
    World world;
    auto& ads = world.addService(std::make_unique<LocalMobileAds>(world.log(), id));
    auto& starter = world.createObject("Ads").add<AdSdkStarter>();
    EXPECT_FALSE(ads.initialized());
    // Adding the component has not started the SDK yet; the first step does, and the second shows
    // that later frames do not start it again.
    world.step(0.1f);
    world.step(0.1f);
    EXPECT_EQ(ads.initializations(), 1);
    EXPECT_EQ(ads.initializedWith(), id);
    EXPECT_EQ(starter.applicationId(), id);
    // The account's identifier never reaches the log.
    if (std::strlen(id) > 0) {
      EXPECT_FALSE(world.log().contains(id));
    }
  }
}

TEST(AdManager, TheFirstInstanceSurvivesAndExitQuits) {
  World world;
  auto& first = world.createObject("AdManager");
  first.add<AdManager>();
  auto& copy = world.createObject("AdManager");
  copy.add<AdManager>();
  EXPECT_TRUE(world.keptAcrossLoads(first));
  EXPECT_FALSE(copy.activeSelf());  // switched off at once, gone at the end of the frame
  world.step(0.1f);
  int managers = 0;
  world.forEachRoot([&](SceneObject& root) { managers += root.get<AdManager>() ? 1 : 0; });
  EXPECT_EQ(managers, 1);

  first.get<AdManager>()->Exit();
  EXPECT_TRUE(world.quitRequested());
}

TEST(AdManager, Exit2QuitsAfterOneSecond) {
  World world;
  auto& manager = world.createObject("AdManager").add<AdManager>();
  world.step(0.1f);
  // Looking the operation up by name on the type also proves that Exit2 is registered there, not
  // just that the method exists.
  const OpDesc* op = manager.type().op("Exit2");
  ASSERT_NE(op, nullptr);
  op->invoke(manager, {});
  // The two steps straddle the one second: 0.9 s is still too early, and 1.1 s in total is past
  // it.
  world.step(0.9f);
  EXPECT_FALSE(world.quitRequested());
  world.step(0.2f);
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace sd
