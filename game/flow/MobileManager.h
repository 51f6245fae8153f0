#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

// Switches on objects that exist only on phones. Unlike PlatformManager it ignores simulateMobile.
class MobileManager : public Component {
public:
    std::vector<Handle<GameObject>> objectsToEnable;

    void Start() override;

    static void Reflect(TypeBuilder<MobileManager>& b) { b.field("objectsToEnable", &MobileManager::objectsToEnable); }
};

}  // namespace unseen
