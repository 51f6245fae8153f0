#pragma once
// Rooms and the openings between them, so the renderer skips the rooms behind walls before it
// weighs their meshes' bounds against the view. A VisibilityZone is a box of space (a room) with
// the group bits of the meshes in it; a VisibilityPortal is an opening (a doorway, a window) that
// joins two zones' groups. From the zone the camera stands in, the renderer follows the portals it
// sees through, narrowing the view at each (portal_visibility.h). A mesh takes part through its
// renderer's `visibilityGroups`; one in no group (0, the default) is drawn from everywhere, and
// where the camera stands in no zone every mesh is drawn.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/render/portal_visibility.h"

namespace unseen {

class VisibilityZone : public Component {
public:
    // The box, centred on the object's world position and aligned with the world's axes (the
    // object's rotation and scale do not turn or stretch it). Metres.
    Vec3 size{1, 1, 1};
    // The groups (bits) of the meshes in it. Where zones overlap, the smallest holding the camera
    // speaks (a room inside the yard's larger box).
    int group = 0;

    static void Reflect(TypeBuilder<VisibilityZone>& b);
    void OnEnable() override;
    void OnDisable() override;
};

class VisibilityPortal : public Component {
public:
    // The opening's box, centred on the object's world position and aligned with the world's axes:
    // flat (a size of 0 across the wall) or as thick as the wall. Metres.
    Vec3 size{1, 1, 0};
    // The groups of the zones on its two sides: a zone's `group` exactly.
    int groupA = 0;
    int groupB = 0;

    static void Reflect(TypeBuilder<VisibilityPortal>& b);
    void OnEnable() override;
    void OnDisable() override;
};

class RenderScene;

// The enabled zones and portals of `scene` as the search reads them (the lists are cleared first).
void CollectVisibility(const RenderScene& scene, std::vector<VisibilityBox>& zones, std::vector<VisibilityBox>& portals);

}  // namespace unseen
