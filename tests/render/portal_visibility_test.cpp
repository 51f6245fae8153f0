// What the portal search lets through: the eye's own room, rooms seen through a chain of
// openings (and only through the part of the view each opening covers), and everything where the
// eye stands in no room.
#include <gtest/gtest.h>

#include "engine/render/camera_view.h"
#include "engine/render/portal_visibility.h"

namespace unseen {
namespace {

constexpr uint32_t kA = 1u << 1, kB = 1u << 2, kC = 1u << 3, kYard = 1u << 4;

VisibilityBox Box(Vec3 lo, Vec3 hi, uint32_t a, uint32_t b = 0) {
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f, a, b};
}

// Three rooms in a row along x, 3 m high: A (-4..0), B (0..4), C (4..8), each 4 m deep (z -2..2).
// A door joins A and B in the middle of their wall; another joins B and C near B's north corner;
// a window in A's south wall looks out on the yard, whose zone holds the three rooms.
struct Rooms {
    VisibilityBox zones[4] = {Box({-4, 0, -2}, {0, 3, 2}, kA), Box({0, 0, -2}, {4, 3, 2}, kB),
                              Box({4, 0, -2}, {8, 3, 2}, kC), Box({-40, -1, -40}, {40, 10, 40}, kYard)};
    VisibilityBox portals[3] = {Box({0, 0, -0.5f}, {0, 2, 0.5f}, kA, kB), Box({4, 0, 1.4f}, {4, 2, 1.8f}, kB, kC),
                                Box({-3, 1, -2}, {-2, 2, -2}, kA, kYard)};

    PortalView From(Vec3 eye, Vec3 lookAt, int zoneCount = 4) const {
        CameraView v;
        v.position = eye;
        v.rotation = Quat::LookRotation(lookAt - eye);
        v.fieldOfView = 60;
        PortalView view;
        view.Compute(zones, zoneCount, portals, 3, eye, v.viewProjectionMatrix());
        return view;
    }
};

TEST(PortalView, TheEyesRoomAndWhatItsOpeningsShowAreSeen) {
    const Rooms rooms;
    struct Case {
        const char* what;
        Vec3 eye, lookAt;
        uint32_t groups;
    };
    const Case cases[] = {
        {"A beside the door: B, and C through B's far door", {-3, 1.5f, -1.5f}, {4, 1, 1.6f}, kA | kB | kC},
        {"A facing away from the door: A alone", {-1, 1.5f, 1}, {-4, 1.5f, 1}, kA},
        {"A facing the window: the yard", {-2.5f, 1.5f, 0}, {-2.5f, 1.5f, -4}, kA | kYard},
        {"B facing C's door: C", {1, 1.5f, -1}, {4, 1, 1.6f}, kB | kC},
        // straight through the door, B's far door lies beyond what the door lets through: C stays hidden
        {"A looking through the door along its axis", {-3.5f, 1.5f, 0}, {0, 1, 0}, kA | kB},
        // and the door to B lies beyond what the window lets through
        {"the yard, through the window into A", {-2.5f, 1.5f, -6}, {-2.5f, 1.5f, 0}, kYard | kA},
        {"in the yard facing away from every opening", {-2.5f, 1.5f, -6}, {-2.5f, 1.5f, -12}, kYard},
    };
    for (const Case& c : cases) {
        PortalView view = rooms.From(c.eye, c.lookAt);
        EXPECT_FALSE(view.showsEverything()) << c.what;
        EXPECT_EQ(view.groups(), c.groups) << c.what;
    }
}

TEST(PortalView, AnEyeInNoZoneSeesEverything) {
    const Rooms rooms;
    // without the yard's zone, the eye out there stands in none
    PortalView view = rooms.From({-2.5f, 1.5f, -6}, {-2.5f, 1.5f, 0}, 3);
    EXPECT_TRUE(view.showsEverything());
    EXPECT_TRUE(view.MayShow(kC, {6, 1, 0}, 0.5f));
    EXPECT_TRUE(view.MayShow(kB, {2, 1, 0}, 0.5f));
}

TEST(PortalView, AnEyeInADoorwaySeesBothRoomsWhateverWayItLooks) {
    const Rooms rooms;
    // on the wall between A and B, in the opening: it stands in A's box (or B's) and sees the other
    // past the opening, which it sees edge on
    for (Vec3 lookAt : {Vec3{4, 1.5f, 0}, Vec3{-4, 1.5f, 0}, Vec3{0, 1.5f, 2}}) {
        PortalView view = rooms.From({0, 1.5f, 0}, lookAt);
        EXPECT_TRUE(view.groups() & kA) << lookAt.x << " " << lookAt.z;
        EXPECT_TRUE(view.groups() & kB) << lookAt.x << " " << lookAt.z;
        EXPECT_TRUE(view.MayShow(kB, lookAt, 0.3f) || view.MayShow(kA, lookAt, 0.3f));
    }
}

TEST(PortalView, AMeshBeyondAnOpeningShowsOnlyWhereTheOpeningLetsItBeSeen) {
    const Rooms rooms;
    PortalView view = rooms.From({-3, 1.5f, 0}, {4, 1.5f, 0});
    ASSERT_TRUE(view.groups() & kB);
    EXPECT_TRUE(view.MayShow(kA, {-1, 1, 1.5f}, 0.2f)) << "the eye's own room shows through the whole view";
    EXPECT_TRUE(view.MayShow(kB, {3, 1, 0}, 0.3f)) << "straight through the door";
    EXPECT_FALSE(view.MayShow(kB, {1, 2.6f, 1.8f}, 0.2f)) << "behind the wall beside the door";
    EXPECT_TRUE(view.MayShow(0, {1, 2.6f, 1.8f}, 0.2f)) << "a mesh in no group is never hidden";
    EXPECT_TRUE(view.MayShow(kB | kA, {1, 2.6f, 1.8f}, 0.2f)) << "a mesh of A's group too shows with A";
    EXPECT_FALSE(view.MayShow(kYard, {-2.5f, 1.5f, -6}, 0.5f)) << "the window is not in view";
    // a flat panel under B's ceiling, above what the door lets through; the cube around its sphere
    // reaches down into the door's picture
    EXPECT_FALSE(view.MayShow(kB, {2, 2.95f, 0}, Vec3{1.5f, 0.02f, 0.4f})) << "a flat box above the door";
    EXPECT_TRUE(view.MayShow(kB, {2, 2.95f, 0}, 1.55f)) << "the sphere around it";
}

TEST(PortalView, APortalWhollyBehindTheEyeShowsNothing) {
    ScreenRect behind = PictureOf({0, 1, -5}, {0.5f, 1, 0}, [] {
        CameraView v;
        v.position = {0, 1, 0};
        return v.viewProjectionMatrix();
    }());
    EXPECT_TRUE(behind.empty());
}

}  // namespace
}  // namespace unseen
