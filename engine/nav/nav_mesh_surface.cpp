/*
 * Builds the scene's navigation mesh from its static colliders when the component is enabled and
 * takes that mesh away when it is disabled. OnEnable gathers the triangles, hands them with a copy
 * of the settings to NavigationServer::Build, and keeps the results as state. One surface at a
 * time provides the mesh: _built marks the one whose Build succeeded, and OnDisable relies on it
 * to leave another surface's mesh alone.
 */
#include "engine/nav/nav_mesh_surface.h"

#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/body_kind.h"
#include "engine/physics/collider.h"
#include "engine/physics/static_geometry.h"

namespace unseen {

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& b) {
    b.field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
        .field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
        .field("cellSize", &NavMeshSurface::cellSize)
        .field("cellHeight", &NavMeshSurface::cellHeight)
        .field("regionMinSize", &NavMeshSurface::regionMinSize)
        .field("regionMergeSize", &NavMeshSurface::regionMergeSize)
        .field("edgeMaxLength", &NavMeshSurface::edgeMaxLength)
        .field("edgeMaxError", &NavMeshSurface::edgeMaxError)
        .field("vertsPerPoly", &NavMeshSurface::vertsPerPoly)
        .field("detailSampleDistance", &NavMeshSurface::detailSampleDistance)
        .field("detailSampleMaxError", &NavMeshSurface::detailSampleMaxError)
        .state("_built", &NavMeshSurface::_built)
        .state("_loadedFromCache", &NavMeshSurface::_loadedFromCache)
        .state("_polygonCount", &NavMeshSurface::_polygonCount)
        .state("_triangleCount", &NavMeshSurface::_triangleCount)
        .state("_geometryKey", &NavMeshSurface::_geometryKey);
}

// A new setting needs a line here as well as in Reflect. Without it the bake would use the default
// in NavBakeSettings, whatever value the scene gives the component.
NavBakeSettings NavMeshSurface::settings() const {
    NavBakeSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.regionMinSize = regionMinSize;
    s.regionMergeSize = regionMergeSize;
    s.edgeMaxLength = edgeMaxLength;
    s.edgeMaxError = edgeMaxError;
    s.vertsPerPoly = vertsPerPoly;
    s.detailSampleDistance = detailSampleDistance;
    s.detailSampleMaxError = detailSampleMaxError;
    return s;
}

namespace {

// A solid collider on an agent with no Rigidbody above it counts as level geometry: it would be
// baked in as a pillar where the agent starts. Said once per bake so the scene can be fixed.
void WarnAboutAgentsBakedAsGeometry(World& world) {
    for (NavMeshAgent* agent : world.FindObjectsOfType<NavMeshAgent>()) {
        std::vector<Collider*> colliders;
        agent->gameObject().GetComponentsInChildren<Collider>(colliders);
        for (Collider* c : colliders) {
            // Disabled colliders and triggers are passed over, and so is a collider that
            // ClassifyCollider ties to a body: an enabled Rigidbody on the collider's object or on
            // a parent of it is enough.
            if (!c->enabled() || c->isTrigger || ClassifyCollider(*c) != BodyKind::Static) continue;
            Log::Warning("NavMeshAgent on '" + agent->gameObject().path() + "': its collider on '" +
                         c->gameObject().path() +
                         "' has no Rigidbody, so it is baked into the navigation mesh as an obstacle; give it a "
                         "kinematic Rigidbody");
            // One warning per agent, however many of its colliders would be baked in.
            break;
        }
    }
}

}  // namespace

void NavMeshSurface::OnEnable() {
    auto* server = world().services().Get<NavigationServer>();
    if (!server) {
        Log::Warning("NavMeshSurface on '" + gameObject().path() + "': no navigation server; nothing is baked");
        return;
    }
    // Build clears the current mesh before it starts, so without this test a second surface would
    // replace the first one's mesh.
    if (server->hasNavMesh()) {
        Log::Warning("NavMeshSurface on '" + gameObject().path() +
                     "': another surface already provides the navigation mesh; this one is ignored");
        return;
    }
    std::vector<float> vertices;
    std::vector<int> triangles;
    GatherStaticGeometry(world(), vertices, triangles);
    WarnAboutAgentsBakedAsGeometry(world());
    _triangleCount = static_cast<int>(triangles.size() / 3);
    std::string label = gameObject().scene() ? gameObject().scene()->name() : std::string();
    label = label.empty() ? gameObject().path() : label;
    NavBuildReport report;
    // The report is filled in on failure too, so the key below is recorded even when no mesh
    // results.
    _built = server->Build(vertices, triangles, settings(), label, &report);
    _loadedFromCache = report.fromCache;
    _polygonCount = report.polygonCount;
    // Sixteen hex digits and the terminator take 17 bytes. A key of 255 becomes 00000000000000ff.
    char key[24];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(report.key));
    _geometryKey = key;
}

void NavMeshSurface::OnDisable() {
    // A surface that was ignored or failed to build owns no mesh and must not clear the server.
    if (!_built) return;
    _built = false;
    if (auto* server = world().services().Get<NavigationServer>()) server->Clear();
}

}  // namespace unseen
