#pragma once
// Marks a scene as navigable: when it becomes active (as its scene starts) it hands the scene's
// static collision geometry and these settings to the navigation server, which reads the matching
// mesh from the cache or bakes it. Deactivating it removes the mesh.
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/nav/nav_bake_settings.h"

namespace unseen {

class NavMeshSurface : public Component {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    int regionMinSize = 8;
    int regionMergeSize = 20;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    int vertsPerPoly = 6;
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;

    static void Reflect(TypeBuilder<NavMeshSurface>& b);

    NavBakeSettings settings() const;
    bool built() const { return _built; }
    bool loadedFromCache() const { return _loadedFromCache; }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool _built = false;
    bool _loadedFromCache = false;
    int _polygonCount = 0;
    int _triangleCount = 0;
    std::string _geometryKey;
};

}  // namespace unseen
