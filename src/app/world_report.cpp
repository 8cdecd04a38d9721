/*
 * Builds a JSON snapshot of a running world, for reading by people or tools. worldReport gathers
 * the scene, clock, saved keys, objects, texts, audio and log, and worldReportText turns the
 * result into a string. Objects come from a recursive walk over each root, and texts from a
 * visitor that other code can use as well. Further sections can be registered by name and are run
 * on every report.
 */
#include "app/world_report.h"

#include <fmt/format.h>

#include "engine/anim/animation_player.h"
#include "engine/anim/state_animator.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/content_json.h"
#include "engine/scene_object.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "npc/ai.h"

namespace sd {

using nlohmann::json;

namespace {
json vec(const glm::vec3& v) {
  return json::array({v.x, v.y, v.z});
}

// Why an NPC did what it did: its last decisions, oldest first.
json decisionsJson(const AI& brain) {
  json out = json::array();
  const DecisionRecord& record = brain.decisions();
  for (std::size_t i = 0; i < record.size(); ++i) {
    const DecisionRecord::Entry& e = record.at(i);
    out.push_back({{"time", e.time}, {"event", e.event}, {"reason", e.reason}});
  }
  return out;
}

// Adds the object before its children, so the result is one flat list with parents ahead of their
// descendants. Nesting shows only in the path.
void visitObject(SceneObject& o, json& out) {
  json entry;
  entry["path"] = o.path();
  entry["active"] = o.activeInHierarchy();
  entry["tag"] = o.tag();
  entry["layer"] = o.layer();
  entry["position"] = vec(o.placement().position());
  json comps = json::array();
  for (auto& c : o.components()) {
    json cj;
    cj["type"] = c->typeName();
    cj["enabled"] = c->enabled();
    json fields = json::object();
    // The fields come from the component's type description, so a field described there appears in
    // the report without a change here.
    for (const FieldDesc& f : c->type().fields) fields[f.name] = valueToJson(f.get(*c));
    cj["fields"] = std::move(fields);
    // Which motion runs: the clip that shows and every clip playing with its weight, or the animator's
    // parameters.
    if (auto* player = dynamic_cast<AnimationPlayer*>(c.get())) {
      cj["currentClip"] = player->currentClip();
      json playing = json::array();
      for (const AnimationClip& clip : player->clipStates())
        if (clip.playing)
          playing.push_back({{"clip", clip.name}, {"weight", clip.weight}, {"time", clip.time}});
      cj["playing"] = std::move(playing);
    } else if (auto* animator = dynamic_cast<StateAnimator*>(c.get())) {
      json parameters = json::object();
      for (const StateAnimator::Parameter& p : animator->values()) parameters[p.name] = p.value;
      cj["parameters"] = std::move(parameters);
      cj["currentState"] = animator->currentState();
    }
    // Tested apart from the animation branches above, so it applies whichever of them matched.
    if (const auto* brain = dynamic_cast<const AI*>(c.get())) cj["decisions"] = decisionsJson(*brain);
    comps.push_back(std::move(cj));
  }
  entry["components"] = std::move(comps);
  // The entry is moved away here, so anything to be added to it must come before this line.
  out.push_back(std::move(entry));
  for (auto& child : o.children()) visitObject(*child, out);
}

json colorJson(const Color& c) {
  return json::array({c.r, c.g, c.b, c.a});
}
}  // namespace

// Copies valid UTF-8 unchanged and writes each byte that is not part of it as a visible \xNN. The
// bytes 61 ff 62 (hex) become the text a\xffb.
std::string printableUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Read as unsigned, since bytes from 0x80 up would be negative where char is signed and would
  // pass the one-byte test below.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto escape = [&](unsigned char b) { out += fmt::format("\\x{:02x}", b); };
  while (i < n) {
    const unsigned char b = bytes[i];
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    // The high bits of the first byte give the sequence length, and lowest is the smallest code
    // that needs that length. A stray continuation byte or one from 0xf8 up matches no case and
    // leaves length at 0, which means invalid.
    if (b < 0x80)
      length = 1;
    else if ((b & 0xe0) == 0xc0)
      length = 2, lowest = 0x80;
    else if ((b & 0xf0) == 0xe0)
      length = 3, lowest = 0x800;
    else if ((b & 0xf8) == 0xf0)
      length = 4, lowest = 0x10000;
    // The bounds check comes first, so a sequence cut off by the end of the text is rejected
    // before the loop reads past it.
    bool valid = length > 0 && i + length <= n;
    // The shift leaves just the payload bits of the first byte. For c3 a9 the mask is 0x1f, giving
    // 3, and the loop then makes (3 << 6) | 0x29 = 0xe9.
    std::uint32_t code = length == 1 ? b : (b & (0x7f >> length));
    for (std::size_t k = 1; valid && k < length; ++k) {
      if ((bytes[i + k] & 0xc0) != 0x80) valid = false;
      code = (code << 6) | (bytes[i + k] & 0x3f);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8 either.
    if (valid && (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))) valid = false;
    if (!valid) {
      // Only one byte is given up, so a good character after a broken start survives: c3 41
      // becomes \xc3 followed by A.
      escape(b);
      ++i;
      continue;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

// By default dump throws on a string that is not valid UTF-8. The replace handler puts U+FFFD
// there instead, so one bad text does not cost the whole report.
std::string worldReportText(World& world) {
  return worldReport(world).dump(2, ' ', false, json::error_handler_t::replace);
}

// The map is created on first use, so code that registers a section during static initialization
// can rely on it in any order.
std::map<std::string, std::function<json(World&)>>& reportSections() {
  static std::map<std::string, std::function<json(World&)>> sections;
  return sections;
}

// Visits component texts root by root, then the Ui labels. Inactive ones are passed with active
// false, and buttons with an empty label are skipped. pixelOffset points into the HudText itself,
// so don't keep it beyond the component's life.
void forEachShownText(World& world, const std::function<void(const ShownText&)>& visit) {
  world.forEachRoot([&](SceneObject& root) {
    std::vector<Component*> all;
    root.getAllInChildren<Component>(all, true);
    for (Component* c : all) {
      const bool active = c->isActiveAndEnabled();
      const std::string path = c->object().path();
      if (auto* h = dynamic_cast<HudText*>(c))
        visit({path, "HudText", active, h->text, h->color, &h->pixelOffset, h->fontSize});
      else if (auto* u = dynamic_cast<UiText*>(c))
        visit({path, "UiText", active, u->text, u->color, nullptr, u->fontSize});
      else if (auto* t = dynamic_cast<TextMesh3D*>(c))
        visit({path, "TextMesh3D", active, t->text, t->color, nullptr, t->fontSize});
      else if (auto* b = dynamic_cast<Button*>(c); b && !b->label.empty())
        visit({path, "ButtonLabel", active, b->label, Color{1, 1, 1, 1}, nullptr, 0});
    }
  });
  // These labels are not components, so they get a fixed path and always count as active.
  Ui& ui = world.ui();
  for (std::size_t i = 0; i < ui.labelCount(); ++i) {
    const GuiLabel& l = ui.labelAt(i);
    visit({"(label)", "GuiLabel", true, l.text, l.color, nullptr, l.fontSize});
  }
}

json worldReport(World& world) {
  json r;
  r["scene"] = world.activeSceneName();
  r["frame"] = world.time().frameCount();
  r["time"] = {{"unscaled", world.time().unscaledTime()},
               {"game", world.time().time()},
               {"timeScale", world.time().timeScale()},
               {"sinceLevelLoad", world.time().timeSinceLevelLoad()}};
  r["screen"] = json::array({world.screen().width, world.screen().height});
  r["quality"] = {{"level", world.quality().level()}, {"name", std::string(world.quality().preset().name)}};
  json keys = json::object();
  // Escaped rather than left to the replace handler, which would show the keys 80 and 81 (hex) as
  // the same character.
  world.prefs().forEach([&](const std::string& k, std::int32_t v) { keys[printableUtf8(k)] = v; });
  r["keys"] = std::move(keys);
  json objects = json::array();
  world.forEachRoot([&](SceneObject& root) { visitObject(root, objects); });
  r["objects"] = std::move(objects);
  json texts = json::array();
  forEachShownText(world, [&](const ShownText& t) {
    json tj = {{"path", t.path},
               {"type", t.type},
               {"active", t.active},
               {"text", t.text},
               {"color", colorJson(t.color)}};
    // Only HudText passes an offset, so other types appear without pixelOffset and fontSize.
    if (t.pixelOffset) {
      tj["pixelOffset"] = json::array({t.pixelOffset->x, t.pixelOffset->y});
      tj["fontSize"] = t.fontSize;
    }
    texts.push_back(std::move(tj));
  });
  r["texts"] = std::move(texts);
  // Without an audio service or a recorder this stays an empty array, so readers always find the
  // key.
  json audio = json::array();
  if (auto* service = world.service<AudioService>())
    if (NullAudioBackend* recorder = service->recorder())
      for (const AudioPlayRecord& p : recorder->takeNewPlays())
        audio.push_back({{"source", p.source},
                         {"clip", p.clip},
                         {"volume", p.volume},
                         {"pitch", p.settings.pitch},
                         {"oneShot", p.oneShot},
                         {"time", p.gameTime}});
  r["audio"] = std::move(audio);
  // A section named like an entry above replaces it.
  for (auto& [name, section] : reportSections()) r[name] = section(world);
  // Taken after the sections have run, so that lines they log can still be included. The "log"
  // entry also wins over a section of that name.
  json log = json::array();
  for (const auto& line : world.log().takeNew())
    log.push_back({{"level", logLevelName(line.level)}, {"text", line.text}});
  r["log"] = std::move(log);
  return r;
}

}  // namespace sd
