/*
 * Owns the level's navigation mesh and the Detour crowd built on it, steps the crowd once a frame
 * and answers path queries. Build gets tile bytes from the cache or a bake through loadOrBake, and
 * adopt turns them into mesh_ and crowd_, which exist together or not at all. Agents register in
 * agents_ independently of the mesh: the list survives Clear, so a later Build can place them
 * again. The server does not own the agents, so each must be removed before it is destroyed.
 */
#include "engine/nav/navigation_server.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/bake_progress_log.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_mesh_agent.h"

namespace unseen {

namespace {
constexpr int kMaxPathPolys = 512;
constexpr int kMaxPathCorners = 256;

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}
}  // namespace

// The scratch buffers are sized once for CalculatePath; a corner takes three floats, so 256
// corners need 768. The reserve is no cap: agents_ may outgrow kMaxAgents, but the crowd has only
// that many slots.
NavigationServer::NavigationServer(std::string cacheFolder)
    : cache_(std::move(cacheFolder)), pathPolys_(kMaxPathPolys), pathCorners_(kMaxPathCorners * 3) {
    agents_.reserve(kMaxAgents);
}

NavigationServer::~NavigationServer() { Clear(); }

void NavigationServer::OnFrame(FramePhase phase, World& world) {
    if (phase == FramePhase::AfterUpdate) Step(world.time().deltaTime);
}

void NavigationServer::Step(float deltaTime) {
    if (!crowd_) return;
    // Runs even when deltaTime is 0, while the crowd update and AfterCrowdStep are skipped. Both
    // loops walk agents_ directly, so these calls must not add or remove agents, which would
    // invalidate the iterators.
    for (NavMeshAgent* agent : agents_) agent->BeforeCrowdStep();
    if (deltaTime <= 0) return;
    crowd_->update(deltaTime, nullptr);
    for (NavMeshAgent* agent : agents_) agent->AfterCrowdStep(deltaTime);
}

bool NavigationServer::Build(std::span<const float> vertices, std::span<const int> triangles,
                             const NavBakeSettings& settings, std::string_view label, NavBuildReport* reportOut) {
    // The old mesh goes first, so a failed build leaves the level with no mesh rather than the
    // previous one.
    Clear();
    NavBuildReport report;
    std::vector<unsigned char> data;
    if (!loadOrBake(vertices, triangles, settings, label, report, data)) {
        if (reportOut) *reportOut = report;
        return false;
    }
    std::string error;
    if (!adopt(data, settings.agentRadius, error)) {
        Log::Error("Navigation mesh for '" + std::string(label) + "' cannot be used: " + error);
        if (reportOut) *reportOut = report;
        return false;
    }
    report.polygonCount = mesh_->polygonCount();
    Log::Info("Navigation mesh for '" + std::string(label) + "': " +
              (report.fromCache ? "read from " + cache_.PathFor(report.key) : "baked in " + Seconds(report.seconds)) +
              ", " + std::to_string(report.polygonCount) + " polygons");
    if (reportOut) *reportOut = report;
    // Agents enabled before the mesh existed join now.
    for (NavMeshAgent* agent : agents_) agent->TryPlace();
    return true;
}

bool NavigationServer::loadOrBake(std::span<const float> vertices, std::span<const int> triangles,
                                  const NavBakeSettings& settings, std::string_view label, NavBuildReport& report,
                                  std::vector<unsigned char>& data) {
    report.key = NavGeometryKey(vertices, triangles, settings);
    std::string problem;
    switch (cache_.Load(report.key, data, problem)) {
        case NavMeshCache::LoadResult::Loaded: {
            // The checksum only catches accidents; the contents are checked as untrusted input.
            std::string error;
            // A trial load whose result is dropped; adopt creates the mesh again from the same
            // bytes. Trying it here means a file with bad contents leads to a new bake instead of
            // a failed build.
            if (NavMesh::FromTileData(data, error)) {
                report.fromCache = true;
                return true;
            }
            report.cacheWasDamaged = true;
            Log::Warning("Navigation cache file " + cache_.PathFor(report.key) + " is unusable (" + error +
                         "); baking again");
            break;
        }
        case NavMeshCache::LoadResult::Damaged:
            report.cacheWasDamaged = true;
            Log::Warning("Navigation cache file " + cache_.PathFor(report.key) + " is damaged (" + problem +
                         "); baking again");
            break;
        case NavMeshCache::LoadResult::Missing:
            break;
    }

    BakeProgressLog progress{std::string(label)};
    std::string error;
    bool ok = BakeNavMesh(vertices, triangles, settings, data, error,
                          [&](std::string_view stage, float fraction) { progress.Report(stage, fraction); });
    report.seconds = progress.elapsed();
    if (!ok) {
        Log::Error("Navigation mesh for '" + std::string(label) + "' could not be baked: " + error +
                   "; agents stay off the mesh");
        return false;
    }
    // A failed write costs only the next load's time: the baked bytes are already in `data`, so
    // the build goes on.
    if (!cache_.Store(report.key, data, error))
        Log::Warning("Navigation cache not written (" + error + "); the next load bakes again");
    return true;
}

bool NavigationServer::adopt(std::span<const unsigned char> data, float maxAgentRadius, std::string& error) {
    mesh_ = NavMesh::FromTileData(data, error);
    if (!mesh_) return false;
    crowd_ = dtAllocCrowd();
    // The crowd keeps a pointer to the mesh, so mesh_ must be set first and outlive it. Detour
    // derives its neighbour grid's cell size from the radius; the floor turns a radius of 0 into
    // 0.1 and leaves 0.5 as it is.
    if (!crowd_ || !crowd_->init(kMaxAgents, std::max(maxAgentRadius, 0.1f), &mesh_->mesh())) {
        error = "crowd set-up failed";
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        mesh_.reset();
        return false;
    }
    return true;
}

void NavigationServer::Clear() {
    // Agents detach while the crowd still exists, then the crowd is freed before the mesh it
    // points to. Detour accepts a null crowd here.
    for (NavMeshAgent* agent : agents_) agent->DetachFromCrowd();
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    mesh_.reset();
}

bool NavigationServer::FindNearest(Vec3 point, Vec3 halfExtents, dtPolyRef& ref, Vec3& nearest) const {
    ref = 0;
    if (!mesh_) return false;
    float nearestPt[3];
    // Detour reads three consecutive floats from each address, so Vec3 must keep x, y and z
    // adjacent. Finding nothing still counts as success, with ref 0, hence the second test below.
    // `nearest` is left untouched on failure.
    dtStatus status = mesh_->query().findNearestPoly(&point.x, &halfExtents.x, &mesh_->filter(), &ref, nearestPt);
    if (dtStatusFailed(status) || ref == 0) return false;
    nearest = {nearestPt[0], nearestPt[1], nearestPt[2]};
    return true;
}

bool NavigationServer::SamplePosition(Vec3 source, float maxDistance, Vec3& out) const {
    // Written as a negation so that NaN is refused along with zero and negative distances.
    if (!(maxDistance > 0)) return false;
    dtPolyRef ref = 0;
    Vec3 nearest;
    if (!FindNearest(source, {maxDistance, maxDistance, maxDistance}, ref, nearest)) return false;
    // The search covers a box, whose corners lie farther away than maxDistance. With a distance of
    // 2, a point offset by (1.5, 0, 1.5) is inside the box but fails, as 4.5 exceeds 4.
    if ((nearest - source).sqrMagnitude() > maxDistance * maxDistance) return false;
    out = nearest;
    return true;
}

bool NavigationServer::CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) const {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start, end;
    // The start must be within 2 units of the mesh on each axis, while the target gets the wider
    // search. Success also proves that mesh_ is set for the lines below.
    if (!FindNearest(from, {2, 2, 2}, startRef, start) || !FindNearest(to, destinationSearchExtents, endRef, end))
        return false;
    const dtNavMeshQuery& query = mesh_->query();
    int polyCount = 0;
    dtStatus status = query.findPath(startRef, endRef, &start.x, &end.x, &mesh_->filter(), pathPolys_.data(),
                                     &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;
    // Comparing the last polygon also catches a route cut off at kMaxPathPolys, which stops short
    // of endRef. The shared buffers allow only one CalculatePath call at a time.
    bool partial = pathPolys_[polyCount - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    // A partial path ends at the point of its last polygon nearest to the target.
    if (partial) query.closestPointOnPoly(pathPolys_[polyCount - 1], &end.x, &end.x, nullptr);
    int cornerCount = 0;
    status = query.findStraightPath(&start.x, &end.x, pathPolys_.data(), polyCount, pathCorners_.data(), nullptr,
                                    nullptr, &cornerCount, kMaxPathCorners);
    if (dtStatusFailed(status) || cornerCount == 0) return false;
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.corners.push_back({pathCorners_[i * 3], pathCorners_[i * 3 + 1], pathCorners_[i * 3 + 2]});
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

void NavigationServer::AddAgent(NavMeshAgent& agent) {
    // Adding an agent twice keeps one entry, so it is stepped once a frame.
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
    if (crowd_) agent.TryPlace();
}

void NavigationServer::RemoveAgent(NavMeshAgent& agent) {
    // Detaches first, while the crowd is still reachable; an agent that is not listed leaves
    // agents_ unchanged.
    agent.DetachFromCrowd();
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

}  // namespace unseen
