#!/usr/bin/env python3
"""Writes the scenario pieces of the eight level scenes as templates (content/templates/scenario_<scene>.json),
which each level scene places once at its origin.

A level's scenario is everything that stages play in it beyond its geometry and props: the survival waves
(a wave manager with its spawn points, only in survival), two supply boxes, two ambush zones, a trapped
chest, a lead chain with a friendly guide, the furniture and doors of the house-like places, and the
scene's objective (a kid to rescue, a page and the Slender figure, Brian, or the TV intro).

The spots come from tools/scenarios/spots.json: walkable points of each level's navigation mesh picked near
the named areas the level script leaves free. Run this again after editing either file:

    python3 tools/scenarios/build_scenarios.py [scene ...]

The output is committed, so building the game needs no Python.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")
SPOTS = json.load(open(os.path.join(HERE, "spots.json")))

# Which NPC kinds each spawn point of the survival waves makes (five template entries each).
SURVIVAL_MIX = [["@npc_zombie"] * 5, ["@npc_zombie"] * 3 + ["@npc_robot"] * 2,
                ["@npc_alien"] * 2 + ["@npc_zombie"] * 3, ["@npc_robot"] * 2 + ["@npc_alien"] * 3]
# Where an escaped kid is taken: far beyond every scene's outer walls (they stand 25 m from the origin),
# off the navigation mesh and out of every NPC's sight, so the hostiles it got away from can no longer
# reach it and fill its danger bar while the level goes on.
KID_SAFE_SPOT = [-27.0, 0.0, 143.0]
# What each scene stages as its objective.
OBJECTIVE = {"dust": "tv", "italy": "kid", "proB": "kid", "neverdanger": "page", "train": "page", "nuke": "brian"}
AMBUSHERS = {"dust": "@npc_zombie", "dust2": "@npc_zombie", "italy": "@npc_zombie", "neverdanger": "@npc_alien",
             "nuke": "@npc_robot", "proB": "@npc_swat", "sunny": "@npc_zombie", "train": "@npc_robot"}


def mv(shape, size, color, offset=None):
    d = {"type": "MeshView", "shape": shape, "size": size, "color": color}
    if offset:
        d["offset"] = offset
    return d


def trigger(size, center=None):
    d = {"type": "BoxShape", "isTrigger": True, "size": size}
    if center:
        d["center"] = center
    return d


def npc(template, name, pos, active=True, yaw=0, sets=None):
    o = {"template": template, "name": name, "position": pos}
    if yaw:
        o["rotation"] = [0, yaw, 0]
    if not active:
        o["active"] = False
    if sets:
        o["set"] = sets
    return o


def survival(scene, spots):
    """The waves of survival: four spawn points driven by a wave manager, under a gate that keeps them out of
    the other modes. Spawning follows the points' own windows (one NPC per point every 16 s); the record
    sets how many each point makes in the wave."""
    children = []
    for i, (pos, mix) in enumerate(zip(spots, SURVIVAL_MIX)):
        children.append({"template": "@npc_spawner", "name": "Spawn%d" % (i + 1), "position": pos, "set": {
            ":NPCSpawner.NPCTemplates": mix, ":NPCSpawner.spawnDelay": 1, ":NPCSpawner.maxActiveNpcs": 6,
            ":NPCSpawner.huntPlayer": True, ":NPCSpawner.WaveManager": "~/SurvivalWaves:WaveManager"}})
    children.append({"name": "Wave1", "components": [{"type": "MultiDimensionalInt", "NpcCounts": [12, 10, 10, 10],
                                                      "NpcDelay": [1, 1, 1, 1]}]})
    return {"name": "SurvivalWaves", "components": [
        {"type": "ModeGate", "survival": True},
        {"type": "WaveManager", "NpcSpawners": ["~/SurvivalWaves/Spawn%d:NPCSpawner" % (i + 1) for i in range(4)],
         "waves": ["~/SurvivalWaves/Wave1:MultiDimensionalInt"], "warmupTime": 10, "waveStartFx": "wave_start",
         "waveEndFx": "wave_end", "waveGuiObj": "@wave_counter", "warmupGuiObj": "@wave_warmup"}],
        "children": children}


def ambushes(scene, zones):
    out = []
    for n, z in enumerate(zones, 1):
        kids = [npc(AMBUSHERS[scene], "Ambusher%d" % (k + 1), p, active=False,
                    sets={":AI.huntPlayer": True}) for k, p in enumerate(z["npcs"])]
        out.append({"name": "Ambush%d" % n, "position": z["zone"], "components": [
            trigger([4, 3, 4], [0, 1.5, 0]),
            {"type": "MonsterTrigger", "npcsToTrigger": ["~/Ambush%d/Ambusher%d" % (n, k + 1) for k in range(len(kids))]}],
            "children": [dict(k, position=[p - c for p, c in zip(k["position"], z["zone"])]) for k in kids]})
    return out


def trap(scene, spot):
    chest = spot["chest"]
    hidden = [npc("@npc_granny" if scene in ("dust", "italy", "sunny") else AMBUSHERS[scene], "Lurker%d" % (k + 1),
                  [p - c for p, c in zip(pos, chest)], active=False) for k, pos in enumerate(spot["npcs"])]
    return {"name": "TrappedChest", "tag": "Usable", "layer": 10, "position": chest, "components": [
        {"type": "BoxShape", "size": [1.2, 0.7, 0.7], "center": [0, 0.35, 0]},
        {"type": "MonsterItemTrap", "npcsToTrigger": ["~/TrappedChest/Lurker1", "~/TrappedChest/Lurker2"]},
        mv("box", [1.2, 0.6, 0.7], [0.45, 0.3, 0.12, 1], [0, 0.3, 0])],
        "children": [{"name": "Lid", "position": [0, 0.65, 0], "components": [mv("box", [1.25, 0.1, 0.75], [0.38, 0.24, 0.1, 1])]},
                     {"name": "Lock", "position": [0, 0.5, 0.36], "components": [mv("box", [0.12, 0.15, 0.04], [0.85, 0.75, 0.3, 1])]}]
        + hidden}


def lead_chain(scene, points):
    """A friendly guide waiting at the first point; each link fires when the player reaches the guide and
    sends it on to the next point."""
    guide = npc("@npc_ally", "Guide", points[0], yaw=180, sets={":AI.standWatch": True})
    out = [guide]
    n = len(points) - 1
    for k in range(n):
        link = {"name": "LeadLink%d" % (k + 1), "position": points[k], "components": [
            trigger([3, 3, 3], [0, 1.5, 0]),
            {"type": "MoveTrigger", "npcToMove": "~/Guide:AI", "movePosition": "~/LeadPoint%d" % (k + 1),
             "runToGoal": False, "isStartingTrigger": k == 0,
             "followSnds": ["ally_follow1", "ally_follow2"]}]}
        if k + 1 < n:
            link["components"][1]["nextMoveTrigger"] = "~/LeadLink%d:MoveTrigger" % (k + 2)
        out.append(link)
        out.append({"name": "LeadPoint%d" % (k + 1), "position": points[k + 1],
                    "components": [mv("cylinder", [0.8, 0.02, 0.8], [0.3, 0.8, 1.0, 0.6])]})
    return out


def kid_rescue(scene, kids, escape):
    places = [npc("@npc_kid", "Kid%d" % (k + 1), p, active=False) for k, p in enumerate(kids)]
    return [
        {"name": "KidPlaces", "components": [{"type": "kidposition", "kid": "~/KidPlaces/Kid1", "kid2": "~/KidPlaces/Kid2",
                                              "kid3": "~/KidPlaces/Kid3", "kid4": "~/KidPlaces/Kid4"}],
         "children": [dict(p, position=p["position"]) for p in places]},
        {"name": "KidHint", "position": escape, "components": [
            trigger([8, 3, 8], [0, 1.5, 0]), {"type": "kidinfo", "info": "~/ScenarioHud/KidHintText", "signal": "~/KidHint/Signal"}],
         "children": [{"name": "Signal", "active": False, "position": [0, 2.5, 0],
                       "components": [mv("sphere", [0.5, 0.5, 0.5], [0.2, 1.0, 0.3, 1])]}]},
        {"name": "KidEscape", "position": escape, "components": [
            trigger([3, 3, 3], [0, 1.5, 0]), {"type": "kidscape", "escapePosition": KID_SAFE_SPOT},
            mv("cylinder", [3, 0.03, 3], [0.2, 0.9, 0.3, 0.7])]},
    ]


def page_levels(scene, pages, slender):
    return [
        {"name": "Page", "tag": "Usable", "layer": 10, "position": [pages[0][0], pages[0][1] + 0.05, pages[0][2]], "components": [
            {"type": "BoxShape", "size": [0.3, 0.42, 0.06]}, mv("box", [0.3, 0.42, 0.01], [0.95, 0.95, 0.88, 1]),
            {"type": "FoodPickup", "pickupSound": "page_pickup"},
            {"type": "pageposition", "spots": [[p[0], p[1] + 0.05, p[2]] for p in pages]}],
         "children": [{"name": "Scribble", "position": [0, 0, 0.006], "components": [mv("box", [0.2, 0.28, 0.002], [0.1, 0.1, 0.1, 1])]}]},
        dict({"template": "@slender", "name": "Slender", "position": slender}),
    ]


def brians(scene, spots):
    return [{"name": "Brians", "components": [
        {"type": "BrianPosition", "Brian": ["~/Brians/Brian%d" % (k + 1) for k in range(len(spots))]}],
        "children": [npc("@npc_brian", "Brian%d" % (k + 1), p, active=False) for k, p in enumerate(spots)]}]


def tv_intro(scene, tv):
    """The first level opens on the living room's TV: two room cameras show on its screen while a camera in
    front of it looks on; the Play button (usable after a second) runs the move into the TV and hands the
    view to the player. Only on a new player's first level."""
    x, y, z, yaw = tv
    screen = {"name": "Screen", "position": [0, 1.05, 0.06], "components": [
        mv("box", [1.1, 0.62, 0.02], [1, 1, 1, 1]), {"type": "RenderTexture", "width": 512, "height": 288}]}
    body = {"name": "Set", "position": [0, 1.05, 0], "components": [mv("box", [1.2, 0.72, 0.1], [0.08, 0.08, 0.09, 1])]}
    stand = {"name": "Stand", "position": [0, 0.35, 0], "components": [mv("box", [0.9, 0.7, 0.4], [0.35, 0.22, 0.12, 1])]}
    view = {"name": "TvViewCamera", "position": [0, 1.25, 2.4], "rotation": [5, 180, 0], "components": [
        {"type": "Camera", "fieldOfView": 50, "screenPriority": 1},
        {"type": "AnimationTrack", "clip": "incamera", "times": [0, 1.0],
         "positions": [[0, 1.25, 2.4], [0, 1.06, 0.2]]}]}
    camera_tv = {"name": "CameraTV", "position": [x, y, z], "rotation": [0, yaw, 0], "components": [
        {"type": "AnimationPlayer", "clips": ["incamera:1:clamp"]}], "children": [body, screen, stand, view]}
    rooms = []
    for n, (pos, rot) in enumerate((([x - 4, 2.4, z + 6], [20, 150, 0]), ([x + 4, 2.4, z + 6], [20, 210, 0])), 1):
        rooms.append({"name": "Camera%d" % n, "position": pos, "rotation": rot, "components": [
            {"type": "Camera", "fieldOfView": 70, "targetTexture": "~/TvIntro/CameraTV/Screen:RenderTexture"}]
            + ([{"type": "AudioListener", "enabled": False}] if n == 1 else [])})
    intro = {"name": "TvIntro", "components": [
        {"type": "ModeGate", "levelMode": True, "firstLevelOnly": True},
        {"type": "cameramovements", "Camera1": "~/TvIntro/Camera1:Camera", "Camera2": "~/TvIntro/Camera2:Camera",
         "CameraTV": "~/TvIntro/CameraTV", "materialtv": "~/TvIntro/CameraTV/Screen:RenderTexture",
         "Cf2panel": "~/TvIntro/IntroHud/GoPanel"}],
        "children": [camera_tv] + rooms + [{"name": "IntroHud", "components": [
            {"type": "UiCanvas", "referenceHeight": 720, "referenceWidth": 1280, "sortOrder": 8}], "children": [
            {"template": "@ui_button", "name": "Play", "set": {
                ":UiRect.anchorMin": [0.5, 0], ":UiRect.anchorMax": [0.5, 0], ":UiRect.anchoredPosition": [0, 70],
                ":UiRect.size": [220, 56], ":Button.label": "WATCH", ":Button.interactable": False,
                ":Button.onClick": ["cameramovements.OnCamera"]},
             "components": [{"type": "activatenext"}]},
            {"name": "GoPanel", "active": False, "components": [
                {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 200],
                 "size": [760, 48]},
                {"type": "UiText", "text": "The TV is on. Now smash everything in the house!", "fontSize": 28,
                 "color": [1, 0.9, 0.4, 1]},
                {"type": "HideAfterSeconds", "seconds": 5}]}]}]}
    return [intro]


def scenario_hud(kind):
    """The scenario's own bar: the kid's danger or the Slender figure's fill, on a canvas of its own."""
    if kind not in ("kid", "page"):
        return None
    bar = {"name": "KidBar" if kind == "kid" else "SlenderBar", "components": [
        {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -70],
         "size": [360, 18]},
        {"type": "UiImage", "color": [0.9, 0.15, 0.15, 1] if kind == "kid" else [0.75, 0.75, 0.8, 1], "filled": True,
         "fillAmount": 0, "raycastTarget": False},
        {"type": "ProgressBarScript"}]}
    if kind == "page":
        bar["components"][2]["slender"] = "~/Slender"
    label = {"name": "BarLabel", "components": [
        {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -92],
         "size": [360, 24]},
        {"type": "UiText", "text": "KID IN DANGER" if kind == "kid" else "SLENDER", "fontSize": 18,
         "color": [1, 1, 1, 0.9]}]}
    back = {"name": "BarBack", "components": [
        {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -68],
         "size": [364, 22]},
        {"type": "UiImage", "color": [0, 0, 0, 0.5], "raycastTarget": False}]}
    children = [back, bar, label]
    if kind == "kid":
        children.append({"name": "KidHintText", "active": False, "components": [
            {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 120], "size": [700, 40]},
            {"type": "UiText", "text": "Lead the kid here to get him out!", "fontSize": 26,
             "color": [0.4, 1, 0.5, 1]}]})
    return {"name": "ScenarioHud", "components": [{"type": "UiCanvas", "referenceHeight": 720, "referenceWidth": 1280,
                                                  "sortOrder": 9}], "children": children}


def build(scene):
    s = SPOTS[scene]
    children = [survival(scene, s["spawns"])]
    children += [{"template": "@supply_box", "name": "SupplyBox%d" % (k + 1), "position": p} for k, p in enumerate(s["supply"])]
    children += ambushes(scene, s["ambush"])
    children.append(trap(scene, s["trap"]))
    children += lead_chain(scene, s["lead"])
    kind = OBJECTIVE.get(scene)
    if kind == "kid":
        children += kid_rescue(scene, s["kids"], s["escape"])
    elif kind == "page":
        children += page_levels(scene, s["pages"], s["slender"])
    elif kind == "brian":
        children += brians(scene, s["brians"])
    elif kind == "tv":
        children += tv_intro(scene, s["tv"])
    if "furniture" in s:
        for f in s["furniture"]:
            children.append({k: v for k, v in f.items()})
    hud = scenario_hud(kind)
    if hud:
        children.append(hud)
    root = {"name": "Scenario", "children": children}
    head = ("// The scenario pieces of the level scene \"%s\" (objective: %s), placed once by the scene at its\n"
            "// origin. Written by tools/scenarios/build_scenarios.py from tools/scenarios/spots.json; edit those and\n"
            "// run it again.\n") % (scene, kind or "none beyond the mode's own")
    with open(os.path.join(CONTENT, "templates", "scenario_%s.json" % scene), "w") as f:
        f.write(head + json.dumps(root, indent=1) + "\n")


def placement(scene):
    """How the level scene places its scenario: the template, and the links into the level's own objects."""
    sets = {}
    kind = OBJECTIVE.get(scene)
    if kind == "tv":
        sets["TvIntro:cameramovements.Player"] = "/Level/Player"
        sets["TvIntro:cameramovements.FpsCamera"] = "/Level/Player/MainCamera"
        sets["TvIntro:cameramovements.Weapons"] = "/Level/Player/MainCamera/Weapons"
    if kind in ("kid", "page"):
        bar = "KidBar" if kind == "kid" else "SlenderBar"
        sets["ScenarioHud/%s:ProgressBarScript.lose" % bar] = "/Level/HUD/Lose"
    out = {"template": "@scenario_%s" % scene, "name": "Scenario"}
    if sets:
        out["set"] = sets
    return out


if __name__ == "__main__":
    names = sys.argv[1:] or sorted(SPOTS)
    for name in names:
        build(name)
        print("scenario_%s" % name)
    # The level script (tools/levels/build_levels.py) reads these when it writes the scenes.
    path = os.path.join(HERE, "placements.json")
    placements = json.load(open(path)) if os.path.exists(path) else {}
    for name in names:
        placements[name] = placement(name)
    with open(path, "w") as f:
        json.dump(placements, f, indent=1, sort_keys=True)
        f.write("\n")
