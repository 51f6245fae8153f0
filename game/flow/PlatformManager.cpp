/*
 * Treats the device as a phone when the platform is mobile or simulateMobile is set. Awake picks
 * the camera multiplier and Start switches the object lists; on desktop both lists stay as
 * authored. The multiplier has to be ready in Awake because FirstPersonController copies
 * currentCamMult in its own Start.
 */
#include "game/flow/PlatformManager.h"

#include "engine/core/world.h"
#include "engine/platform/screen.h"

namespace unseen {

bool PlatformManager::treatAsMobile() const { return IsMobilePlatform(world().services()) || simulateMobile; }

void PlatformManager::Awake() { currentCamMult = treatAsMobile() ? mobileCamMult : pcCamMult; }

void PlatformManager::Start() {
    if (!treatAsMobile()) return;
    // Enabling first, then disabling: an object in both lists ends inactive.
    for (const Handle<GameObject>& o : enableInMobile)
        if (o) o->SetActive(true);
    for (const Handle<GameObject>& o : disableInMobile)
        if (o) o->SetActive(false);
}

void PlatformManager::Reflect(TypeBuilder<PlatformManager>& b) {
    b.field("pcCamMult", &PlatformManager::pcCamMult)
        .field("mobileCamMult", &PlatformManager::mobileCamMult)
        .state("currentCamMult", &PlatformManager::currentCamMult)
        .field("simulateMobile", &PlatformManager::simulateMobile)
        .field("enableInMobile", &PlatformManager::enableInMobile)
        .field("disableInMobile", &PlatformManager::disableInMobile);
}

}  // namespace unseen
