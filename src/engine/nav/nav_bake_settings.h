#pragma once

namespace sd {

// How the navigation mesh is baked; sized for humanoid agents. Lengths in metres, angles in degrees.
struct NavBakeSettings {
  float cellSize = 0.2f;                // horizontal grid step [Limit: > 0]
  float cellHeight = 0.1f;              // vertical grid step [Limit: > 0]
  float agentHeight = 1.8f;             // clearance an agent needs above the ground
  float agentRadius = 0.4f;             // how far the mesh keeps from walls and obstacles
  float agentMaxClimb = 0.4f;           // steps this high are walked up
  float agentMaxSlope = 45.f;           // steeper ground is not walkable
  float maxEdgeLength = 12.f;           // longest polygon edge along a border
  float maxSimplificationError = 1.3f;  // in cells: how far a border may stray from the real edge
  int minRegionArea = 64;               // in cells: smaller separate patches are dropped
  int mergeRegionArea = 400;            // in cells: smaller patches merge into neighbours
  int maxVertsPerPoly = 6;              // [Limit: 3..6]
  float detailSampleDistance = 1.2f;    // height detail sampling step
  float detailSampleMaxError = 0.1f;    // how far the detail mesh may stray from the ground
  // Separate walkable patches smaller than this (square metres) are left out unless they are the
  // largest one: tops of crates and shelves nobody can reach.
  float minIslandArea = 10.f;
};

}  // namespace sd
