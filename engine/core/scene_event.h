#pragma once
// A list of named calls stored in scene data: each names a target object, a component type, an
// operation and at most one argument. Resolved once when the scene is read.
#include <string>
#include <vector>

#include "engine/core/call_arg.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class Component;

struct SceneCall {
    Handle<Component> target;
    const TypeInfo* type = nullptr;
    const MethodInfo* method = nullptr;
    CallArg arg;
    std::string description;  // "Target/Type.Method", for messages
};

struct SceneEvent {
    std::vector<SceneCall> calls;
    // Calls each entry in order; an entry whose target is gone is skipped with a warning.
    void Invoke() const;
    // For controls that pass their own value (a toggle's bool, a slider's float): entries written
    // without an "arg" receive `dynamicArg` instead.
    void Invoke(const CallArg& dynamicArg) const;
    bool empty() const { return calls.empty(); }

    std::vector<bool> usesDynamicArg;  // parallel to calls
};

template <>
struct FieldCodec<SceneEvent> {
    static bool Read(SceneEvent& out, const Json& v, ReadContext& ctx, std::string& error);
    static OrderedJson Write(const SceneEvent& v, const TypeRegistry& reg);
};

// Checks a call's component type, operation and argument (null: none given) without binding a target;
// for scene files and for other content that names calls (dialogue action nodes, timeline signals).
bool PrepareCall(const TypeRegistry& registry, AssetStore& assets, const std::string& targetPath,
                 const std::string& component, const std::string& method, const Json* arg, SceneCall& out,
                 std::string& error);
// Binds a prepared call to its component on `object`.
bool BindCall(SceneCall& call, GameObject* object, const TypeRegistry& registry, std::string& error);

// Converts a JSON value to the argument an operation takes (with asset loading for content refs).
bool ArgFromJson(const Json& v, const MethodInfo& method, ReadContext* ctx, AssetStore* assets, CallArg& out,
                 std::string& error);

}  // namespace unseen
