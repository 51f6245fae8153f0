/*
 * Tests mesh and texture data on the CPU, from built-in shapes and from files on disk. Shapes
 * built by name are judged by geometry alone: bounds, winding and stored normals. The glTF tests
 * share one embedded triangle, loaded intact to check the change of axes and damaged to check the
 * error text. The file tests write into a temporary directory of their own and load back from it,
 * so they need no assets from the repository.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/mesh_data.h"
#include "engine/render/texture.h"
#include "tests/support/temp_dir.h"

namespace unseen {
namespace {

TEST(PrimitiveMesh, EveryPrimitiveIsClosedAroundItsCentreWithOutwardFaces) {
    struct Case {
        const char* name;
        Vec3 min, max;
    };
    const Case cases[] = {
        {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    };
    for (const auto& c : cases) {
        MeshData m;
        ASSERT_TRUE(BuildPrimitiveMesh(c.name, m)) << c.name;
        // The triangle loop reads i + 1 and i + 2, so a count that is no multiple of three has to
        // stop the test here.
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        EXPECT_NEAR(Distance(m.boundsMin, c.min), 0, 0.02f) << c.name;
        EXPECT_NEAR(Distance(m.boundsMax, c.max), 0, 0.02f) << c.name;
        Vec3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
        // Counted over the whole shape, so a flipped winding gives one failure instead of one for
        // each triangle.
        int inward = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 d = m.vertices[m.indices[i + 2]].position;
            Vec3 faceNormal = Cross(b - a, d - a);
            // The cross product's length is twice the triangle's area; below 1e-6 its direction is
            // rounding noise and would fail at random.
            if (faceNormal.sqrMagnitude() < 1e-12f) continue;  // a pole's sliver
            Vec3 fromCentre = (a + b + d) / 3.0f - centre;
            // The plane's centre lies in its own surface, so fromCentre is at right angles to the
            // normal and the dot product would be 0, counted as inward. It is compared with up
            // instead.
            Vec3 reference = std::string(c.name) == "plane" ? Vec3::up() : fromCentre;
            if (Dot(faceNormal, reference) <= 0) ++inward;
            // The stored normals agree with the winding.
            EXPECT_GT(Dot(faceNormal, m.vertices[m.indices[i]].normal), 0) << c.name << " triangle " << i / 3;
        }
        EXPECT_EQ(inward, 0) << c.name;
    }
    MeshData unknown;
    EXPECT_FALSE(BuildPrimitiveMesh("teapot", unknown));
}

// A single triangle in glTF's right-handed axes, facing +Z toward the viewer of the file.
const char* kTriangleGltf = R"({
  "asset": {"version": "2.0"},
  "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0, "translation": [1, 0, 0]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA="}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}
  ]
})";

TEST(GltfMesh, LoadsTrianglesIntoEngineAxesWithNodeTransform) {
    test::TempDir dir;
    dir.write("tri.gltf", kTriangleGltf);
    std::string error;
    auto asset = MeshAsset::Load(dir.file("tri.gltf"), error);
    ASSERT_TRUE(asset) << error;
    const MeshData& m = asset->mesh;
    ASSERT_EQ(m.indices.size(), 3u);
    // Translated by +1 in glTF X, which is -1 in the engine's X.
    EXPECT_NEAR(m.boundsMin.x, -2, 1e-5f);
    // The accessor spans x 0 to 1; the node moves that to 1 to 2, and negating X gives -2 to -1.
    // Losing the translation would give -1 to 0.
    EXPECT_NEAR(m.boundsMax.x, -1, 1e-5f);
    // glTF's front (+Z) stays the front: the winding's normal and the computed normals point +Z.
    Vec3 a = m.vertices[m.indices[0]].position, b = m.vertices[m.indices[1]].position,
         c = m.vertices[m.indices[2]].position;
    EXPECT_GT(Cross(b - a, c - a).z, 0);
    EXPECT_GT(m.vertices[0].normal.z, 0.99f);
}

TEST(GltfMesh, DamagedFilesFailWithTheFileNamed) {
    test::TempDir dir;
    std::string badIndex = kTriangleGltf;
    // The count 12 is the exact length of the text replaced, and find must match its spacing;
    // otherwise replace throws. The file has two accessors, so index 7 names none.
    badIndex.replace(badIndex.find("\"indices\": 1"), 12, "\"indices\": 7");
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"not json", "{ nope"},
        {"index accessor out of range", badIndex},
        {"no meshes", R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": []}]})"},
    };
    for (const auto& c : cases) {
        dir.write("bad.gltf", c.text);
        // Fresh for each case: the file name is the same every time, so a message left from the
        // case before would satisfy the check.
        std::string error;
        EXPECT_FALSE(MeshAsset::Load(dir.file("bad.gltf"), error)) << c.what;
        EXPECT_NE(error.find("bad.gltf"), std::string::npos) << c.what << ": " << error;
    }
}

TEST(TextureFile, PngRoundTripsAndGarbageFailsWithTheFileNamed) {
    test::TempDir dir;
    // Four RGBA pixels. The last is half transparent, so scaling colour by alpha on the way would
    // show, turning 10, 20, 30 into about 5, 10, 15.
    const uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 128};
    std::string error;
    ASSERT_TRUE(WritePng(dir.file("t.png"), 2, 2, pixels, error)) << error;
    auto tex = Texture::Load(dir.file("t.png"), error);
    ASSERT_TRUE(tex) << error;
    ASSERT_TRUE(tex->hasPixels());
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 16), tex->rgba);

    dir.write("junk.png", "not an image");
    EXPECT_FALSE(Texture::Load(dir.file("junk.png"), error));
    // The string is reused from the calls above, but they only dealt with t.png, so this name can
    // only come from the failed load.
    EXPECT_NE(error.find("junk.png"), std::string::npos);
}

}  // namespace
}  // namespace unseen
