#include "game/settings/LocalizationManager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_assign.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/platform/folders.h"
#include "game/settings/LocalizedText.h"
#include "game/story/ObjectiveManager.h"

namespace unseen {

void LocalizationManager::Awake() {
    if (LocalizationManager* older = instance.Replace(this)) world().Destroy(older);
    dialogueAssign = Handle<DialogueAssign>(world().FindFirstObjectOfType<DialogueAssign>(true));
    objectiveManager = Handle<ObjectiveManager>(world().FindFirstObjectOfType<ObjectiveManager>());
}

LocalizationManager::~LocalizationManager() { StopResuming(); }

// Reads that arrive after this point belong to a scene that is gone.
void LocalizationManager::OnDestroy() {
    instance.Release(this);
    StopResuming();
}

void LocalizationManager::StopResuming() {
    pendingFiles.clear();
    if (resumingIn) resumingIn->RemoveSystem(&arrivedFiles);
    resumingIn = nullptr;
}

std::string LocalizationManager::LanguageFilePath(const std::string& fileName) {
    return AppFolders::streamingAssetsPath() + "/" + std::string(kLanguageFolder) + "/" + fileName + ".json";
}

void LocalizationManager::SwitchLanguage(const std::string& languageCode) { Request(languageCode, true, nullptr); }

Task<bool> LocalizationManager::LoadLocalizedText(const std::string& fileName) {
    auto inEffect = std::make_shared<TaskState<bool>>();
    Request(fileName, false, inEffect);
    return Task<bool>(inEffect);
}

void LocalizationManager::Request(const std::string& fileName, bool wholeSwitch, std::shared_ptr<TaskState<bool>> inEffect) {
    if (!resumingIn) {
        resumingIn = &world();
        resumingIn->AddSystem(FramePhase::AfterUpdate, &arrivedFiles);
    }
    std::string path = LanguageFilePath(fileName);
    const bool safe = IsSafeLanguageCode(fileName);
    Task<LanguageFileResult> file = world().tasks().Run<LanguageFileResult>([path = std::move(path), safe] {
        if (safe) return ReadLanguageFile(path);
        LanguageFileResult refused;
        refused.path = path;
        refused.error = "not a language code";
        return refused;
    });
    pendingFiles.push_back({std::move(file), fileName, wholeSwitch, std::move(inEffect)});
}

void LocalizationManager::ResumeArrivedFiles() {
    // One worker reads the files in the order asked, so the first one not in yet holds up the rest.
    // Each entry leaves the queue before it runs: a listener may ask for another switch. (A scene
    // load asked for by a listener waits for the end of the frame, so this manager outlives the loop.)
    while (!pendingFiles.empty() && pendingFiles.front().file.done()) {
        PendingFile arrived = std::move(pendingFiles.front());
        pendingFiles.pop_front();
        if (arrived.wholeSwitch) {
            ApplyLanguageFile(arrived.languageCode, arrived.file.result());
        } else {
            arrived.inEffect->result = ReplaceTable(arrived.file.result());
            arrived.inEffect->done.store(true, std::memory_order_release);
        }
    }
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
        DialogueRuntime& runtime = DialogueRuntime::Instance();
        runtime.SetLocalizationEnabled(true);
        dialogueLanguageChanged = runtime.languageChanged.Subscribe([this] { UpdateWithNewLanguage(); });
        // A running conversation is redrawn in the new language inside this call.
        runtime.SetLanguage(std::string(language.displayName));
        return;
    }
}

void LocalizationManager::UpdateWithNewLanguage() { dialogueLanguageChanged.reset(); }

void LocalizationManager::RefreshLocalizedTexts() {
    for (LocalizedText* text : world().FindObjectsOfType<LocalizedText>(true)) text->UpdateText();
}

void LocalizationManager::RefreshObjectiveMessages() {
    ObjectiveManager* objectives = objectiveManager.get();
    if (!objectives) return;
    for (Objective& objective : objectives->objectives)
        if (objective.notifyProgress)
            objective.setProgressNotificationMessage(GetLocalizedText("progressionMessages", objective.name));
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
