#include "game/settings/LocalizationManager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/folders.h"
#include "game/settings/LocalizedText.h"

namespace unseen {

namespace {

// The first component registered under `typeName` in the loaded scenes. Used for the classes the
// dialogue and story modules register, so the manager needs none of their headers to find them.
Component* FindByTypeName(World& world, std::string_view typeName, bool includeInactive) {
    const TypeInfo* wanted = world.registry().find(typeName);
    if (!wanted) return nullptr;
    Component* found = nullptr;
    world.ForEachObject(
        [&](GameObject& o) {
            if (found || (!includeInactive && !o.activeInHierarchy())) return;
            for (const auto& c : o.components())
                if (world.registry().typeOf(c.get()) == wanted) {
                    found = c.get();
                    return;
                }
        },
        true);
    return found;
}

}  // namespace

void LocalizationManager::Awake() {
    if (LocalizationManager* older = instance.Replace(this)) world().Destroy(older);
    dialogueAssign = Handle<Component>(FindByTypeName(world(), "DialogueAssign", true));
    objectiveManager = Handle<Component>(FindByTypeName(world(), "ObjectiveManager", false));
}

void LocalizationManager::OnDestroy() { instance.Release(this); }

std::string LocalizationManager::LanguageFilePath(const std::string& fileName) {
    return AppFolders::streamingAssetsPath() + "/" + std::string(kLanguageFolder) + "/" + fileName + ".json";
}

void LocalizationManager::SwitchLanguage(const std::string& languageCode) { StartRoutine(SwitchRoutine(languageCode)); }

RoutineHandle LocalizationManager::LoadLocalizedText(const std::string& fileName) {
    return StartRoutine(LoadRoutine(fileName));
}

Task<LanguageFileResult> LocalizationManager::RequestFile(const std::string& fileName) {
    std::string path = LanguageFilePath(fileName);
    const bool safe = IsSafeLanguageCode(fileName);
    return world().tasks().Run<LanguageFileResult>([path = std::move(path), safe] {
        if (safe) return ReadLanguageFile(path);
        LanguageFileResult refused;
        refused.path = path;
        refused.error = "not a language code";
        return refused;
    });
}

Routine LocalizationManager::SwitchRoutine(std::string languageCode) {
    Task<LanguageFileResult> file = RequestFile(languageCode);
    co_await WaitTask(file);
    ApplyLanguageFile(languageCode, file.result());
}

Routine LocalizationManager::LoadRoutine(std::string fileName) {
    Task<LanguageFileResult> file = RequestFile(fileName);
    co_await WaitTask(file);
    ReplaceTable(file.result());
}

void LocalizationManager::ApplyLanguageFile(const std::string& languageCode, const LanguageFileResult& file) {
    if (!ReplaceTable(file)) return;
    SetDialogueLanguage(languageCode);
    RefreshLocalizedTexts();
    RefreshObjectiveMessages();
    OnLanguageChange.Raise();
}

bool LocalizationManager::ReplaceTable(const LanguageFileResult& file) {
    switch (file.status) {
        case LanguageFileResult::Status::Loaded:
            localizedText = file.table;
            return true;
        case LanguageFileResult::Status::Missing:
            // Every label then shows its key: the switch goes on with an empty table.
            localizedText = std::make_shared<const StringTable>();
            Log::Error("Cannot load file at " + file.path + ": " + file.error);
            return true;
        case LanguageFileResult::Status::Damaged:
            // Keeping the previous table keeps lookups in step with the texts already on screen.
            Log::Error("Cannot read language file " + file.path + ": " + file.error + "; the previous texts stay");
            return false;
    }
    return false;
}

void LocalizationManager::SetDialogueLanguage(const std::string& languageCode) {
    if (!dialogueAssign) return;
    for (const Language& language : languageIndex) {
        if (language.code != languageCode) continue;
        // HOOK(dialogue): until the dialogue runtime is implemented on main, this step only finds the
        // display name. Once it lands: turn the runtime's localization on (if it has such a flag),
        //   dialogueLanguageChanged = DialogueRuntime::Instance().languageChanged.Subscribe(
        //       [this] { UpdateWithNewLanguage(); });
        //   DialogueRuntime::Instance().SetLanguage(std::string(language.displayName));
        (void)language;
        return;
    }
}

void LocalizationManager::UpdateWithNewLanguage() { dialogueLanguageChanged.reset(); }

void LocalizationManager::RefreshLocalizedTexts() {
    for (LocalizedText* text : world().FindObjectsOfType<LocalizedText>(true)) text->UpdateText();
}

void LocalizationManager::RefreshObjectiveMessages() {
    if (!objectiveManager) return;
    // HOOK(story): once ObjectiveManager is on main, for each objective with notifyProgress set:
    //   objective.progressNotificationMessage = GetLocalizedText("progressionMessages", objective.name);
}

std::string LocalizationManager::GetLocalizedText(const std::string& category, const std::string& key) {
    const StringTable* table = localizedText.get();
    auto c = table ? table->find(category) : StringTable::const_iterator();
    if (!table || c == table->end()) {
        Log::Warning("Category not found: " + category);
        return key;
    }
    auto k = c->second.find(key);
    if (k == c->second.end()) {
        Log::Warning("Key not found: " + key);
        return key;
    }
    return k->second;
}

void LocalizationManager::ResetForTests() {
    localizedText.reset();
    dialogueAssign.reset();
    instance.Reset();
}

void LocalizationManager::Reflect(TypeBuilder<LocalizationManager>& b) {
    b.method("SwitchLanguage", &LocalizationManager::SwitchLanguage);
}

}  // namespace unseen
