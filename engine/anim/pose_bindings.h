#pragma once
// Where an animator's curves write: every curve of every clip its controller uses, resolved once
// against the animated object and its children. Properties a playing clip does not key return to
// the value they had when bound, as with write-defaults in other engines.
#include <string>
#include <vector>

#include "engine/anim/animator_playback.h"
#include "engine/anim/curve_target.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace unseen {

class TypeRegistry;

class PoseBindings {
public:
    // Resolves the curves; a curve whose target is missing is reported once (naming `owner`, the clip
    // and the curve) and left out.
    void Bind(const AnimatorController& controller, GameObject& root, const TypeRegistry& registry,
              const std::string& owner);
    // Blends the sampled clips and writes the result. Allocates nothing.
    void Apply(const AnimatorController& controller, const ActiveMotion* motions, int count);
    size_t size() const { return bindings_.size(); }

private:
    using Binding = CurveTarget;

    int findOrAdd(const Binding& b);

    std::vector<Binding> bindings_;
    std::vector<int> motionSlot_;     // per state motion (flattened): clip slot
    std::vector<int> stateFirstMotion_;
    std::vector<int> bindingCurve_;   // slot * bindings + binding: curve index in the clip, or -1
    std::vector<float> sum_;          // 4 per binding
    std::vector<float> boolWeight_;   // per binding: weight of the value chosen so far
};

}  // namespace unseen
