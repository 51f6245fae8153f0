/*
 * Reads lists of method calls from JSON and runs them when an event is invoked. Reading has two
 * stages: while the file is read, each call's type, method and argument are looked up and stored,
 * and a queued fixup later finds the target object, which may not exist yet at the first stage.
 * Handles then hold the target, so a call whose object has gone logs a warning and the rest still
 * run. A call either carries its own argument or takes the one given on invocation, as recorded in
 * a flag list parallel to the calls.
 */
#include "engine/core/scene_event.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"

namespace unseen {

// out is written only when the value fits. Kinds are kept apart: 1 is no bool and 3.0 is no
// integer, though an integer is taken for a float. A method without argument accepts whatever
// value is given.
bool ArgFromJson(const Json& v, const MethodInfo& method, ReadContext* ctx, AssetStore* assets, CallArg& out,
                 std::string& error) {
    auto mismatch = [&](const char* wanted) {
        error = method.name + " takes " + wanted + ", got " + std::string(JsonTypeName(v));
        return false;
    };
    switch (method.arg) {
        case ArgKind::None: out = CallArg(); return true;
        case ArgKind::Bool:
            if (!v.is_boolean()) return mismatch("a bool");
            out = CallArg(v.get<bool>());
            return true;
        case ArgKind::Int: {
            int i = 0;
            if (!v.is_number_integer()) return mismatch("an integer");
            // The kind was checked first, so an integer too large for int gets the message about
            // range instead of the one about kind.
            if (!JsonToInt(v, i)) return mismatch("an integer within its range");
            out = CallArg(i);
            return true;
        }
        case ArgKind::Float: {
            float f = 0;
            if (!v.is_number()) return mismatch("a number");
            if (!JsonToFloat(v, f)) return mismatch("a number within the float range");
            out = CallArg(f);
            return true;
        }
        case ArgKind::Text:
            if (!v.is_string()) return mismatch("a text");
            out = CallArg(v.get<std::string>());
            return true;
        case ArgKind::Vec2: {
            Vec2 p;
            if (!v.is_array() || v.size() != 2 || !JsonToFloat(v[0], p.x) || !JsonToFloat(v[1], p.y))
                return mismatch("[x, y] within the float range");
            out = CallArg(p);
            return true;
        }
        case ArgKind::Asset: {
            if (!v.is_string()) return mismatch("a content path");
            AssetStore* store = ctx ? &ctx->assets : assets;
            if (!store || !method.loadAsset) {
                error = "no content store to load " + v.get<std::string>();
                return false;
            }
            auto asset = method.loadAsset(*store, v.get<std::string>(), error);
            if (!asset) return false;
            out = CallArg(asset);
            return true;
        }
    }
    return false;
}

bool SceneCall::Invoke(const CallArg& argument) const {
    if (!type || !method) return false;
    if (type->isGameObject) {
        GameObject* o = object.get();
        if (!o) {
            Log::Warning("Scene event target is gone: " + description);
            return false;
        }
        return type->InvokeOn(o, *method, argument);
    }
    // A persistent singleton is looked up at each call and is not bound beforehand, so a replaced
    // instance is found without reading the event again.
    Component* c = type->persistentSingleton ? (type->liveInstance ? type->liveInstance() : nullptr) : target.get();
    if (!c) {
        Log::Warning("Scene event target is gone: " + description);
        return false;
    }
    return type->InvokeResolved(c, *method, argument);
}

void SceneEvent::Invoke() const { Invoke(CallArg()); }

void SceneEvent::Invoke(const CallArg& dynamicArg) const {
    // A flag list shorter than calls means the stored argument is used. Results are ignored, so
    // one failed call doesn't stop those after it.
    for (size_t i = 0; i < calls.size(); ++i) {
        bool dynamic = i < usesDynamicArg.size() && usesDynamicArg[i];
        calls[i].Invoke(dynamic ? dynamicArg : calls[i].arg);
    }
}

bool FieldCodec<SceneEvent>::Read(SceneEvent& out, const Json& v, ReadContext& ctx, std::string& error) {
    out.calls.clear();
    out.usesDynamicArg.clear();
    if (v.is_null()) return true;
    if (!v.is_array()) {
        error = "expected a list of calls";
        return false;
    }
    // Sized once before the loop, because each fixup keeps a pointer to its element: growing the
    // vector later could leave those pointers dangling. For the same reason the calls have to stay
    // where they are until the fixups have run.
    out.calls.resize(v.size());
    out.usesDynamicArg.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const Json& e = v[i];
        std::string where = "call [" + std::to_string(i) + "]: ";
        if (!e.is_object() || !e.contains("target") || !e["target"].is_string() || !e.contains("component") ||
            !e["component"].is_string() || !e.contains("method") || !e["method"].is_string()) {
            error = where + "needs \"target\", \"component\" and \"method\" texts";
            return false;
        }
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg") {
                error = where + "unknown key '" + it.key() + "'";
                return false;
            }
        }
        std::string path = e["target"].get<std::string>();
        std::string pathError;
        // Expanded now, while the context still has the root of the template being read; the fixup
        // runs later and keeps the finished path.
        if (!ctx.ExpandPath(path, pathError)) {
            error = where + pathError;
            return false;
        }
        SceneCall& call = out.calls[i];
        const Json* arg = e.contains("arg") ? &e["arg"] : nullptr;
        std::string callError;
        if (!PrepareCall(ctx.registry, ctx.assets, path, e["component"].get<std::string>(), e["method"].get<std::string>(),
                         arg, call, callError)) {
            error = where + callError;
            return false;
        }
        // With no "arg", a method that takes one gets the event's value. An "arg" of null counts
        // as given and has to fit the method.
        out.usesDynamicArg[i] = !arg && call.method->arg != ArgKind::None;
        SceneCall* slot = &call;
        ctx.fixups.push_back([slot, path, where, &ctx](std::string& err) {
            // A singleton's path isn't resolved, so it need not name an object.
            GameObject* object = CallNeedsObject(*slot) ? ctx.resolveObject(path) : nullptr;
            if (!BindCall(*slot, object, ctx.registry, err)) {
                err = where + err;
                return false;
            }
            return true;
        });
    }
    return true;
}

bool PrepareCall(const TypeRegistry& registry, AssetStore& assets, const std::string& targetPath,
                 const std::string& component, const std::string& method, const Json* arg, SceneCall& out,
                 std::string& error) {
    const TypeInfo* type = component == "GameObject" ? &registry.gameObjectType() : registry.find(component);
    if (!type || !(type->isComponent || type->isGameObject)) {
        error = "unknown component type '" + component + "'";
        return false;
    }
    const MethodInfo* m = type->findMethod(method);
    if (!m) {
        error = "unknown operation " + component + "." + method;
        return false;
    }
    CallArg given;
    if (arg) {
        // Overloads by argument kind: the first whose argument the value fits.
        std::string firstError;
        const MethodInfo* fitting = nullptr;
        // The order of methods decides: with an int overload before a float one, 2 goes to int and
        // 2.5 to float; with float first, both go to float.
        for (const MethodInfo& candidate : type->methods) {
            if (candidate.name != method) continue;
            std::string e;
            if (ArgFromJson(*arg, candidate, nullptr, &assets, given, e)) {
                fitting = &candidate;
                break;
            }
            if (firstError.empty()) firstError = e;
        }
        if (!fitting) {
            error = firstError;
            return false;
        }
        m = fitting;
    }
    // Nothing in out changes before this point, so a refused call leaves it as it was. The handles
    // stay empty until BindCall.
    out.targetPath = targetPath;
    out.type = type;
    out.method = m;
    out.target.reset();
    out.object.reset();
    out.arg = std::move(given);
    out.description = targetPath + "/" + component + "." + method;
    return true;
}

bool CallNeedsObject(const SceneCall& call) { return !(call.type && call.type->persistentSingleton); }

bool BindCall(SceneCall& call, GameObject* object, const TypeRegistry&, std::string& error) {
    call.target.reset();
    call.object.reset();
    if (!CallNeedsObject(call)) return true;  // reached through the live instance when it runs
    if (!object) {
        error = "no object at path '" + call.targetPath + "'";
        return false;
    }
    if (call.type->isGameObject) {
        call.object = Handle<GameObject>(object);
        return true;
    }
    // The first component that passes the type test is bound; a second of the same type can't be
    // reached by an event.
    for (const auto& c : object->components()) {
        if (call.type->isInstance && call.type->isInstance(c.get())) {
            call.target = Handle<Component>(c.get());
            return true;
        }
    }
    error = "object '" + ObjectPathOf(object) + "' has no " + call.type->name;
    return false;
}

// Each call becomes its description, such as "Hud/Panel.Open", not the object form that Read
// takes; arguments are left out.
OrderedJson FieldCodec<SceneEvent>::Write(const SceneEvent& v, const TypeRegistry&) {
    OrderedJson a = OrderedJson::array();
    for (const auto& c : v.calls) a.push_back(c.description);
    return a;
}

}  // namespace unseen
