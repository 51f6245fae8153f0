/*
 * Turns JSON into fields of registered types and back, and calls their operations by name.
 * TypeRegistry owns one TypeInfo per type; ReadRecord and WriteRecord walk its fields and hand
 * each value to the codec of the field's type. Reading reports failure by returning false with a
 * message, which each outer level prefixes with its own place in the data. References to objects
 * are read in two steps: the path is stored first, and a fixup kept in ReadContext fills the
 * handle later. Register base classes before derived ones, and run fixups while the objects read
 * are still at the same address.
 */
#include "engine/core/reflection.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"

namespace unseen {

// The phrases are worded to follow "got " in the codecs' messages.
std::string_view JsonTypeName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a text";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unknown value";
    }
}

// Out of line: inlined into every list codec, GCC 12 warns about the concatenation (a false alarm).
std::string IndexedError(size_t index, const std::string& message) {
    // Nested lists stack their prefixes, so a bad third entry in the second inner list reads "[1]:
    // [2]: ...".
    return "[" + std::to_string(index) + "]: " + message;
}

// ---- TypeInfo ----

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    // The first match wins. The pointer leads into the `fields` vector, so it lasts only until
    // that vector changes.
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

const MethodInfo* TypeInfo::findOverload(std::string_view n, ArgKind given) const {
    // Remembers the first float overload but keeps scanning, so an exact int overload registered
    // later still wins.
    const MethodInfo* converting = nullptr;
    for (const auto& m : methods) {
        if (m.name != n) continue;
        if (m.arg == given) return &m;
        // The one conversion CallArg makes: an integer for a float.
        if (!converting && m.arg == ArgKind::Float && given == ArgKind::Int) converting = &m;
    }
    return converting;
}

bool TypeInfo::isOrDerivesFrom(const TypeInfo* other) const {
    // Follows declared bases only; a C++ base class not named through base() isn't seen.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

bool TypeInfo::InvokeResolved(Component* target, const MethodInfo& method, const CallArg& arg) const {
    if (!target) return false;
    // `invoke` casts the void pointer straight to the registered class. selfOf makes the matching
    // adjustment first, since a Component base may sit at another address inside the object.
    return InvokeOn(selfOf ? selfOf(target) : target, method, arg);
}

bool TypeInfo::InvokeOn(void* self, const MethodInfo& method, const CallArg& arg) const {
    if (!self) return false;
    CallArg converted;
    if (!arg.convertTo(method.arg, converted)) {
        // The given entry may be just the first of several overloads, so a misfit looks for a
        // better one. The check against &method stops the call from repeating itself with the same
        // entry.
        if (const MethodInfo* other = findOverload(method.name, arg.kind()); other && other != &method)
            return InvokeOn(self, *other, arg);
        Log::Error(name + "." + method.name + " takes " + ArgKindName(method.arg) + ", was given " +
                   ArgKindName(arg.kind()));
        return false;
    }
    if (method.arg == ArgKind::Asset) {
        const auto& asset = std::get<std::shared_ptr<Asset>>(converted.value);
        // An empty asset pointer has the right kind and passes the conversion, so it is stopped
        // here before the operation can use it.
        if (!asset) {
            Log::Error(name + "." + method.name + " was given no content object");
            return false;
        }
    }
    method.invoke(self, converted);
    // True means the operation was called; whatever it returned itself is dropped.
    return true;
}

bool TypeInfo::Invoke(Component* target, std::string_view method, const CallArg& arg) const {
    // Takes the first overload of the name; InvokeOn moves on to another if the argument needs it.
    // An unknown name is logged, while a null target only returns false.
    const MethodInfo* m = findMethod(method);
    if (!m) {
        Log::Error("Unknown operation " + name + "." + std::string(method));
        return false;
    }
    return InvokeResolved(target, *m, arg);
}

// ---- TypeRegistry ----

void ThrowUnregisteredBase(const std::string& type, const char* baseTypeId) {
    // `baseTypeId` comes from typeid(B).name(), whose form depends on the compiler and may not
    // match the registered name.
    throw std::logic_error("Type registry: " + type + " declares a base (" + baseTypeId +
                           ") that is not registered; register the base class first");
}

// This entry stays out of `types_` and both maps, so find() doesn't return it; gameObjectType() is
// the way to it.
TypeRegistry::TypeRegistry() : gameObjectType_(std::make_unique<TypeInfo>()) {
    TypeInfo& info = *gameObjectType_;
    info.name = "GameObject";
    info.type = typeid(GameObject);
    info.isGameObject = true;
    TypeBuilder<GameObject> b(info, *this);
    b.method("SetActive", &GameObject::SetActive);
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    if (auto it = byType_.find(type); it != byType_.end()) {
        // Registering twice replaces the table (tests register the same types more than once).
        TypeInfo& info = *it->second;
        // The old name must be erased before the entry is cleared, because it is read from that
        // entry. The TypeInfo keeps its address, so base pointers of other types stay valid, but
        // pointers to its former fields and methods do not.
        byName_.erase(info.name);
        info = TypeInfo{};
        info.name = name;
        info.type = type;
        byName_[name] = &info;
        return info;
    }
    // Each entry has its own heap allocation, so growth of `types_` doesn't move it and the raw
    // pointers in the maps hold.
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[std::move(name)] = raw;
    byType_[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    // The map is keyed by std::string, so the view is copied for the lookup.
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::typeOf(const unseen::Component* c) const {
    if (!c) return nullptr;
    // typeid on the dereferenced component gives its dynamic class, not Component.
    if (const TypeInfo* own = find(std::type_index(typeid(*c)))) return own;
    // A class registered by none: the most derived registered class it is an instance of.
    const TypeInfo* best = nullptr;
    for (const auto& t : types_) {
        if (!t->isComponent || !t->isInstance || !t->isInstance(c)) continue;
        // Replaces the match only with a type that declares it as a base. If B declares A and an
        // unregistered class derives from B, both match and B wins in either order. Matches with
        // no declared link keep the one registered first.
        if (!best || t->isOrDerivesFrom(best)) best = t.get();
    }
    return best;
}

// Lets the record codec in the header look up a type where TypeRegistry is only forward declared.
const TypeInfo* FindTypeInfo(const TypeRegistry& registry, std::type_index type) { return registry.find(type); }

// ---- records ----

bool ReadRecord(const TypeInfo& info, void* self, const Json& value, ReadContext& ctx, std::string& error) {
    // Fields missing from the JSON keep their current values. Reading stops at the first error,
    // and fields already read stay changed.
    if (!value.is_object()) {
        error = "expected an object for " + info.name + ", got " + std::string(JsonTypeName(value));
        return false;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        const FieldInfo* f = info.findField(it.key());
        // Unknown names are refused, so a misspelled field is reported instead of silently
        // ignored.
        if (!f) {
            error = "unknown field '" + it.key() + "' of " + info.name;
            return false;
        }
        // WriteRecord does write these fields, so a dump of a type with runtime state can't be
        // read back unchanged.
        if (!f->stored) {
            error = "field '" + it.key() + "' of " + info.name + " is runtime state, not set by content";
            return false;
        }
        std::string inner;
        if (!f->read(self, it.value(), ctx, inner)) {
            error = "field '" + it.key() + "': " + inner;
            return false;
        }
    }
    return true;
}

OrderedJson WriteRecord(const TypeInfo& info, const void* self, const TypeRegistry& registry) {
    OrderedJson o = OrderedJson::object();
    // The ordered JSON type keeps the registration order, inherited fields included.
    for (const auto& f : info.fields) o[f.name] = f.write(self, registry);
    return o;
}

// ---- paths ----

std::string ObjectPathOf(const GameObject* object) { return object ? object->path() : std::string(); }
std::string ComponentObjectPath(const Component* component) {
    return component ? component->gameObject().path() : std::string();
}

// Compares the exact class, so a component of a derived class doesn't count. FindComponentMatching
// leaves that choice to its predicate; the handle codec passes a dynamic_cast, which accepts
// derived classes.
Component* FindComponentOn(GameObject* object, std::type_index type) {
    if (!object) return nullptr;
    for (const auto& c : object->components())
        if (std::type_index(typeid(*c)) == type) return c.get();
    return nullptr;
}

Component* FindComponentMatching(GameObject* object, bool (*matches)(Component*)) {
    if (!object) return nullptr;
    for (const auto& c : object->components())
        if (matches(c.get())) return c.get();
    return nullptr;
}

// ---- simple codecs ----

static bool ExpectNumber(const Json& v, std::string& error) {
    // Tested apart from the conversion so that a wrong type and a number out of range get
    // different messages.
    if (!v.is_number()) {
        error = "expected a number, got " + std::string(JsonTypeName(v));
        return false;
    }
    return true;
}

// `out` must have room for maxCount floats. Entries the list doesn't supply keep what the caller
// put there, and after a failure some may already be written, so the codecs pass a local array.
static bool ReadFloats(const Json& v, float* out, size_t minCount, size_t maxCount, std::string& error) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        error = "expected a list of " + std::to_string(minCount) +
                (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers";
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!JsonToFloat(v[i], out[i])) {
            error = (v[i].is_number() ? "a number beyond the float range at [" : "expected a number at [") +
                    std::to_string(i) + "]";
            return false;
        }
    }
    return true;
}

bool FieldCodec<bool>::Read(bool& out, const Json& v, ReadContext&, std::string& error) {
    // Numbers aren't taken as truth values: 0 and 1 are refused.
    if (!v.is_boolean()) {
        error = "expected true or false, got " + std::string(JsonTypeName(v));
        return false;
    }
    out = v.get<bool>();
    return true;
}
OrderedJson FieldCodec<bool>::Write(const bool& v, const TypeRegistry&) { return v; }

bool FieldCodec<int>::Read(int& out, const Json& v, ReadContext&, std::string& error) {
    // A JSON number written as 3.0 is a float and is refused even though it is whole.
    if (!v.is_number_integer()) {
        error = "expected an integer, got " + std::string(JsonTypeName(v));
        return false;
    }
    if (!JsonToInt(v, out)) {
        error = v.dump() + " is beyond the integer range";
        return false;
    }
    return true;
}
OrderedJson FieldCodec<int>::Write(const int& v, const TypeRegistry&) { return v; }

bool FieldCodec<float>::Read(float& out, const Json& v, ReadContext&, std::string& error) {
    // Integers are accepted too, so 2 reads as 2.0.
    if (!ExpectNumber(v, error)) return false;
    if (!JsonToFloat(v, out)) {
        error = v.dump() + " is beyond the float range";
        return false;
    }
    return true;
}
// JSON holds the value as a double, so 0.1f is printed as 0.10000000149011612.
OrderedJson FieldCodec<float>::Write(const float& v, const TypeRegistry&) { return v; }

bool FieldCodec<double>::Read(double& out, const Json& v, ReadContext&, std::string& error) {
    if (!ExpectNumber(v, error)) return false;
    if (!JsonToDouble(v, out)) {
        error = "expected a finite number";
        return false;
    }
    return true;
}
OrderedJson FieldCodec<double>::Write(const double& v, const TypeRegistry&) { return v; }

bool FieldCodec<std::string>::Read(std::string& out, const Json& v, ReadContext&, std::string& error) {
    if (!v.is_string()) {
        error = "expected a text, got " + std::string(JsonTypeName(v));
        return false;
    }
    out = v.get<std::string>();
    return true;
}
OrderedJson FieldCodec<std::string>::Write(const std::string& v, const TypeRegistry&) { return v; }

bool FieldCodec<Vec2>::Read(Vec2& out, const Json& v, ReadContext&, std::string& error) {
    float f[2];
    if (!ReadFloats(v, f, 2, 2, error)) return false;
    out = {f[0], f[1]};
    return true;
}
// The braces build a JSON list, here [x, y], the same shape Read expects.
OrderedJson FieldCodec<Vec2>::Write(const Vec2& v, const TypeRegistry&) { return {v.x, v.y}; }

bool FieldCodec<Vec3>::Read(Vec3& out, const Json& v, ReadContext&, std::string& error) {
    float f[3];
    if (!ReadFloats(v, f, 3, 3, error)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}
OrderedJson FieldCodec<Vec3>::Write(const Vec3& v, const TypeRegistry&) { return {v.x, v.y, v.z}; }

bool FieldCodec<Quat>::Read(Quat& out, const Json& v, ReadContext&, std::string& error) {
    float f[4];
    if (!ReadFloats(v, f, 3, 4, error)) {
        // Replaces the message about list length with one that names both accepted forms.
        error = "expected Euler angles [pitch, yaw, roll] or a quaternion [x, y, z, w]";
        return false;
    }
    // The number of entries decides the meaning: [0, 90, 0] is a yaw of 90 degrees, while four
    // numbers are a quaternion scaled to unit length. Four zeros become the identity.
    out = v.size() == 3 ? Quat::Euler(f[0], f[1], f[2]) : Quat{f[0], f[1], f[2], f[3]}.normalized();
    return true;
}
// Writes four numbers, not angles, so reading back needs no Euler conversion and keeps roll near
// vertical pitch.
OrderedJson FieldCodec<Quat>::Write(const Quat& v, const TypeRegistry&) { return {v.x, v.y, v.z, v.w}; }

bool FieldCodec<Color>::Read(Color& out, const Json& v, ReadContext&, std::string& error) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The two matching branches are empty because sscanf has already filled the channels. The
        // length check separates the forms, and the short one leaves alpha at 255. "#ff8000" gives
        // 255, 128, 0, stored as 1, 0.502, 0 with alpha 1.
        if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
        } else if (s.size() == 9 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4) {
        } else {
            error = "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
            return false;
        }
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return true;
    }
    // The preset 1 remains as alpha when the list has three entries. List values are taken as they
    // are, without the division by 255.
    float f[4] = {1, 1, 1, 1};
    if (!ReadFloats(v, f, 3, 4, error)) {
        error = "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
        return false;
    }
    out = {f[0], f[1], f[2], f[3]};
    return true;
}
OrderedJson FieldCodec<Color>::Write(const Color& v, const TypeRegistry&) { return {v.r, v.g, v.b, v.a}; }

bool FieldCodec<LayerMask>::Read(LayerMask& out, const Json& v, ReadContext&, std::string& error) {
    if (v.is_number_integer()) {
        // An integer is the bit mask itself, not a layer number: 5 means layers 0 and 2, as [0, 2]
        // does, while [5] means the single bit 32.
        if (!JsonToInt(v, out.bits)) {
            error = "a layer mask is 0 to 4294967295 (32 layers), not " + v.dump();
            return false;
        }
        return true;
    }
    if (v.is_array()) {
        // The list replaces the former mask instead of adding to it, so an empty list selects no
        // layer.
        out.bits = 0;
        for (const auto& e : v) {
            int layer = 0;
            // The limit also keeps the shift below defined, since a 32-bit value can't be shifted
            // by 32 or more. Repeated layers just set the same bit again.
            if (!JsonToInt(e, layer, 0, 31)) {
                error = "layer numbers are 0 to 31, not " + e.dump();
                return false;
            }
            out.bits |= 1u << layer;
        }
        return true;
    }
    error = "expected a layer mask (an integer or a list of layers 0 to 31)";
    return false;
}
OrderedJson FieldCodec<LayerMask>::Write(const LayerMask& v, const TypeRegistry&) { return v.bits; }

bool ReadContext::ExpandPath(std::string& path, std::string& error) const {
    // Only "~" alone or "~/" at the start counts; a name such as "~Door" passes through unchanged.
    if (path != "~" && path.rfind("~/", 0) != 0) return true;
    if (templateRoot.empty()) {
        error = "'" + path + "': a path starting with '~' names an object of a template, and this is not one";
        return false;
    }
    // Drops just the "~", so with the root "Hall/Door", "~/Handle" becomes "Hall/Door/Handle" and
    // "~" becomes "Hall/Door".
    path = templateRoot + path.substr(1);
    return true;
}

bool ReadObjectReference(const Json& v, ReadContext& ctx, std::string& error,
                         std::function<bool(GameObject* target, const std::string& path, std::string& err)> use) {
    // No fixup is added for null or an empty path, so `use` isn't called. Callers clear their
    // target beforehand, or an old reference would remain.
    if (v.is_null()) return true;
    if (!v.is_string()) {
        error = "expected an object path, got " + std::string(JsonTypeName(v));
        return false;
    }
    std::string path = v.get<std::string>();
    if (path.empty()) return true;
    // Expanded now and not in the fixup, because templateRoot describes the template being read at
    // this moment and may differ later.
    if (!ctx.ExpandPath(path, error)) return false;
    // The path is copied into the fixup, but `ctx` is held by reference and must still exist when
    // it runs. resolveObject must be set by then as well.
    ctx.fixups.push_back([path, &ctx, use = std::move(use)](std::string& err) {
        GameObject* target = ctx.resolveObject(path);
        if (!target) {
            err = "no object at path '" + path + "'";
            return false;
        }
        return use(target, path, err);
    });
    return true;
}

bool FieldCodec<Handle<GameObject>>::Read(Handle<GameObject>& out, const Json& v, ReadContext& ctx, std::string& error) {
    out.reset();
    // The fixup writes through this address later, so the object or list holding the handle must
    // not move or be destroyed before then. The list codec sizes its vector once for this reason.
    Handle<GameObject>* slot = &out;
    return ReadObjectReference(v, ctx, error, [slot](GameObject* target, const std::string&, std::string&) {
        *slot = Handle<GameObject>(target);
        return true;
    });
}
OrderedJson FieldCodec<Handle<GameObject>>::Write(const Handle<GameObject>& v, const TypeRegistry&) {
    const GameObject* o = v.get();
    // A handle that is empty or whose object is gone is written as null, which Read accepts as no
    // object.
    return o ? OrderedJson(o->path()) : OrderedJson(nullptr);
}

}  // namespace unseen
