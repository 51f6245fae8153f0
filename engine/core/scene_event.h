#pragma once
// Named calls stored in content: each names a target object, a component type, an operation and at
// most one argument. Scene events hold lists of them; dialogue action nodes and timeline signals
// name single calls. Every kind of content checks a call with PrepareCall, binds it with BindCall
// and runs it with SceneCall::Invoke, so the same rules hold everywhere:
// - "component": "GameObject" names the object itself ("SetActive" with a bool);
// - a component type named here reaches its own class on the object or any class derived from it
//   (a call on TextLabel reaches a Text);
// - a type registered as a persistent singleton (TypeBuilder::persistentSingleton) reaches the live
//   instance when the call runs, whatever object the target names and whether or not it exists:
//   a scene's own copy that removed itself, or a level started without one, changes nothing.
#include <string>
#include <vector>

#include "engine/core/call_arg.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class Component;
class GameObject;

struct SceneCall {
    std::string targetPath;
    Handle<Component> target;   // bound component (not used for persistent singletons)
    Handle<GameObject> object;  // bound object, for calls on the object itself
    const TypeInfo* type = nullptr;
    const MethodInfo* method = nullptr;
    CallArg arg;
    std::string description;  // "Target/Type.Method", for messages

    // Runs the call with `argument` (its own `arg` for the overload without one). A target that is
    // gone is skipped with a warning naming the call; false then, or when the argument does not fit.
    bool Invoke(const CallArg& argument) const;
    bool Invoke() const { return Invoke(arg); }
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

// Checks a call's component type, operation and argument (null: none given) without binding a target.
bool PrepareCall(const TypeRegistry& registry, AssetStore& assets, const std::string& targetPath,
                 const std::string& component, const std::string& method, const Json* arg, SceneCall& out,
                 std::string& error);
// Binds a prepared call to `object` (the object its target path names; null when there is none).
// Fails with a message when the object is missing or has no component of the type, except for
// persistent singletons, which need no object and bind when they run.
bool BindCall(SceneCall& call, GameObject* object, const TypeRegistry& registry, std::string& error);
// Whether BindCall needs an object for this call (false for persistent singletons).
bool CallNeedsObject(const SceneCall& call);

// Converts a JSON value to the argument an operation takes (with asset loading for content refs).
bool ArgFromJson(const Json& v, const MethodInfo& method, ReadContext* ctx, AssetStore* assets, CallArg& out,
                 std::string& error);

}  // namespace unseen
