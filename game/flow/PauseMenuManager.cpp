/*
 * Freezes and unfreezes the scene by setting the world's time scale to 0 or 1, and keeps the
 * cursor, the menu objects and the player's action mode in step with it. Pause and Resume mirror
 * each other and both finish by writing gameIsPaused, which the focus, update and destroy
 * callbacks read to decide what to do. The player, game manager and screen are looked up once in
 * Awake; each may be absent, and then only the step that needs it is skipped or replaced.
 */
#include "game/flow/PauseMenuManager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "game/flow/GameManager.h"
#include "game/player/FirstPersonController.h"

namespace unseen {

namespace {

void SetActiveIfSet(const Handle<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace

void PauseMenuManager::Awake() {
    firstPersonController = Handle<FirstPersonController>(world().FindFirstObjectOfType<FirstPersonController>());
    gameManager = Handle<GameManager>(world().FindFirstObjectOfType<GameManager>());
    screen_ = world().services().Get<Screen>();
}

void PauseMenuManager::Update() {
    if (_freeCursorAgain) {
        _freeCursorAgain = false;
        // Resume may have run since the flag was set, so the cursor is freed only if the game is
        // still paused.
        if (gameIsPaused) SetCursorFree(true);
    }
}

void PauseMenuManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && !gameIsPaused) Pause();
    // Tested again because Pause has just set gameIsPaused on a focus loss; losing and regaining
    // focus both ask for another cursor release.
    if (gameIsPaused) _freeCursorAgain = true;
}

void PauseMenuManager::OnDestroy() {
    if (gameIsPaused) world().time().timeScale = 1;
}

void PauseMenuManager::Pause() {
    if (FirstPersonController* player = firstPersonController.get()) player->PauseActions();
    ActivateMenuObjects();
    world().time().timeScale = 0;
    SetCursorFree(true);
    gameIsPaused = true;
}

void PauseMenuManager::Resume() {
    if (FirstPersonController* player = firstPersonController.get()) player->ResumeActions();
    DeactivateMenuObjects();
    world().time().timeScale = 1;
    SetCursorFree(false);  // on every platform, phones too
    gameIsPaused = false;
}

// Does not call Resume: gameIsPaused stays true, and OnDestroy relies on that to restore the time
// scale.
void PauseMenuManager::Exit(int index) {
    if (GameManager* flow = gameManager.get()) {
        flow->LoadSceneInstant(index);
        return;
    }
    // Without the flow manager the button must still leave the scene; the scene change ends any
    // conversation (the dialogue manager ends it when it is switched off).
    Log::Error(world().SceneFileOf(gameObject()) + ": PauseMenuManager on '" + gameObject().path() +
               "': the scene has no GameManager; Exit loads scene " + std::to_string(index) + " directly");
    world().LoadScene(index);
}

void PauseMenuManager::ActivateMenuObjects() {
    SetActiveIfSet(pauseMenu, true);
    SetActiveIfSet(main, true);
    if (Button* resume = resumeButton.get())
        if (EventSystem* events = EventSystem::current(world())) events->SetSelectedGameObject(&resume->gameObject());
}

void PauseMenuManager::DeactivateMenuObjects() {
    SetActiveIfSet(pauseMenu, false);
    SetActiveIfSet(main, false);
    // Pause never switches this page on, so closing it here makes the next pause open on the main
    // page alone.
    SetActiveIfSet(settings, false);
}

void PauseMenuManager::SetCursorFree(bool free) {
    if (!screen_) return;
    screen_->SetCursorLockState(free ? CursorLockMode::None : CursorLockMode::Locked);
    screen_->SetCursorVisible(free);
}

void PauseMenuManager::Reflect(TypeBuilder<PauseMenuManager>& b) {
    using P = PauseMenuManager;
    b.field("pauseMenu", &P::pauseMenu)
        .field("main", &P::main)
        .field("settings", &P::settings)
        .field("resumeButton", &P::resumeButton)
        .state("gameIsPaused", &P::gameIsPaused)
        .state("firstPersonController", &P::firstPersonController)
        .state("gameManager", &P::gameManager)
        .method("Pause", &P::Pause)
        .method("Resume", &P::Resume)
        .method("Exit", &P::Exit);
}

}  // namespace unseen
