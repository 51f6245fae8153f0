/*
 * Chooses the achievement backend at compile time, Play Games on Android and a file in the data
 * folder elsewhere, and publishes it in the world's services. The ServiceAnswers object is made
 * first because either backend's constructor is given it.
 */
#include "engine/services/services_module.h"

#include "engine/services/achievement_service.h"
#include "engine/services/service_answers.h"

#if defined(__ANDROID__)
#include "engine/services/android/play_games_service.h"
#else
#include "engine/services/local_achievement_service.h"
#endif

namespace unseen {

void RegisterServicesTypes(TypeRegistry& /*registry*/) {}

void InstallServices(ModuleContext& context) {
    auto* answers = context.Keep(std::make_unique<ServiceAnswers>(&context.world));
#if defined(__ANDROID__)
    AchievementService* service = context.Keep(std::make_unique<PlayGamesAchievementService>(*answers));
#else
    AchievementService* service = context.Keep(
        std::make_unique<LocalAchievementService>(context.config.dataDir + "/" + LocalAchievementService::kFileName, *answers));
#endif
    context.world.services().Set<ServiceAnswers>(answers);
    // Set under the base type, so callers look it up without knowing which backend was built.
    context.world.services().Set<AchievementService>(service);
}

}  // namespace unseen
