#pragma once
// Type registry: component and record types by name, their fields (read from scene files, written by
// --dump) and their operations callable by name. Each class registers once, in a method table, in the
// way Doom 3's event tables bind names to methods; callers resolve an entry once and keep it.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/call_arg.h"
#include "engine/core/enum_names.h"
#include "engine/core/handle.h"
#include "engine/core/json_read.h"
#include "engine/core/math.h"

namespace unseen {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class Component;
class GameObject;
class TypeRegistry;

// A set of physics layers (0 to 31). In scene files: an integer bit mask or a list of layer numbers.
struct LayerMask {
    uint32_t bits = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static LayerMask Of(std::initializer_list<int> layers) {
        LayerMask m;
        for (int l : layers) m.bits |= 1u << l;
        return m;
    }
    bool operator==(const LayerMask&) const = default;
};

// State of reading one scene or template file. References to objects are resolved after every
// object of the file exists, through `fixups`.
class ReadContext {
public:
    ReadContext(const TypeRegistry& reg, AssetStore& store) : registry(reg), assets(store) {}
    const TypeRegistry& registry;
    AssetStore& assets;
    std::function<GameObject*(const std::string& path)> resolveObject;
    // The first object of that name in the file being read (hierarchy order), else in the world;
    // for content that names objects rather than paths (dialogue actions). Only inside fixups.
    std::function<GameObject*(const std::string& name)> findObjectNamed;
    std::vector<std::function<bool(std::string& error)>> fixups;
    // While a template's objects are read: the path its root gets in the file being built. Inside a
    // template, a path written "~/Below/Root" (or "~" for the root itself) names an object of that
    // template, wherever the template is placed.
    std::string templateRoot;
    // Rewrites a "~" path to the path it names; false with a message outside a template.
    bool ExpandPath(std::string& path, std::string& error) const;
};

struct FieldInfo {
    std::string name;
    // Stored with the scene (content may set it) or runtime-only state (written by --dump, refused in
    // scene files).
    bool stored = true;
    std::function<bool(void* self, const Json& value, ReadContext& ctx, std::string& error)> read;
    std::function<OrderedJson(const void* self, const TypeRegistry& registry)> write;
    // The member's own type and address, for code that drives a field every frame without going
    // through JSON (animation curves).
    std::type_index valueType = typeid(void);
    std::function<void*(void* self)> address;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::type_index assetType = typeid(void);  // for ArgKind::Asset: the asset class taken
    std::function<std::shared_ptr<Asset>(AssetStore&, const std::string& path, std::string& error)> loadAsset;
    std::function<void(void* self, const CallArg& arg)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = false;
    // The operations of scene objects themselves ("component": "GameObject" in a named call).
    bool isGameObject = false;
    // Lives once per process and keeps its object across scene loads; a later copy removes itself.
    // Named calls and find-by-type reach `liveInstance()` instead of a scene's own copy.
    bool persistentSingleton = false;
    std::function<Component*()> liveInstance;            // persistent singletons only
    const TypeInfo* base = nullptr;                      // the registered base class, if declared
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::function<void*(Component*)> selfOf;             // components only: the object as its own class
    std::function<bool(const Component*)> isInstance;    // components only: of this class or one derived
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* findField(std::string_view n) const;
    // The first operation of that name. Operations may be overloaded by argument kind (registered
    // once per kind under the same name); calls pick the overload their argument fits.
    const MethodInfo* findMethod(std::string_view n) const;
    // The overload of `n` that takes `given`: the exact kind first, else one it converts to.
    const MethodInfo* findOverload(std::string_view n, ArgKind given) const;
    // This class, or one that declares it (directly or further up) as its base.
    bool isOrDerivesFrom(const TypeInfo* other) const;
    // Calls a resolved entry after checking the argument; an argument that does not fit goes to the
    // overload of the same name that takes it; with none, logs and does nothing.
    bool InvokeResolved(Component* target, const MethodInfo& method, const CallArg& arg) const;
    // The same on an object already seen as this type (a GameObject for isGameObject).
    bool InvokeOn(void* self, const MethodInfo& method, const CallArg& arg) const;
    // Looks the operation up by name; logs an error and does nothing when it is unknown.
    bool Invoke(Component* target, std::string_view method, const CallArg& arg) const;
};

// ---- field codecs ------------------------------------------------------------------------------

template <class T, class Enable = void>
struct FieldCodec;  // a field of an unsupported type fails to compile here

bool ReadRecord(const TypeInfo& info, void* self, const Json& value, ReadContext& ctx, std::string& error);
OrderedJson WriteRecord(const TypeInfo& info, const void* self, const TypeRegistry& registry);
const TypeInfo* FindTypeInfo(const TypeRegistry& registry, std::type_index type);
std::string ObjectPathOf(const GameObject* object);
std::string ComponentObjectPath(const Component* component);
Component* FindComponentOn(GameObject* object, std::type_index type);
// Reads an object path (null or "" is no object) and, once every object of the file exists, hands the
// object found there to `use`, which may refuse it with a message.
bool ReadObjectReference(const Json& v, ReadContext& ctx, std::string& error,
                         std::function<bool(GameObject* target, const std::string& path, std::string& err)> use);
// The first component on the object for which `matches` holds.
Component* FindComponentMatching(GameObject* object, bool (*matches)(Component*));
std::string_view JsonTypeName(const Json& v);
// "[i]: message", for an element of a list.
std::string IndexedError(size_t index, const std::string& message);
[[noreturn]] void ThrowUnregisteredBase(const std::string& type, const char* baseTypeId);

#define UNSEEN_SIMPLE_CODEC(T)                                                            \
    template <>                                                                           \
    struct FieldCodec<T> {                                                                \
        static bool Read(T& out, const Json& v, ReadContext& ctx, std::string& error);    \
        static OrderedJson Write(const T& v, const TypeRegistry& reg);                    \
    };
UNSEEN_SIMPLE_CODEC(bool)
UNSEEN_SIMPLE_CODEC(int)
UNSEEN_SIMPLE_CODEC(float)
UNSEEN_SIMPLE_CODEC(double)
UNSEEN_SIMPLE_CODEC(std::string)
UNSEEN_SIMPLE_CODEC(Vec2)
UNSEEN_SIMPLE_CODEC(Vec3)
UNSEEN_SIMPLE_CODEC(Quat)
UNSEEN_SIMPLE_CODEC(Color)
UNSEEN_SIMPLE_CODEC(LayerMask)
// A reference to a scene object: its path (null or "" for none). Weak, so a destroyed object reads
// as absent.
UNSEEN_SIMPLE_CODEC(Handle<GameObject>)
#undef UNSEEN_SIMPLE_CODEC

// An enumeration: one of its declared names (UNSEEN_ENUM_NAMES), or a number. One that declares no
// names is read and written as a number only; declare them.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(E& out, const Json& v, ReadContext&, std::string& error) {
        if constexpr (!NamedEnum<E>) {
            std::underlying_type_t<E> i = 0;
            if (!v.is_number_integer() || !JsonToInt(v, i)) {
                error = "expected an integer of the enumeration's range, got " +
                        (v.is_number() ? v.dump() : std::string(JsonTypeName(v)));
                return false;
            }
            out = static_cast<E>(i);
            return true;
        } else {
            return ReadNamed(out, v, error);
        }
    }
    static OrderedJson Write(const E& v, const TypeRegistry&) {
        if constexpr (NamedEnum<E>) {
            for (const auto& n : EnumNames(E{}))
                if (n.value == v) return std::string(n.name);
        }
        return static_cast<int64_t>(v);
    }

private:
    static bool ReadNamed(E& out, const Json& v, std::string& error) {
        const auto names = EnumNames(E{});
        if (v.is_string()) {
            const std::string& text = v.get_ref<const std::string&>();
            for (const auto& n : names)
                if (n.name == text) {
                    out = n.value;
                    return true;
                }
        } else if (int number = 0; v.is_number_integer() && JsonToInt(v, number)) {
            // Numbers pass as they are; the component checks its range (KeepDeclared, with its own
            // fallback and one warning).
            out = static_cast<E>(number);
            return true;
        }
        error = "expected one of";
        for (size_t i = 0; i < names.size(); ++i) error += (i ? ", \"" : " \"") + std::string(names[i].name) + "\"";
        error += " or a number, got " + (v.is_string() || v.is_number() ? v.dump() : std::string(JsonTypeName(v)));
        return false;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(std::vector<T>& out, const Json& v, ReadContext& ctx, std::string& error) {
        if (!v.is_array()) {
            error = "expected a list, got " + std::string(JsonTypeName(v));
            return false;
        }
        out.clear();
        out.resize(v.size());  // sized once: fixups keep pointers into the elements
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                if (!FieldCodec<bool>::Read(b, v[i], ctx, error)) return false;
                out[i] = b;
            } else if (!FieldCodec<T>::Read(out[i], v[i], ctx, error)) {
                error = IndexedError(i, error);
                return false;
            }
        }
        return true;
    }
    static OrderedJson Write(const std::vector<T>& v, const TypeRegistry& reg) {
        OrderedJson a = OrderedJson::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, reg));
        return a;
    }
};

// A component reference: the path of an object; the first component of the type on it. Weak, so a
// destroyed component reads as absent.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(Handle<T>& out, const Json& v, ReadContext& ctx, std::string& error) {
        out.reset();
        Handle<T>* slot = &out;
        return ReadObjectReference(v, ctx, error, [slot](GameObject* target, const std::string& path, std::string& err) {
            Component* c = FindComponentMatching(target, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
            if (!c) {
                err = "object '" + path + "' has no component of the referenced type";
                return false;
            }
            *slot = Handle<T>(dynamic_cast<T*>(c));
            return true;
        });
    }
    static OrderedJson Write(const Handle<T>& v, const TypeRegistry&) {
        const T* p = v.get();
        return p ? OrderedJson(ComponentObjectPath(p)) : OrderedJson(nullptr);
    }
};

// Reflected fields never hold raw pointers to objects or components: a destroyed target would leave
// them pointing at freed memory. Use Handle<T>.
template <class F>
struct IsRawPointerField : std::is_pointer<F> {};
template <class E>
struct IsRawPointerField<std::vector<E>> : IsRawPointerField<E> {};

// An asset reference: a content-relative path.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static bool Read(std::shared_ptr<T>& out, const Json& v, ReadContext& ctx, std::string& error) {
        out.reset();
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return true;
        if (!v.is_string()) {
            error = "expected a content path, got " + std::string(JsonTypeName(v));
            return false;
        }
        out = ctx.assets.Load<T>(v.get<std::string>(), error);
        return out != nullptr;
    }
    static OrderedJson Write(const std::shared_ptr<T>& v, const TypeRegistry&) {
        return v ? OrderedJson(v->path()) : OrderedJson(nullptr);
    }
};

// A plain record registered with TypeRegistry::Record.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Component, T> &&
                                      requires { &T::Reflect; }>> {
    static bool Read(T& out, const Json& v, ReadContext& ctx, std::string& error) {
        const TypeInfo* info = FindTypeInfo(ctx.registry, typeid(T));
        if (!info) {
            error = "record type is not registered";
            return false;
        }
        return ReadRecord(*info, &out, v, ctx, error);
    }
    static OrderedJson Write(const T& v, const TypeRegistry& reg) {
        const TypeInfo* info = FindTypeInfo(reg, typeid(T));
        return info ? WriteRecord(*info, &v, reg) : OrderedJson(nullptr);
    }
};

// ---- argument kinds of named operations ---------------------------------------------------------

template <class A>
struct ArgTraits;
template <> struct ArgTraits<bool> { static constexpr ArgKind kind = ArgKind::Bool; static bool get(const CallArg& a) { return std::get<bool>(a.value); } };
template <> struct ArgTraits<int> { static constexpr ArgKind kind = ArgKind::Int; static int get(const CallArg& a) { return std::get<int>(a.value); } };
template <> struct ArgTraits<float> { static constexpr ArgKind kind = ArgKind::Float; static float get(const CallArg& a) { return std::get<float>(a.value); } };
template <> struct ArgTraits<std::string> { static constexpr ArgKind kind = ArgKind::Text; static const std::string& get(const CallArg& a) { return std::get<std::string>(a.value); } };
template <> struct ArgTraits<Vec2> { static constexpr ArgKind kind = ArgKind::Vec2; static Vec2 get(const CallArg& a) { return std::get<Vec2>(a.value); } };
template <class T>
struct ArgTraits<std::shared_ptr<T>> {
    static constexpr ArgKind kind = ArgKind::Asset;
    static std::shared_ptr<T> get(const CallArg& a) { return std::dynamic_pointer_cast<T>(std::get<std::shared_ptr<Asset>>(a.value)); }
};

// ---- registration --------------------------------------------------------------------------------

template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeInfo& info, TypeRegistry& registry) : info_(info), registry_(registry) {}

    // A field stored with the scene: content sets it.
    template <class F>
    TypeBuilder& field(std::string name, F T::*member) {
        return add(std::move(name), member, true);
    }
    // Runtime state: written by --dump, never read from a scene file.
    template <class F>
    TypeBuilder& state(std::string name, F T::*member) {
        return add(std::move(name), member, false);
    }

private:
    template <class F>
    TypeBuilder& add(std::string name, F T::*member, bool stored) {
        static_assert(!IsRawPointerField<F>::value,
                      "a reflected reference to an object or component must be a Handle<T>, not a raw pointer");
        if constexpr (!IsRawPointerField<F>::value) {
            FieldInfo f;
            f.name = std::move(name);
            f.stored = stored;
            f.read = [member](void* self, const Json& v, ReadContext& ctx, std::string& error) {
                return FieldCodec<F>::Read(static_cast<T*>(self)->*member, v, ctx, error);
            };
            f.write = [member](const void* self, const TypeRegistry& reg) {
                return FieldCodec<F>::Write(static_cast<const T*>(self)->*member, reg);
            };
            f.valueType = typeid(F);
            f.address = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
            info_.fields.push_back(std::move(f));
        }
        return *this;
    }

public:

    template <class R>
    TypeBuilder& method(std::string name, R (T::*fn)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.arg = ArgKind::None;
        m.invoke = [fn](void* self, const CallArg&) { (static_cast<T*>(self)->*fn)(); };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    template <class R, class A>
    TypeBuilder& method(std::string name, R (T::*fn)(A)) {
        using Arg = std::decay_t<A>;
        MethodInfo m;
        m.name = std::move(name);
        m.arg = ArgTraits<Arg>::kind;
        if constexpr (ArgTraits<Arg>::kind == ArgKind::Asset) {
            using AssetT = typename Arg::element_type;
            m.assetType = typeid(AssetT);
            m.loadAsset = [](AssetStore& store, const std::string& path, std::string& error) {
                return std::static_pointer_cast<Asset>(store.Load<AssetT>(path, error));
            };
        }
        m.invoke = [fn](void* self, const CallArg& a) { (static_cast<T*>(self)->*fn)(ArgTraits<Arg>::get(a)); };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    // Inherits the fields and operations registered for a base class, which must be registered
    // first (registering a class whose base is not is a programming error: std::logic_error).
    template <class B>
    TypeBuilder& base();

    // Marks the class as living once per process, kept across scene loads; `live` returns the live
    // instance (or null). Named calls from content then reach that instance, whichever scene copy
    // they were written against, and World::FindFirstObjectOfType returns it.
    TypeBuilder& persistentSingleton(T* (*live)()) {
        static_assert(std::is_base_of_v<Component, T>, "only components live once per process");
        info_.persistentSingleton = true;
        info_.liveInstance = [live]() -> Component* { return live(); };
        return *this;
    }

private:
    TypeInfo& info_;
    TypeRegistry& registry_;
};

class TypeRegistry {
public:
    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Registers a component class; T::Reflect(TypeBuilder<T>&) lists its fields and operations.
    template <class T>
    void Component(std::string name) {
        TypeInfo& info = add(std::move(name), typeid(T));
        info.isComponent = true;
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<unseen::Component>(new T()); };
        info.selfOf = [](unseen::Component* c) -> void* { return static_cast<T*>(c); };
        info.isInstance = [](const unseen::Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        TypeBuilder<T> b(info, *this);
        T::Reflect(b);
    }

    template <class T>
    void Record(std::string name) {
        TypeInfo& info = add(std::move(name), typeid(T));
        TypeBuilder<T> b(info, *this);
        T::Reflect(b);
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    // Type of a live component: its own class, else the nearest registered class it derives from.
    const TypeInfo* typeOf(const unseen::Component* c) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
    // The operations of scene objects themselves: "SetActive" (bool). Not a component type, so
    // scene files cannot add it to an object.
    const TypeInfo& gameObjectType() const { return *gameObjectType_; }

private:
    TypeInfo& add(std::string name, std::type_index type);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unique_ptr<TypeInfo> gameObjectType_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() {
    static_assert(std::is_base_of_v<B, T>, "a declared base must be a base class");
    const TypeInfo* b = registry_.find(typeid(B));
    if (!b) ThrowUnregisteredBase(info_.name, typeid(B).name());
    info_.base = b;
    for (const FieldInfo& f : b->fields) {
        FieldInfo g;
        g.name = f.name;
        g.stored = f.stored;
        g.read = [r = f.read](void* self, const Json& v, ReadContext& ctx, std::string& e) {
            return r(static_cast<B*>(static_cast<T*>(self)), v, ctx, e);
        };
        g.write = [w = f.write](const void* self, const TypeRegistry& reg) {
            return w(static_cast<const B*>(static_cast<const T*>(self)), reg);
        };
        g.valueType = f.valueType;
        g.address = [a = f.address](void* self) { return a(static_cast<B*>(static_cast<T*>(self))); };
        info_.fields.push_back(std::move(g));
    }
    for (const MethodInfo& m : b->methods) {
        MethodInfo n = m;
        n.invoke = [inv = m.invoke](void* self, const CallArg& a) { inv(static_cast<B*>(static_cast<T*>(self)), a); };
        info_.methods.push_back(std::move(n));
    }
    return *this;
}

}  // namespace unseen
