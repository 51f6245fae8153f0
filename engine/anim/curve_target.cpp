/*
 * Connects one animation curve to the value it drives, either a transform property or a field
 * inside a component. ResolveCurveTarget does the lookups by name once and leaves a kind, handles,
 * a raw address and the value found at that moment in `rest`. From then on Read and Write only
 * switch on the kind and always move the whole value, while WriteKeyed lays the keyed numbers over
 * it. All of them pass values as a float array of up to four numbers, so blending code needs no
 * knowledge of the types.
 */
#include "engine/anim/curve_target.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "engine/core/reflection.h"

namespace unseen {

namespace {

// Zero marks a type that curves cannot drive, and ResolveCurveTarget turns it into an error.
int ComponentsOf(std::type_index t) {
    if (t == typeid(float) || t == typeid(bool)) return 1;
    if (t == typeid(Vec2)) return 2;
    if (t == typeid(Vec3)) return 3;
    if (t == typeid(Color)) return 4;
    return 0;
}

// Brings an angle into (-180, 180]. fmod keeps the sign of its input and leaves a value between
// -360 and 360, so one correction is enough: 270 becomes -90, 725 becomes 5, and -180 becomes 180.
float Signed180(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

// Fills only as many floats as the kind has components and leaves the others alone. If the object
// of a transform kind is gone, `full` stays as it was. The field kinds dereference `address`
// without a check, so the component must still exist.
void CurveTarget::Read(float* full) const {
    switch (kind) {
        case CurveTargetKind::Position:
        case CurveTargetKind::Euler:
        case CurveTargetKind::Scale: {
            GameObject* o = object.get();
            if (!o) return;
            Transform& t = o->transform();
            Vec3 v = kind == CurveTargetKind::Position ? t.localPosition()
                     : kind == CurveTargetKind::Scale  ? t.localScale()
                                                       : t.localEulerAngles();
            full[0] = v.x, full[1] = v.y, full[2] = v.z;
            return;
        }
        case CurveTargetKind::Float: full[0] = *static_cast<float*>(address); return;
        case CurveTargetKind::Bool: full[0] = *static_cast<bool*>(address) ? 1.0f : 0.0f; return;
        case CurveTargetKind::Vec2: {
            Vec2 v = *static_cast<Vec2*>(address);
            full[0] = v.x, full[1] = v.y;
            return;
        }
        case CurveTargetKind::Vec3: {
            Vec3 v = *static_cast<Vec3*>(address);
            full[0] = v.x, full[1] = v.y, full[2] = v.z;
            return;
        }
        case CurveTargetKind::Color: {
            Color c = *static_cast<Color*>(address);
            full[0] = c.r, full[1] = c.g, full[2] = c.b, full[3] = c.a;
            return;
        }
    }
}

// The field kinds write straight through `address`, so callers must know the component is alive;
// WriteKeyed checks this first.
void CurveTarget::Write(const float* full) const {
    switch (kind) {
        case CurveTargetKind::Position:
        case CurveTargetKind::Euler:
        case CurveTargetKind::Scale: {
            GameObject* o = object.get();
            if (!o) return;
            Transform& t = o->transform();
            Vec3 v{full[0], full[1], full[2]};
            if (kind == CurveTargetKind::Position) t.setLocalPosition(v);
            else if (kind == CurveTargetKind::Scale) t.setLocalScale(v);
            else t.setLocalEulerAngles(v);
            return;
        }
        case CurveTargetKind::Float: *static_cast<float*>(address) = full[0]; return;
        // Bools travel as 0 or 1, and anything from 0.5 up counts as true.
        case CurveTargetKind::Bool: *static_cast<bool*>(address) = full[0] >= 0.5f; return;
        case CurveTargetKind::Vec2: *static_cast<Vec2*>(address) = {full[0], full[1]}; return;
        case CurveTargetKind::Vec3: *static_cast<Vec3*>(address) = {full[0], full[1], full[2]}; return;
        case CurveTargetKind::Color: *static_cast<Color*>(address) = {full[0], full[1], full[2], full[3]}; return;
    }
}

// For a curve that keys only the y of a position, first is 1, count is 1 and components is 3. Read
// fetches the current x, y and z, values[0] replaces full[1], and Write stores all three, so x and
// z keep what other code gave them.
void CurveTarget::WriteKeyed(const float* values) const {
    if (!alive()) return;
    float full[4];
    std::copy(rest.begin(), rest.end(), full);
    if (count < components) Read(full);  // keep the components not keyed here
    std::copy_n(values, count, full + first);
    Write(full);
}

// The ranges must match exactly: a curve on a whole position and one on its y alone are different
// slots, although they overlap. Transform kinds have no address and are compared by object
// instead.
bool CurveTarget::SameSlot(const CurveTarget& o) const {
    if (o.kind != kind || o.first != first || o.count != count) return false;
    return address ? o.address == address : o.object.get() == object.get();
}

// `out` should arrive freshly constructed. The transform kinds never set `address` or `component`,
// and a leftover address would make alive() and SameSlot treat the target as a field. On failure
// `out` may be partly filled and is not usable.
bool ResolveCurveTarget(const AnimationCurve& curve, GameObject& root, const TypeRegistry& registry, CurveTarget& out,
                        std::string& why) {
    GameObject* target = curve.path.empty() ? &root : root.FindChild(curve.path);
    if (!target) {
        why = "no child '" + curve.path + "'";
        return false;
    }
    int components = 3;
    switch (curve.property) {
        case CurveProperty::LocalPosition: out.kind = CurveTargetKind::Position; break;
        case CurveProperty::LocalEulerAngles: out.kind = CurveTargetKind::Euler; break;
        case CurveProperty::LocalScale: out.kind = CurveTargetKind::Scale; break;
        case CurveProperty::Field: {
            const TypeInfo* type = registry.find(curve.component);
            if (!type || !type->isComponent) {
                why = "no component type '" + curve.component + "'";
                return false;
            }
            Component* c = FindComponentOn(target, type->type);
            if (!c) {
                why = "'" + target->path() + "' has no " + curve.component;
                return false;
            }
            const FieldInfo* f = type->findField(curve.field);
            if (!f || !f->address) {
                why = curve.component + " has no field '" + curve.field + "'";
                return false;
            }
            components = ComponentsOf(f->valueType);
            if (components == 0) {
                why = "field '" + curve.field + "' is not a float, bool, Vec2, Vec3 or Color";
                return false;
            }
            bool isBool = f->valueType == typeid(bool);
            // Bool and number keys are not converted into each other; a mismatch is refused here.
            if (isBool != curve.isBool) {
                why = std::string("field '") + curve.field + "' takes " + (isBool ? "true/false keys" : "number keys");
                return false;
            }
            out.kind = isBool                         ? CurveTargetKind::Bool
                       : f->valueType == typeid(Vec2)  ? CurveTargetKind::Vec2
                       : f->valueType == typeid(Vec3)  ? CurveTargetKind::Vec3
                       : f->valueType == typeid(Color) ? CurveTargetKind::Color
                                                       : CurveTargetKind::Float;
            out.component = Handle<Component>(c);
            // The address points into the component itself, so it is valid only as long as the
            // component lives. The handle stored beside it is what alive() tests.
            out.address = f->address(type->selfOf(c));
            break;
        }
    }
    out.object = Handle<GameObject>(target);
    out.first = curve.wholeValue ? 0 : curve.firstComponent;
    out.count = curve.count;
    out.components = components;
    // WriteKeyed copies `count` numbers to position `first` of a four-float buffer and relies on
    // this check. One key number at component 2 of a Vec2 gives 2 + 1 > 2 and is refused.
    if (curve.wholeValue ? curve.count != components : out.first + out.count > components) {
        why = "keys of " + std::to_string(curve.count) + " numbers do not fit a value of " + std::to_string(components);
        return false;
    }
    out.Read(out.rest.data());
    // Keeps blends with the rest pose on the short way round: halfway between a rest of 350 and a
    // key of 10 would be 180, while -10 and 10 meet at 0.
    if (out.kind == CurveTargetKind::Euler)
        for (float& r : out.rest) r = Signed180(r);
    return true;
}

}  // namespace unseen
