// glTF meshes through the system's tinygltf library. Images are skipped: materials come from the
// MeshRenderer, not from the file.
#include <tiny_gltf.h>

#include <cstring>
#include <functional>

#include "engine/render/mesh_data.h"

namespace unseen {

namespace {

// Returning true reports the image as handled, so tinygltf neither decodes it nor fails the model
// over it.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// Reads element `index` of a float vector accessor into `out` (up to `count` floats).
bool ReadFloats(const tinygltf::Model& model, const tinygltf::Accessor& acc, size_t index, float* out, int count) {
    // An accessor without a buffer view fails here just as one of another component type does.
    // Nothing is written to `out` on failure, so the caller's starting values survive.
    if (acc.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || acc.bufferView < 0 ||
        acc.bufferView >= static_cast<int>(model.bufferViews.size()))
        return false;
    const tinygltf::BufferView& view = model.bufferViews[acc.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return false;
    const auto& data = model.buffers[view.buffer].data;
    size_t stride = acc.ByteStride(view) > 0 ? static_cast<size_t>(acc.ByteStride(view)) : sizeof(float) * count;
    // Both byte offsets come on top of the stride, which lets interleaved vertices work: with a
    // 32-byte stride, a view at 0 and an accessor at 12, element 2 starts at 12 + 64 = 76 and its
    // three floats end at 88. The next line refuses an element that would run past the buffer's
    // end.
    size_t offset = view.byteOffset + acc.byteOffset + stride * index;
    if (offset + sizeof(float) * count > data.size()) return false;
    std::memcpy(out, data.data() + offset, sizeof(float) * count);
    return true;
}

// Widens an index of 1, 2 or 4 bytes to 32 bits; any other component size is refused. The value is
// not compared with the vertex count here: AppendPrimitive does that.
bool ReadIndex(const tinygltf::Model& model, const tinygltf::Accessor& acc, size_t index, uint32_t& out) {
    if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(model.bufferViews.size())) return false;
    const tinygltf::BufferView& view = model.bufferViews[acc.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return false;
    const auto& data = model.buffers[view.buffer].data;
    int size = tinygltf::GetComponentSizeInBytes(acc.componentType);
    if (size != 1 && size != 2 && size != 4) return false;
    size_t stride = acc.ByteStride(view) > 0 ? static_cast<size_t>(acc.ByteStride(view)) : static_cast<size_t>(size);
    size_t offset = view.byteOffset + acc.byteOffset + stride * index;
    if (offset + size > data.size()) return false;
    const unsigned char* p = data.data() + offset;
    // The wider sizes are copied out with memcpy because the offset need not be aligned for them.
    if (size == 1) out = p[0];
    else if (size == 2) { uint16_t v; std::memcpy(&v, p, 2); out = v; }
    else std::memcpy(&out, p, 4);
    return true;
}

// A full 16-number matrix wins over separate translation, rotation and scale. A part whose array
// has another length counts as absent, so a missing scale stays one.
Mat4 NodeMatrix(const tinygltf::Node& node) {
    Mat4 m;
    if (node.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(node.matrix[i]);
        return m;
    }
    Vec3 t, s = Vec3::one();
    Quat r;
    if (node.translation.size() == 3) t = {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])};
    if (node.scale.size() == 3) s = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
    if (node.rotation.size() == 4)
        r = Quat{float(node.rotation[0]), float(node.rotation[1]), float(node.rotation[2]), float(node.rotation[3])}.normalized();
    return Mat4::TRS(t, r, s);
}

// Adds one primitive to what `out` already holds, with the node's transform baked into the
// vertices. False can leave `out` half extended; Load then gives up the whole asset, so the
// partial data is never used.
bool AppendPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const Mat4& world, MeshData& out,
                     std::string& error) {
    // tinygltf's Primitive starts with mode -1, meaning unset, which glTF reads as triangles.
    // Other modes count as success and add nothing.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true;  // lines and points are not drawn
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end() || pos->second < 0 || pos->second >= static_cast<int>(model.accessors.size())) {
        error = "a primitive has no POSITION";
        return false;
    }
    const tinygltf::Accessor& posAcc = model.accessors[pos->second];
    const tinygltf::Accessor* normAcc = nullptr;
    const tinygltf::Accessor* uvAcc = nullptr;
    if (auto n = prim.attributes.find("NORMAL"); n != prim.attributes.end() && n->second >= 0 && n->second < int(model.accessors.size()))
        normAcc = &model.accessors[n->second];
    if (auto u = prim.attributes.find("TEXCOORD_0"); u != prim.attributes.end() && u->second >= 0 && u->second < int(model.accessors.size()))
        uvAcc = &model.accessors[u->second];
    // Vertex i takes element i of each accessor, so an attribute with a different count cannot be
    // paired up and is dropped as if the file had none.
    if (normAcc && normAcc->count != posAcc.count) normAcc = nullptr;
    if (uvAcc && uvAcc->count != posAcc.count) uvAcc = nullptr;

    // The file numbers vertices per primitive, while `out` is one shared list: with 24 vertices
    // already there, the file's index 2 becomes 26.
    auto base = static_cast<uint32_t>(out.vertices.size());
    for (size_t i = 0; i < posAcc.count; ++i) {
        float p[3], n[3] = {0, 0, 0}, uv[2] = {0, 0};
        if (!ReadFloats(model, posAcc, i, p, 3)) {
            error = "POSITION data is out of its buffer or not float";
            return false;
        }
        // Unlike a bad position, a bad normal or texture coordinate is not fatal: the attribute is
        // given up from this vertex on and the zeros set above stand in.
        if (normAcc && !ReadFloats(model, *normAcc, i, n, 3)) normAcc = nullptr;
        if (uvAcc && !ReadFloats(model, *uvAcc, i, uv, 2)) uvAcc = nullptr;
        // The node transforms stay in the file's right-handed axes and the mirror comes after
        // them, so the matrices need no conversion. With an identity matrix, (1, 2, 3) is stored
        // as (-1, 2, 3).
        Vec3 wp = world.transformPoint({p[0], p[1], p[2]});
        Vec3 wn = world.transformVector({n[0], n[1], n[2]}).normalized();
        // glTF is right-handed; mirroring X puts it in the engine's left-handed axes.
        out.vertices.push_back({{-wp.x, wp.y, wp.z}, {-wn.x, wn.y, wn.z}, {uv[0], uv[1]}});
    }
    std::vector<uint32_t> tri;
    if (prim.indices >= 0) {
        if (prim.indices >= static_cast<int>(model.accessors.size())) {
            error = "index accessor out of range";
            return false;
        }
        const tinygltf::Accessor& idx = model.accessors[prim.indices];
        tri.resize(idx.count);
        for (size_t i = 0; i < idx.count; ++i) {
            // The limit is this primitive's own count, checked before `base` is added, so an index
            // cannot reach another primitive's vertices or run off the end of the list in
            // ComputeNormals.
            if (!ReadIndex(model, idx, i, tri[i]) || tri[i] >= posAcc.count) {
                error = "index " + std::to_string(i) + " is out of range";
                return false;
            }
        }
    } else {
        // Without an index accessor the vertices are the triangles in order, three at a time.
        tri.resize(posAcc.count);
        for (size_t i = 0; i < tri.size(); ++i) tri[i] = static_cast<uint32_t>(i);
    }
    // The mirror flips the winding back to the engine's.
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        // With a base of 10, the file's triangle 0 1 2 is stored as 10 12 11. One or two indices
        // left over at the end make no triangle and are ignored.
        out.indices.push_back(base + tri[i]);
        out.indices.push_back(base + tri[i + 2]);
        out.indices.push_back(base + tri[i + 1]);
    }
    if (!normAcc) out.ComputeNormals();
    return true;
}

}  // namespace

// Parses the file, then walks its nodes from the roots and gathers every triangle into one mesh.
// On failure it returns null with `error` starting with the path; GlResources::ResolveMesh logs
// that text and draws a box.
std::shared_ptr<MeshAsset> MeshAsset::Load(const std::string& fullPath, std::string& error) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // Only the exact ending ".glb" picks the binary reader; any other name is read as JSON text.
    bool binary = fullPath.size() >= 4 && fullPath.compare(fullPath.size() - 4, 4, ".glb") == 0;
    bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, fullPath)
                     : loader.LoadASCIIFromFile(&model, &err, &warn, fullPath);
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        error = fullPath + ": " + (err.empty() ? "cannot read the glTF file" : err);
        return nullptr;
    }
    auto asset = std::make_shared<MeshAsset>();
    // A std::function, because the lambda has to call itself by name. Roots start at depth 0, and
    // the limit of 64 also stops a node that is its own descendant from recursing without end.
    std::function<bool(int, const Mat4&, int)> visit = [&](int nodeIndex, const Mat4& parent, int depth) {
        if (nodeIndex < 0 || nodeIndex >= static_cast<int>(model.nodes.size()) || depth > 64) {
            error = fullPath + ": node " + std::to_string(nodeIndex) + " is out of range";
            return false;
        }
        const tinygltf::Node& node = model.nodes[nodeIndex];
        // The parent goes on the left, so a point gets the node's own transform first and then
        // those of its ancestors.
        Mat4 world = parent * NodeMatrix(node);
        if (node.mesh >= 0) {
            if (node.mesh >= static_cast<int>(model.meshes.size())) {
                error = fullPath + ": node " + std::to_string(nodeIndex) + " names mesh " + std::to_string(node.mesh) + ", which does not exist";
                return false;
            }
            // The vertices are appended once per node that names the mesh, each time under that
            // node's matrix, so two nodes sharing a mesh give two placed copies.
            for (const auto& prim : model.meshes[node.mesh].primitives) {
                std::string e;
                if (!AppendPrimitive(model, prim, world, asset->mesh, e)) {
                    error = fullPath + ": mesh " + std::to_string(node.mesh) + ": " + e;
                    return false;
                }
            }
        }
        for (int child : node.children)
            if (!visit(child, world, depth + 1)) return false;
        return true;
    };
    // defaultScene is negative when the file names none; the first scene is used then.
    int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (sceneIndex < static_cast<int>(model.scenes.size())) {
        for (int root : model.scenes[sceneIndex].nodes)
            if (!visit(root, Mat4{}, 0)) return nullptr;
    } else {
        for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i)
            if (!visit(i, Mat4{}, 0)) return nullptr;
    }
    // empty() looks at the indices, so a file with only lines or points ends here although it
    // parsed well.
    if (asset->mesh.empty()) {
        error = fullPath + ": no triangles in the file";
        return nullptr;
    }
    // Done once at the end, when the vertices of all nodes are in; upload derives the centre and
    // radius from these bounds.
    asset->mesh.ComputeBounds();
    return asset;
}

}  // namespace unseen
