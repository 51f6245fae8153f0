/*
 * Writes the state of the world as one JSON tree. Dump records the active scene and the time, then
 * lets DumpObject describe each object that ForEachObject visits, reading component fields through
 * the registry's TypeInfo. activeScene_ must be set, since Dump reads its name.
 */
#include "engine/core/world.h"

namespace unseen {

static OrderedJson DumpObject(const GameObject& o, const TypeRegistry& registry) {
    OrderedJson j;
    j["path"] = o.path();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    Vec3 p = o.transform().position();
    Quat r = o.transform().rotation();
    j["position"] = {p.x, p.y, p.z};
    j["rotation"] = {r.x, r.y, r.z, r.w};
    Vec3 s = o.transform().localScale();
    j["scale"] = {s.x, s.y, s.z};
    OrderedJson comps = OrderedJson::object();
    for (const auto& c : o.components()) {
        const TypeInfo* type = registry.typeOf(c.get());
        // A component whose type is not registered is left out.
        if (!type) continue;
        OrderedJson fields = OrderedJson::object();
        fields["enabled"] = c->enabled();
        const void* self = type->selfOf(c.get());
        // A registered field that is itself called "enabled" replaces the value set above.
        for (const auto& f : type->fields) fields[f.name] = f.write(self, registry);
        if (!comps.contains(type->name)) {
            comps[type->name] = std::move(fields);
        } else {
            // Several components of one type: a list under the type name.
            OrderedJson& slot = comps[type->name];
            // A single component is stored as an object, so an array here means two or more are
            // already listed. The second turns {A} into [{A}, {B}], and the third is just
            // appended.
            if (!slot.is_array()) {
                OrderedJson first = std::move(slot);
                slot = OrderedJson::array();
                slot.push_back(std::move(first));
            }
            slot.push_back(std::move(fields));
        }
    }
    j["components"] = std::move(comps);
    return j;
}

OrderedJson World::Dump() const {
    OrderedJson out;
    out["scene"] = activeScene_->name();
    out["frame"] = time_.frameCount;
    out["timeScale"] = time_.timeScale;
    OrderedJson objects = OrderedJson::array();
    ForEachObject([&](GameObject& o) { objects.push_back(DumpObject(o, registry_)); });
    out["objects"] = std::move(objects);
    return out;
}

}  // namespace unseen
