#pragma once
// The navigation server: the level's navigation mesh (baked from static geometry or read from the
// cache), the Detour crowd that moves the agents, and path queries.
//
// The crowd steps once per frame in the AfterUpdate phase, ahead of the camera rig and the
// renderer, on scaled time: agents take this frame's destinations and speeds (set in Update) at
// once, their objects are drawn where the crowd put them, and a time scale of 0 stops them.
#include <DetourNavMesh.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/math.h"
#include "engine/nav/nav_bake_settings.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_mesh.h"

class dtCrowd;

namespace unseen {

class NavMeshAgent;

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vec3> corners;  // from the start point to the end point
};

struct NavBuildReport {
    bool fromCache = false;
    bool cacheWasDamaged = false;
    double seconds = 0;
    int polygonCount = 0;
    uint64_t key = 0;
};

class NavigationServer : public FrameSystem {
public:
    static constexpr int kMaxAgents = 64;

    // `cacheFolder` empty: every build bakes.
    explicit NavigationServer(std::string cacheFolder);
    ~NavigationServer() override;
    NavigationServer(const NavigationServer&) = delete;
    NavigationServer& operator=(const NavigationServer&) = delete;

    void OnFrame(FramePhase phase, World& world) override;
    // One crowd update of `deltaTime` seconds and the agents' objects moved to match.
    void Step(float deltaTime);

    // ---- the mesh ----
    // Reads the mesh for these triangles and settings from the cache, or bakes it (logging its
    // progress when that takes over a second) and stores it. Replaces the current mesh; agents
    // already enabled are placed on the new one. `label` names the level in log lines.
    bool Build(std::span<const float> vertices, std::span<const int> triangles, const NavBakeSettings& settings,
               std::string_view label, NavBuildReport* report = nullptr);
    // Drops the mesh; agents leave the crowd and wait for the next mesh.
    void Clear();
    bool hasNavMesh() const { return mesh_ != nullptr; }
    const NavMeshCache& cache() const { return cache_; }

    // ---- queries ----
    // The nearest point of the mesh within `maxDistance` of `source`.
    bool SamplePosition(Vec3 source, float maxDistance, Vec3& out) const;
    // Corners of the shortest path from the mesh point nearest `from` to the one nearest `to`; a
    // target out of reach gives a partial path that ends at the nearest reachable point. Returns
    // whether a path (complete or partial) exists.
    bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) const;
    // The nearest polygon and point inside a box of half size `halfExtents` around `point`.
    bool FindNearest(Vec3 point, Vec3 halfExtents, dtPolyRef& ref, Vec3& nearest) const;
    // How far SetDestination looks for the mesh around a destination that is off it.
    Vec3 destinationSearchExtents{20.0f, 20.0f, 20.0f};

    // ---- used by NavMeshAgent ----
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    dtCrowd* crowd() { return crowd_; }
    NavMesh* navMesh() { return mesh_.get(); }

private:
    bool loadOrBake(std::span<const float> vertices, std::span<const int> triangles, const NavBakeSettings& settings,
                    std::string_view label, NavBuildReport& report, std::vector<unsigned char>& data);
    bool adopt(std::span<const unsigned char> data, float maxAgentRadius, std::string& error);

    NavMeshCache cache_;
    std::unique_ptr<NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    std::vector<NavMeshAgent*> agents_;
    mutable std::vector<dtPolyRef> pathPolys_;
    mutable std::vector<float> pathCorners_;
};

}  // namespace unseen
