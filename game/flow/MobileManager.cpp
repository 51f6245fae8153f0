/*
 * On a mobile platform, activates each listed object whose handle is set, once, at start.
 */
#include "game/flow/MobileManager.h"

#include "engine/core/world.h"
#include "engine/platform/screen.h"

namespace unseen {

void MobileManager::Start() {
    if (!IsMobilePlatform(world().services())) return;
    for (const Handle<GameObject>& o : objectsToEnable)
        if (o) o->SetActive(true);
}

}  // namespace unseen
