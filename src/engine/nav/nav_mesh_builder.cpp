/*
 * Turns collected triangles into the bytes of a single Detour tile. The data passes through
 * Recast's stages in a fixed order, from heightfield to compact heightfield, regions, contours,
 * polygons and height detail, and Detour then packs the result. The tile is loaded once so that
 * its polygon links can be followed and small patches switched off, and its memory is copied out.
 * A stage that fails ends the build with a sentence in `problem` and leaves `data` empty.
 */
#include "engine/nav/nav_mesh_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace sd {

namespace {

// Recast and Detour objects come from the libraries' own allocators and must go back through the
// matching free function, not delete. With an overload per type, early returns in the build
// release whatever exists so far.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Shoelace formula over x and z, so a slope counts with its area on the plan, not along its
// surface. A 2 by 3 rectangle sums to 12 and gives 6; the absolute value makes the winding
// irrelevant.
float polygonArea(const dtMeshTile& tile, const dtPoly& poly) {
  float area = 0;
  for (int i = 0; i < poly.vertCount; ++i) {
    const float* a = &tile.verts[poly.verts[i] * 3];
    const float* b = &tile.verts[poly.verts[(i + 1) % poly.vertCount] * 3];
    area += a[0] * b[2] - b[0] * a[2];
  }
  return std::abs(area) * 0.5f;
}

// Groups the polygons into connected patches and switches off every patch but the largest one and those
// at least minIslandArea large: crate tops and other places no agent can reach.
void dropIslands(dtNavMesh& mesh, float minIslandArea) {
  // On a non-const mesh the call would resolve to Detour's private getTile overload.
  const dtNavMesh& constMesh = mesh;
  const dtMeshTile* tile = constMesh.getTile(0);
  if (!tile || !tile->header) return;
  const int polyCount = tile->header->polyCount;
  // The reference of polygon 0. Adding an index gives the other references of the tile, and
  // subtracting the base turns a link's reference back into an index.
  const dtPolyRef base = mesh.getPolyRefBase(tile);
  // Patch number per polygon, -1 while unvisited. It is set when a polygon is pushed, not when it
  // is popped, so no polygon is stacked or counted twice.
  std::vector<int> patch(polyCount, -1);
  std::vector<float> patchArea;
  std::vector<int> stack;
  for (int start = 0; start < polyCount; ++start) {
    if (patch[start] >= 0) continue;
    const int id = static_cast<int>(patchArea.size());
    patchArea.push_back(0);
    stack.assign(1, start);
    patch[start] = id;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      const dtPoly& poly = tile->polys[p];
      patchArea[id] += polygonArea(*tile, poly);
      // Detour fills in these links when a tile is added to a mesh, which is why this needs a
      // loaded mesh and not just the built data.
      for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
        const dtPolyRef neighbour = tile->links[l].ref;
        if (!neighbour) continue;
        const int n = static_cast<int>(neighbour - base);
        if (n < 0 || n >= polyCount || patch[n] >= 0) continue;
        patch[n] = id;
        stack.push_back(n);
      }
    }
  }
  // The largest patch stays even below the limit, so a small level keeps some ground. With a limit
  // of 10, patches of 6 and 8 leave the 8; patches of 50, 12 and 3 lose only the 3.
  const auto largest = std::max_element(patchArea.begin(), patchArea.end()) - patchArea.begin();
  for (int p = 0; p < polyCount; ++p) {
    const int id = patch[p];
    const bool keep = id == largest || patchArea[id] >= minIslandArea;
    mesh.setPolyFlags(base | static_cast<dtPolyRef>(p), keep ? NavMeshBuilder::kWalkFlag : 0);
  }
}

}  // namespace

// Expects one walkable entry per triangle and cell sizes above zero, since lengths are divided by
// them. On success `problem` is left as it was.
bool NavMeshBuilder::build(const NavBakeInput& input, const NavBakeSettings& s,
                           std::vector<unsigned char>& data, std::string& problem) {
  data.clear();
  if (input.empty()) {
    problem = "the scene has no geometry marked for navigation (NavStatic)";
    return false;
  }
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Recast takes these in whole cells. Height and radius round up so the agent is never taken for
  // smaller than it is, and climb rounds down so no higher step passes: a radius of 0.5 in cells
  // of 0.2 becomes 3, a climb of 0.45 in cells of 0.1 becomes 4.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = s.maxSimplificationError;
  cfg.minRegionArea = s.minRegionArea;
  cfg.mergeRegionArea = s.mergeRegionArea;
  cfg.maxVertsPerPoly = std::clamp(s.maxVertsPerPoly, 3, DT_VERTS_PER_POLYGON);
  // Sampling finer than the grid adds nothing, so below 0.9 of a cell (0.18 for a cell of 0.2) it
  // is switched off with 0.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f * s.cellSize ? 0 : s.detailSampleDistance;
  cfg.detailSampleMaxError = s.detailSampleMaxError;

  // Taking element 0 relies on the empty check above. Recast reads the vectors as one run of x, y,
  // z floats.
  const float* verts = &input.vertices[0].x;
  const int vertCount = static_cast<int>(input.vertices.size());
  const int* tris = input.triangles.data();
  const int triCount = static_cast<int>(input.triangles.size() / 3);
  rcCalcBounds(verts, vertCount, cfg.bmin, cfg.bmax);
  // A margin round the geometry so the erosion of the outer border is the same on every side.
  for (int i : {0, 2}) {
    cfg.bmin[i] -= s.cellSize * 2;
    cfg.bmax[i] += s.cellSize * 2;
  }
  cfg.bmax[1] += s.agentHeight;
  // Has to follow the widening of the bounds, or the grid would not cover the margin.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Rasterize: walkable slopes of walkable shapes become ground, everything else obstructs only.
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    problem = "the level is too large for the navigation grid";
    return false;
  }
  std::vector<unsigned char> areas(triCount, RC_NULL_AREA);
  // Marks only triangles whose normal points up steeply enough, so winding matters and undersides
  // stay null. The loop after it takes back those whose shape is not walkable, and must come
  // second.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertCount, tris, triCount, areas.data());
  for (int t = 0; t < triCount; ++t)
    if (!input.walkable[t]) areas[t] = RC_NULL_AREA;
  if (!rcRasterizeTriangles(&ctx, verts, vertCount, tris, areas.data(), triCount, *solid,
                            cfg.walkableClimb)) {
    problem = "Recast could not rasterize the geometry";
    return false;
  }

  // Filter: low obstacles may be stepped over, ledges and low ceilings are not walkable.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  // Must come after the obstacle filter, which makes spans walkable again and could undo what this
  // one removes.
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
    problem = "Recast could not build the compact heightfield";
    return false;
  }
  // The compact heightfield holds all that later stages need, so the larger structure is released
  // early.
  solid.reset();

  // Volumes: closed shapes are hollow to the rasterizer, so the floor inside them is taken out here.
  std::vector<float> footprint;
  // Done before the erosion so that the agent radius is also kept from the edges of these volumes.
  for (const NavBakeInput::Volume& v : input.volumes) {
    footprint.clear();
    for (const glm::vec3& p : v.footprint) footprint.insert(footprint.end(), {p.x, p.y, p.z});
    const float below = v.minY - 2 * s.cellHeight;
    // With the default settings a crate from 0 to 1 clears heights -0.2 to 1.2, or only up to 0.6
    // when its top stays ground. A walkable slab 0.1 thick gives a top of -0.3, below the lower
    // bound, and is skipped.
    const float top = v.walkableTop ? v.maxY - s.agentMaxClimb : v.maxY + 2 * s.cellHeight;
    if (top <= below) continue;
    rcMarkConvexPolyArea(&ctx, footprint.data(), static_cast<int>(v.footprint.size()), below, top,
                         RC_NULL_AREA, *compact);
  }

  // Keep the agent radius away from walls and obstacles, then cut the ground into regions.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) || !rcBuildDistanceField(&ctx, *compact) ||
      !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    problem = "Recast could not build walkable regions";
    return false;
  }

  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    problem = "Recast could not trace region contours";
    return false;
  }
  RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) {
    problem = "Recast could not build polygons";
    return false;
  }
  // Samples heights from the compact heightfield, which therefore has to live until here.
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail)) {
    problem = "Recast could not build the height detail";
    return false;
  }
  // Recast does not treat an empty result as a failure, so ground that was filtered away entirely
  // is caught here.
  if (polys->npolys == 0) {
    problem = "nothing walkable came out of the geometry marked for navigation";
    return false;
  }
  // Detour stores vertex indices in 16 bits; checking first gives a clearer message than its own
  // refusal.
  if (polys->nverts >= 0xffff) {
    problem = "the navigation mesh has too many vertices for one tile";
    return false;
  }
  // Polygon flags start at 0, which every query filter rejects.
  for (int i = 0; i < polys->npolys; ++i)
    polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  // The parameters only point into `polys` and `detail`, so both must outlive dtCreateNavMeshData.
  // Fields not set stay zero, which means no off-mesh links.
  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // These three are in metres, unlike their counterparts in `cfg`, which count cells.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* navData = nullptr;
  int navDataSize = 0;
  if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
    problem = "Detour could not build the navigation mesh data";
    return false;
  }

  // Load it once to follow the polygon links, switch off the islands, and keep the result: the tile's
  // memory is the data itself, flags included.
  RecastPtr<dtNavMesh> mesh(dtAllocNavMesh());
  // With DT_TILE_FREE_DATA the mesh frees the buffer, but only once init has succeeded; after a
  // failure it is still ours to free.
  if (!mesh || dtStatusFailed(mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
    dtFree(navData);
    problem = "Detour could not load the navigation mesh it built";
    return false;
  }
  // Has to run before the copy below, because the flags are written into the tile's own memory.
  dropIslands(*mesh, s.minIslandArea);
  const dtNavMesh& constMesh = *mesh;
  const dtMeshTile* tile = constMesh.getTile(0);
  // The copy must be made here: the mesh and its buffer are freed on return.
  data.assign(tile->data, tile->data + tile->dataSize);
  return true;
}

}  // namespace sd
