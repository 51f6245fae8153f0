/*
 * Turns zone and portal components into plain boxes for the visibility search. OnEnable puts a
 * component in its scene's list and OnDisable takes it out. CollectVisibility rebuilds both
 * outputs from those lists on each call, so a moved object or a changed size shows at the next
 * call.
 */
#include "engine/render/visibility_zone.h"

#include <cmath>

#include "engine/render/render_scene.h"

namespace unseen {

void VisibilityZone::Reflect(TypeBuilder<VisibilityZone>& b) {
    b.field("size", &VisibilityZone::size).field("group", &VisibilityZone::group);
}

void VisibilityZone::OnEnable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Add(scene->visibilityZones, this);
}

void VisibilityZone::OnDisable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Remove(scene->visibilityZones, this);
}

void VisibilityPortal::Reflect(TypeBuilder<VisibilityPortal>& b) {
    b.field("size", &VisibilityPortal::size).field("groupA", &VisibilityPortal::groupA).field("groupB", &VisibilityPortal::groupB);
}

void VisibilityPortal::OnEnable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Add(scene->visibilityPortals, this);
}

void VisibilityPortal::OnDisable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Remove(scene->visibilityPortals, this);
}

namespace {

// The box holds a centre and half sizes: size (4, -3, 0) gives (2, 1.5, 0), so a negative size
// counts as its positive and a flat portal stays flat. The groups are cast as bit patterns, so -1
// sets all 32 bits.
VisibilityBox BoxOf(const Component& c, Vec3 size, int a, int b) {
    return {c.transform().position(), Vec3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)} * 0.5f,
            static_cast<uint32_t>(a), static_cast<uint32_t>(b)};
}

}  // namespace

void CollectVisibility(const RenderScene& scene, std::vector<VisibilityBox>& zones, std::vector<VisibilityBox>& portals) {
    zones.clear();
    portals.clear();
    for (VisibilityZone* z : scene.visibilityZones)
        if (z->isActiveAndEnabled()) zones.push_back(BoxOf(*z, z->size, z->group, 0));
    for (VisibilityPortal* p : scene.visibilityPortals)
        if (p->isActiveAndEnabled()) portals.push_back(BoxOf(*p, p->size, p->groupA, p->groupB));
}

}  // namespace unseen
