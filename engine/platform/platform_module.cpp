/*
 * Sets the application folders, then creates the preferences, the headless screen and the
 * accessibility and graphics settings and registers them as world services. The context owns the
 * objects; the services get plain pointers to them.
 */
#include "engine/platform/platform_module.h"

#include "engine/platform/accessibility.h"
#include "engine/platform/folders.h"
#include "engine/platform/graphics_quality.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"

namespace unseen {

void InstallPlatform(ModuleContext& context) {
    const AppConfig& config = context.config;
    AppFolders::Set(config.dataDir, config.configDir, config.contentDir);
    auto* prefs = context.Keep(std::make_unique<Preferences>(config.configDir + "/preferences.json"));
    context.world.services().Set<Preferences>(prefs);
    // Kept after the preferences because the context destroys in reverse order: the writer unhooks
    // from the world first, then the store writes its last changes.
    context.Keep(std::make_unique<PreferencesWriter>(context.world, *prefs));
    std::string language = config.systemLanguage.empty() ? SystemLanguageFromEnvironment() : config.systemLanguage;
    auto* screen = context.Keep(std::make_unique<HeadlessScreen>(config.width, config.height, config.mobile, language));
    if (config.windowedRequested) screen->setWindowModeFromCommandLine(FullScreenMode::Windowed);
    // When both flags are set, this later call wins.
    if (config.fullscreenRequested) screen->setWindowModeFromCommandLine(FullScreenMode::FullScreenWindow);
    context.world.services().Set<Screen>(screen);
    context.world.services().Set<Accessibility>(context.Keep(std::make_unique<Accessibility>()));
    context.world.services().Set<GraphicsQuality>(context.Keep(std::make_unique<GraphicsQuality>()));
}

}  // namespace unseen
