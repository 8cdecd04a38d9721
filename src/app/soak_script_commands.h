#pragma once

namespace sd {

// Adds the script commands of long unattended runs (scripts/soak):
//   memory          prints one line "memory: <game seconds> s, <resident kB> kB resident, <n> objects, <n>
//                   NPCs, <kills> kills, scene <name>" to standard output: resident memory from
//                   /proc/self/statm (0 where the system has no such file), every object of the scene,
//                   the registered NPCs and the NPCs killed by kill-hostiles so far
//   kill-hostiles   every hostile NPC of the registry is shot by the player from where the player stands
//                   until it dies (one hit for most, one a point for grannies and swat), and dies as the game
//                   lets it (ragdoll or dead body)
void registerSoakScriptCommands();

}  // namespace sd
