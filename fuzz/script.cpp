// The automation language: a script is parsed and, when it parses, run against a small screen for at most
// half a second of game time. Lines that would write files are left out of the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/ads_script_command.h"
#include "app/script.h"
#include "engine/content_library.h"
#include "engine/world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sd::registerAdsScriptCommand();
  // The report of `dump` goes to standard output; the fuzzer's own output is on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sd::Script script;
  std::string error;
  if (!script.parse(text, "fuzz.play", error)) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  for (const sd::ScriptLine& line : script.lines())
    if (line.words[0] == "dump" && line.words.size() > 1) return 0;
  sd::World world;
  world.log().echoTo(nullptr, sd::LogLevel::Error);
  world.content().setRoot(std::string(SMASHDOWN_FIXTURES) + "/automation");
  if (!world.loadSceneNow("Main")) return 0;
  world.step(0.1f);
  sd::ScriptRunner runner(world, 0.1f);
  std::string message;
  runner.run(script, 0.5, message);
  return 0;
}
