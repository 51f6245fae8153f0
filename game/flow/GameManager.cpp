#include "game/flow/GameManager.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/platform/preferences.h"
#include "engine/timeline/timeline_player.h"
#include "game/story/DialogueManager.h"

namespace unseen {

void GameManager::Reflect(TypeBuilder<GameManager>& b) {
    b.field("transitionLayer", &GameManager::transitionLayer)
        .field("gameOverTimeline", &GameManager::gameOverTimeline)
        .field("gameClearTimeline", &GameManager::gameClearTimeline)
        .field("gameIntro1", &GameManager::gameIntro1)
        .field("gameIntro2", &GameManager::gameIntro2)
        .field("autoDialogue", &GameManager::autoDialogue)
        .field("timelineIntroEndTrigger", &GameManager::timelineIntroEndTrigger)
        .state("isIntroPlaying", &GameManager::isIntroPlaying)
        .state("dialogueManager", &GameManager::dialogueManager)
        .method("BeginGameOver", &GameManager::BeginGameOver)
        .method("BeginGameClear", &GameManager::BeginGameClear)
        .method("SkipIntro", &GameManager::SkipIntro)
        .method("LoadSceneInstant", &GameManager::LoadSceneInstant)
        .method("LoadSceneDelayed", &GameManager::LoadSceneDelayed)
        .method("LoadSceneWithTransition", &GameManager::LoadSceneWithTransition)
        .method("ReloadSceneWithTransition", &GameManager::ReloadSceneWithTransition)
        .method("ReloadSceneInstant", &GameManager::ReloadSceneInstant)
        .method("ExitGame", &GameManager::ExitGame);
}

void GameManager::Awake() {
    dialogueManager = Handle<DialogueManager>(world().FindFirstObjectOfType<DialogueManager>());
    prefs_ = world().services().Get<Preferences>();
}

void GameManager::Start() {
    if (Animator* transition = transitionLayer.get()) transition->SetBool("IsTransitioning", false);
    // Each intro player that is set reports its stop. (With only one set, or none, an intro that is
    // never observed to end would keep isIntroPlaying true for the whole scene, and the pause input
    // would go to SkipIntro forever: the pause menu could never open there.)
    auto onStopped = [this](TimelinePlayer& p) { OnIntroStopped(p); };
    if (TimelinePlayer* intro = gameIntro1.get()) _intro1Stopped = intro->stopped.Subscribe(onStopped);
    if (TimelinePlayer* intro = gameIntro2.get()) _intro2Stopped = intro->stopped.Subscribe(onStopped);
    if (!gameIntro1 && !gameIntro2) isIntroPlaying = false;  // no intro in this scene
    world().time().timeScale = 1;
}

void GameManager::OnIntroStopped(TimelinePlayer&) {
    isIntroPlaying = false;
    if (prefs_) prefs_->SetInt(kFirstTimeIntroKey, 1);
}

int GameManager::FirstTimeIntro() const { return prefs_ ? prefs_->GetInt(kFirstTimeIntroKey, 0) : 0; }

void GameManager::BeginGameOver() {
    if (GameObject* o = gameOverTimeline.get()) o->SetActive(true);
}

void GameManager::BeginGameClear() {
    if (GameObject* o = gameClearTimeline.get()) o->SetActive(true);
}

bool GameManager::CanSkip(TimelinePlayer* intro) const {
    return intro && intro->gameObject().activeSelf() && FirstTimeIntro() == 1 && intro->enabled() && isIntroPlaying;
}

void GameManager::RunOut(TimelinePlayer* intro) {
    if (!intro) return;
    intro->RebuildGraph();
    intro->SetRootSpeed(kSkipSpeed);
}

void GameManager::SkipIntro() {
    if (CanSkip(gameIntro1.get())) {
        if (DialogueRuntime::Instance().isActive() && dialogueManager) {
            dialogueManager->EndDialogue();
            if (GameObject* trigger = timelineIntroEndTrigger.get()) {
                world().Destroy(autoDialogue.get());  // nothing when content left it unset
                trigger->SetActive(true);
            }
        }
        RunOut(gameIntro1.get());
        RunOut(gameIntro2.get());
        isIntroPlaying = false;
    }
    if (CanSkip(gameIntro2.get())) {
        RunOut(gameIntro2.get());
        isIntroPlaying = false;
    }
}

void GameManager::EndDialogueThroughManager() {
    if (DialogueRuntime::Instance().isActive() && dialogueManager) dialogueManager->EndDialogue();
}

void GameManager::EndDialogueRuntime() {
    DialogueRuntime& runtime = DialogueRuntime::Instance();
    if (runtime.isActive()) runtime.End();
}

bool GameManager::CheckSceneIndex(const char* operation, int sceneIndex) const {
    if (world().sceneList().At(sceneIndex)) return true;
    Log::Error("GameManager on '" + gameObject().path() + "': " + operation + "(" + std::to_string(sceneIndex) +
               "): no scene has build index " + std::to_string(sceneIndex) + " (the scene list holds " +
               std::to_string(world().sceneList().size()) + "); staying in this scene");
    return false;
}

void GameManager::LoadSceneInstant(int sceneIndex) {
    if (!CheckSceneIndex("LoadSceneInstant", sceneIndex)) return;
    EndDialogueThroughManager();
    world().LoadScene(sceneIndex);
}

void GameManager::LoadSceneDelayed(int sceneIndex) {
    if (!CheckSceneIndex("LoadSceneDelayed", sceneIndex)) return;
    EndDialogueThroughManager();
    StartRoutine(LoadSceneDelayedRoutine(sceneIndex));
}

void GameManager::LoadSceneWithTransition(int sceneIndex) {
    if (!CheckSceneIndex("LoadSceneWithTransition", sceneIndex)) return;
    EndDialogueRuntime();
    StartRoutine(LoadSceneTransition(sceneIndex));
}

void GameManager::ReloadSceneWithTransition() {
    int index = world().activeScene()->buildIndex();
    if (!CheckSceneIndex("ReloadSceneWithTransition", index)) return;
    StartRoutine(LoadSceneTransition(index));
}

void GameManager::ReloadSceneInstant() {
    EndDialogueRuntime();
    world().LoadScene(world().activeScene()->name());
}

void GameManager::ExitGame() { world().Quit(); }

Routine GameManager::LoadSceneTransition(int sceneIndex) {
    if (Animator* transition = transitionLayer.get()) transition->SetBool("IsTransitioning", true);
    co_await WaitForSecondsRealtime(kLoadWaitSeconds);
    world().LoadScene(sceneIndex);
}

Routine GameManager::LoadSceneDelayedRoutine(int sceneIndex) {
    co_await WaitForSecondsRealtime(kLoadWaitSeconds);
    world().LoadScene(sceneIndex);
}

}  // namespace unseen
