#pragma once
// The string table of the current language, lookups by category and key, and the language switch.
// The table is process-wide and survives scene loads; each level scene holds one manager (on the
// settings object) and the one created last is the Instance.
//
// A switch reads the language file on the task runner and, back on the main thread after the frame's
// updates, puts it into effect in this order: the dialogue runtime's language, every LocalizedText
// (inactive ones too), the objectives' progress messages, then OnLanguageChange. A switch finishes
// even if the manager's object is switched off meanwhile (a settings menu closed right after the
// choice); one whose manager is destroyed before its file arrives (the scene was replaced) is dropped.
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/frame_system.h"
#include "engine/core/process_instance.h"
#include "engine/core/reflection.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "game/settings/language_file.h"

namespace unseen {

class DialogueAssign;
class ObjectiveManager;

class LocalizationManager : public Component {
public:
    struct Language {
        std::string_view code;         // names the file: code + ".json"
        std::string_view displayName;  // the name under which dialogues carry the language
    };
    // The game's own codes: "gr" is German, "rs" Russian, "jp" Japanese.
    static constexpr std::array<Language, 10> languageIndex{{
        {"en", "English"},
        {"es", "Español"},
        {"pt", "Português"},
        {"rs", "Russian"},
        {"it", "Italian"},
        {"gr", "German"},
        {"jp", "Japanese"},
        {"zh-CN", "Simplified Chinese"},
        {"ko", "Korean"},
        {"hi", "Hindi"},
    }};
    // Language files live in this folder of the streaming-assets folder (content/).
    static constexpr std::string_view kLanguageFolder = "languages";

    static LocalizationManager* Instance() { return instance.get(); }

    // Raised at the end of every switch, once every LocalizedText shows the new language.
    Signal<> OnLanguageChange;

    // Starts reading the language's file and returns; the rest of the switch runs on the main thread
    // when the file has been read. Invoked from scene data. Two switches may be under way at once:
    // each runs to its end in the order its file arrives.
    void SwitchLanguage(const std::string& languageCode);
    // Reads a file into the table. The task completes once the file is in effect: true when the table
    // was replaced (by the file, or by an empty table when there is none), false when it was refused.
    Task<bool> LoadLocalizedText(const std::string& fileName);
    // The text, or the key itself (with a warning) when the table has no such category or key. Reads
    // only the process-wide table, so it answers with or without a live manager.
    static std::string GetLocalizedText(const std::string& category, const std::string& key);

    // Puts a read file into effect: the table, then the rest of the switch. A damaged file changes
    // nothing and ends the switch (main thread).
    void ApplyLanguageFile(const std::string& languageCode, const LanguageFileResult& file);
    // streaming assets/languages/<fileName>.json
    static std::string LanguageFilePath(const std::string& fileName);

    LocalizationManager() = default;
    ~LocalizationManager() override;

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<LocalizationManager>& b);

    // Tests only: forget the table, the dialogue assignment and the instance, as a new process would.
    static void ResetForTests();

private:
    struct PendingFile {
        Task<LanguageFileResult> file;
        std::string languageCode;
        bool wholeSwitch;                           // or only the table (LoadLocalizedText)
        std::shared_ptr<TaskState<bool>> inEffect;  // LoadLocalizedText's task
    };
    // Puts arrived files into effect once per frame, after the updates, whether or not the manager's
    // object is active.
    class ArrivedFiles : public FrameSystem {
    public:
        explicit ArrivedFiles(LocalizationManager& manager) : manager_(manager) {}
        void OnFrame(FramePhase, World&) override { manager_.ResumeArrivedFiles(); }

    private:
        LocalizationManager& manager_;
    };

    void Request(const std::string& fileName, bool wholeSwitch, std::shared_ptr<TaskState<bool>> inEffect);
    void ResumeArrivedFiles();
    void StopResuming();
    // The table step of a load; false when the file was damaged and the switch ends.
    static bool ReplaceTable(const LanguageFileResult& file);
    void SetDialogueLanguage(const std::string& languageCode);
    void RefreshLocalizedTexts();
    void RefreshObjectiveMessages();
    void UpdateWithNewLanguage();

    // Process-wide: the table (absent until the first load completes), the dialogue assignment found
    // when the last manager was created, and the instance.
    inline static std::shared_ptr<const StringTable> localizedText;
    inline static Handle<DialogueAssign> dialogueAssign;
    inline static ProcessInstance<LocalizationManager> instance;

    Handle<ObjectiveManager> objectiveManager;  // the first active one when created
    Subscription dialogueLanguageChanged;
    std::deque<PendingFile> pendingFiles;  // in the order they were asked for, which is the order they arrive
    ArrivedFiles arrivedFiles{*this};
    World* resumingIn = nullptr;  // the world arrivedFiles is added to
};

}  // namespace unseen
