#include "engine/core/scene_event.h"

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace unseen {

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
        case ArgKind::Int:
            if (!v.is_number_integer()) return mismatch("an integer");
            out = CallArg(v.get<int>());
            return true;
        case ArgKind::Float:
            if (!v.is_number()) return mismatch("a number");
            out = CallArg(v.get<float>());
            return true;
        case ArgKind::Text:
            if (!v.is_string()) return mismatch("a text");
            out = CallArg(v.get<std::string>());
            return true;
        case ArgKind::Vec2:
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return mismatch("[x, y]");
            out = CallArg(Vec2{v[0].get<float>(), v[1].get<float>()});
            return true;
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

void SceneEvent::Invoke() const { Invoke(CallArg()); }

void SceneEvent::Invoke(const CallArg& dynamicArg) const {
    for (size_t i = 0; i < calls.size(); ++i) {
        const SceneCall& call = calls[i];
        Component* target = call.target.get();
        if (!target) {
            Log::Warning("Scene event target is gone: " + call.description);
            continue;
        }
        bool dynamic = i < usesDynamicArg.size() && usesDynamicArg[i];
        call.type->InvokeResolved(target, *call.method, dynamic ? dynamicArg : call.arg);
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
        std::string typeName = e["component"].get<std::string>();
        std::string methodName = e["method"].get<std::string>();
        const TypeInfo* type = ctx.registry.find(typeName);
        if (!type || !type->isComponent) {
            error = where + "unknown component type '" + typeName + "'";
            return false;
        }
        const MethodInfo* method = type->findMethod(methodName);
        if (!method) {
            error = where + "unknown operation " + typeName + "." + methodName;
            return false;
        }
        SceneCall& call = out.calls[i];
        call.type = type;
        call.method = method;
        call.description = path + "/" + typeName + "." + methodName;
        if (e.contains("arg")) {
            std::string argError;
            if (!ArgFromJson(e["arg"], *method, &ctx, nullptr, call.arg, argError)) {
                error = where + argError;
                return false;
            }
        } else {
            out.usesDynamicArg[i] = method->arg != ArgKind::None;
        }
        SceneCall* slot = &call;
        ctx.fixups.push_back([slot, path, type, where, &ctx](std::string& err) {
            GameObject* object = ctx.resolveObject(path);
            if (!object) {
                err = where + "no object at path '" + path + "'";
                return false;
            }
            Component* target = nullptr;
            for (const auto& c : object->components()) {
                const TypeInfo* t = ctx.registry.typeOf(c.get());
                if (t == type) {
                    target = c.get();
                    break;
                }
            }
            if (!target) {
                err = where + "object '" + path + "' has no " + type->name;
                return false;
            }
            slot->target = Handle<Component>(target);
            return true;
        });
    }
    return true;
}

OrderedJson FieldCodec<SceneEvent>::Write(const SceneEvent& v, const TypeRegistry&) {
    OrderedJson a = OrderedJson::array();
    for (const auto& c : v.calls) a.push_back(c.description);
    return a;
}

}  // namespace unseen
