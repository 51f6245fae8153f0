#include "game/flow/MobileElementDisabler.h"

#include "engine/core/world.h"
#include "engine/platform/screen.h"

namespace unseen {

void MobileElementDisabler::OnEnable() {
    if (!IsMobilePlatform(world().services())) gameObject().SetActive(false);
}

}  // namespace unseen
