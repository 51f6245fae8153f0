#pragma once
// The flow of a level scene around the player: the two intro timelines and their skip, the
// game-over and game-clear sequences, scene loads (at once, after a delay, or behind the transition
// animation), reloads and quitting. It also puts the time scale back to 1 when a scene starts, so a
// scene loaded from the pause menu runs at normal speed. One per level scene.
//
// The preference "FirstTimeIntro" (an integer, read with the default 0) becomes 1 the first time an
// intro timeline stops on this device; from then on SkipIntro runs the intro out at ten thousand
// times normal speed. Scene indices are build indices of content/scenes/index.json.
//
// Invoked by name from scene data (scene events, timeline signals, dialogue action nodes):
// BeginGameClear, LoadSceneInstant(int), LoadSceneDelayed(int), LoadSceneWithTransition(int),
// ReloadSceneWithTransition, ReloadSceneInstant, ExitGame; also BeginGameOver and SkipIntro, which
// the player's contact and pause-input steps call.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

namespace unseen {

class Animator;
class DialogueManager;
class Preferences;
class TimelinePlayer;

class GameManager : public Component {
public:
    static constexpr const char* kFirstTimeIntroKey = "FirstTimeIntro";
    static constexpr double kLoadWaitSeconds = 1.0;  // real time before a delayed or transition load
    static constexpr double kSkipSpeed = 10000;      // root speed of a skipped intro

    Handle<Animator> transitionLayer;       // screen transition with the bool "IsTransitioning"; may be absent
    Handle<GameObject> gameOverTimeline;    // activated to play the game-over sequence
    Handle<GameObject> gameClearTimeline;   // activated to play the game-clear sequence
    // Game Intro elements
    Handle<TimelinePlayer> gameIntro1;
    Handle<TimelinePlayer> gameIntro2;      // set together with gameIntro1 (the first skip drives both)
    Handle<GameObject> autoDialogue;        // the intro's self-starting dialogue; removed by a skip during a dialogue
    Handle<GameObject> timelineIntroEndTrigger;  // activated by a skip during a dialogue
    // Runtime: true until the intro has ended or been skipped (the pause input then skips instead of
    // pausing). A scene without intro players has no intro: false from its start.
    bool isIntroPlaying = true;

    static void Reflect(TypeBuilder<GameManager>& b);

    void Awake() override;
    void Start() override;

    void BeginGameOver();
    void BeginGameClear();
    void SkipIntro();
    void LoadSceneInstant(int sceneIndex);
    void LoadSceneDelayed(int sceneIndex);
    void LoadSceneWithTransition(int sceneIndex);
    void ReloadSceneWithTransition();
    void ReloadSceneInstant();
    void ExitGame();

private:
    void OnIntroStopped(TimelinePlayer& player);
    Routine LoadSceneTransition(int sceneIndex);
    Routine LoadSceneDelayedRoutine(int sceneIndex);
    // The skip conditions of one intro player, in the order they are tested.
    bool CanSkip(TimelinePlayer* intro) const;
    static void RunOut(TimelinePlayer* intro);
    // Ends a running conversation through DialogueManager (panels hidden, movement given back).
    void EndDialogueThroughManager();
    // Ends a running conversation in the runtime only: its panels stay until the load.
    static void EndDialogueRuntime();
    // False, with one error naming the operation and the index, when no scene has that build index.
    bool CheckSceneIndex(const char* operation, int sceneIndex) const;
    int FirstTimeIntro() const;

    Handle<DialogueManager> dialogueManager;  // the scene's first, found when created; may be absent
    Preferences* prefs_ = nullptr;
    Subscription _intro1Stopped;
    Subscription _intro2Stopped;
};

}  // namespace unseen
