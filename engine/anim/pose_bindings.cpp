#include "engine/anim/pose_bindings.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace unseen {

namespace {

int ComponentsOf(std::type_index t) {
    if (t == typeid(float) || t == typeid(bool)) return 1;
    if (t == typeid(Vec2)) return 2;
    if (t == typeid(Vec3)) return 3;
    if (t == typeid(Color)) return 4;
    return 0;
}

float Signed180(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

void PoseBindings::Read(const Binding& b, float* full) {
    switch (b.kind) {
        case Kind::Position:
        case Kind::Euler:
        case Kind::Scale: {
            GameObject* o = b.object.get();
            if (!o) return;
            Transform& t = o->transform();
            Vec3 v = b.kind == Kind::Position ? t.localPosition()
                     : b.kind == Kind::Scale  ? t.localScale()
                                              : t.localEulerAngles();
            full[0] = v.x, full[1] = v.y, full[2] = v.z;
            return;
        }
        case Kind::Float: full[0] = *static_cast<float*>(b.address); return;
        case Kind::Bool: full[0] = *static_cast<bool*>(b.address) ? 1.0f : 0.0f; return;
        case Kind::Vec2: {
            Vec2 v = *static_cast<Vec2*>(b.address);
            full[0] = v.x, full[1] = v.y;
            return;
        }
        case Kind::Vec3: {
            Vec3 v = *static_cast<Vec3*>(b.address);
            full[0] = v.x, full[1] = v.y, full[2] = v.z;
            return;
        }
        case Kind::Color: {
            Color c = *static_cast<Color*>(b.address);
            full[0] = c.r, full[1] = c.g, full[2] = c.b, full[3] = c.a;
            return;
        }
    }
}

void PoseBindings::Write(const Binding& b, const float* full) {
    switch (b.kind) {
        case Kind::Position:
        case Kind::Euler:
        case Kind::Scale: {
            GameObject* o = b.object.get();
            if (!o) return;
            Transform& t = o->transform();
            Vec3 v{full[0], full[1], full[2]};
            if (b.kind == Kind::Position) t.setLocalPosition(v);
            else if (b.kind == Kind::Scale) t.setLocalScale(v);
            else t.setLocalEulerAngles(v);
            return;
        }
        case Kind::Float: *static_cast<float*>(b.address) = full[0]; return;
        case Kind::Bool: *static_cast<bool*>(b.address) = full[0] >= 0.5f; return;
        case Kind::Vec2: *static_cast<Vec2*>(b.address) = {full[0], full[1]}; return;
        case Kind::Vec3: *static_cast<Vec3*>(b.address) = {full[0], full[1], full[2]}; return;
        case Kind::Color: *static_cast<Color*>(b.address) = {full[0], full[1], full[2], full[3]}; return;
    }
}

bool PoseBindings::resolve(const AnimationCurve& curve, GameObject& root, const TypeRegistry& registry, Binding& out,
                           std::string& why) const {
    GameObject* target = curve.path.empty() ? &root : root.FindChild(curve.path);
    if (!target) {
        why = "no child '" + curve.path + "'";
        return false;
    }
    int components = 3;
    switch (curve.property) {
        case CurveProperty::LocalPosition: out.kind = Kind::Position; break;
        case CurveProperty::LocalEulerAngles: out.kind = Kind::Euler; break;
        case CurveProperty::LocalScale: out.kind = Kind::Scale; break;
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
            if (isBool != curve.isBool) {
                why = std::string("field '") + curve.field + "' takes " + (isBool ? "true/false keys" : "number keys");
                return false;
            }
            out.kind = isBool                        ? Kind::Bool
                       : f->valueType == typeid(Vec2) ? Kind::Vec2
                       : f->valueType == typeid(Vec3) ? Kind::Vec3
                       : f->valueType == typeid(Color) ? Kind::Color
                                                       : Kind::Float;
            out.component = Handle<Component>(c);
            out.address = f->address(type->selfOf(c));
            break;
        }
    }
    out.object = Handle<GameObject>(target);
    out.first = curve.wholeValue ? 0 : curve.firstComponent;
    out.count = curve.count;
    out.components = components;
    if (curve.wholeValue ? curve.count != components : out.first + out.count > components) {
        why = "keys of " + std::to_string(curve.count) + " numbers do not fit a value of " + std::to_string(components);
        return false;
    }
    Read(out, out.rest.data());
    if (out.kind == Kind::Euler)
        for (float& r : out.rest) r = Signed180(r);
    return true;
}

int PoseBindings::findOrAdd(const Binding& b) {
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& o = bindings_[i];
        if (o.kind != b.kind || o.first != b.first || o.count != b.count) continue;
        bool same = b.address ? o.address == b.address : o.object.get() == b.object.get();
        if (same) return static_cast<int>(i);
    }
    bindings_.push_back(b);
    return static_cast<int>(bindings_.size() - 1);
}

void PoseBindings::Bind(const AnimatorController& controller, GameObject& root, const TypeRegistry& registry,
                        const std::string& owner) {
    bindings_.clear();
    motionSlot_.clear();
    stateFirstMotion_.clear();
    std::vector<const AnimationClip*> clips;
    std::vector<std::vector<int>> curveBinding;  // per slot, per curve
    for (const AnimatorState& s : controller.states) {
        stateFirstMotion_.push_back(static_cast<int>(motionSlot_.size()));
        for (const StateMotion& m : s.motions) {
            const AnimationClip* clip = m.clip.get();
            auto it = std::find(clips.begin(), clips.end(), clip);
            int slot = static_cast<int>(it - clips.begin());
            if (it == clips.end()) {
                clips.push_back(clip);
                std::vector<int> perCurve;
                for (const AnimationCurve& c : clip->curves) {
                    Binding b;
                    std::string why;
                    if (!resolve(c, root, registry, b, why)) {
                        Log::Warning("Animator on '" + owner + "': clip " + clip->path() + ", curve " + c.Describe() +
                                     ": " + why + "; the curve is skipped");
                        perCurve.push_back(-1);
                        continue;
                    }
                    perCurve.push_back(findOrAdd(b));
                }
                curveBinding.push_back(std::move(perCurve));
            }
            motionSlot_.push_back(slot);
        }
    }
    const size_t nb = bindings_.size();
    bindingCurve_.assign(clips.size() * nb, -1);
    for (size_t slot = 0; slot < clips.size(); ++slot)
        for (size_t ci = 0; ci < curveBinding[slot].size(); ++ci)
            if (int b = curveBinding[slot][ci]; b >= 0) bindingCurve_[slot * nb + b] = static_cast<int>(ci);
    sum_.assign(nb * 4, 0.0f);
    boolWeight_.assign(nb, 0.0f);
}

void PoseBindings::Apply(const AnimatorController& controller, const ActiveMotion* motions, int count) {
    const size_t nb = bindings_.size();
    if (nb == 0) return;
    std::fill(sum_.begin(), sum_.end(), 0.0f);
    std::fill(boolWeight_.begin(), boolWeight_.end(), -1.0f);
    float total = 0;
    float value[4];
    auto add = [&](size_t b, const float* v, float w) {
        Binding& bind = bindings_[b];
        float* s = &sum_[b * 4];
        if (bind.kind == Kind::Bool) {
            if (w > boolWeight_[b]) boolWeight_[b] = w, s[0] = v[0];
        } else {
            for (int i = 0; i < bind.count; ++i) s[i] += w * v[i];
        }
    };
    for (int m = 0; m < count; ++m) {
        const ActiveMotion& am = motions[m];
        int slot = motionSlot_[stateFirstMotion_[am.state] + am.motion];
        const AnimationClip& clip = *controller.states[am.state].motions[am.motion].clip;
        total += am.weight;
        for (size_t b = 0; b < nb; ++b) {
            int ci = bindingCurve_[slot * nb + b];
            const float* v = value;
            const Binding& bind = bindings_[b];
            if (ci < 0) {
                v = &bind.rest[bind.first];
            } else {
                clip.curves[ci].Evaluate(am.time, value);
                if (clip.additive && bind.kind != Kind::Bool)
                    for (int i = 0; i < bind.count; ++i) value[i] += bind.rest[bind.first + i];
            }
            add(b, v, am.weight);
        }
    }
    // The share no clip covers (an empty state, or nothing playing) goes to the bound values.
    if (total < 1) {
        for (size_t b = 0; b < nb; ++b) add(b, &bindings_[b].rest[bindings_[b].first], 1 - total);
    }
    for (size_t b = 0; b < nb; ++b) {
        const Binding& bind = bindings_[b];
        if (bind.address ? !bind.component : !bind.object) continue;  // its target is gone
        float full[4];
        std::copy(bind.rest.begin(), bind.rest.end(), full);
        if (bind.count < bind.components) Read(bind, full);  // keep the components not keyed here
        std::copy_n(&sum_[b * 4], bind.count, full + bind.first);
        Write(bind, full);
    }
}

}  // namespace unseen
