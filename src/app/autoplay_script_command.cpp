/*
 * Registers a script command that switches the bot on or off. The check function vets the word
 * without needing a world, and run then treats it as either "on" or "off".
 */
#include "app/autoplay_script_command.h"

#include "app/script.h"
#include "bot/auto_player.h"
#include "engine/input.h"
#include "engine/world.h"

namespace sd {

void registerAutoplayScriptCommand() {
  Script::Extension autoplay;
  autoplay.minArgs = 1;
  autoplay.maxArgs = 1;
  autoplay.check = [](const ScriptLine& line, std::string& error) {
    const std::string& what = line.words[1];
    // A quoted word is refused too, so autoplay "on" is an error.
    if (line.quoted[1] || (what != "on" && what != "off")) {
      error = "'autoplay' takes on or off, not '" + what + "'";
      return false;
    }
    return true;
  };
  autoplay.run = [](World& world, const ScriptLine& line, std::string&) {
    const std::string& what = line.words[1];
    AutoPlayer& bot = AutoPlayer::install(world);
    bot.setEnabled(what == "on");
    // Axes and held actions keep the bot's last values unless they are reset here.
    if (what == "off") {
      // Hand the controls back as a player would find them: nothing moving, nothing held.
      Input& input = world.input();
      input.setAxis(InputAxis::MoveX, 0.f);
      input.setAxis(InputAxis::MoveY, 0.f);
      for (InputAction a : {InputAction::Fire, InputAction::Zoom, InputAction::Sprint})
        input.setHeld(a, false);
    }
    return true;
  };
  Script::extensions()["autoplay"] = std::move(autoplay);
}

}  // namespace sd
