/*
 * Drives the player's body from the values in PlayerInputs: walking, gravity, jumps, camera, step
 * sounds, interaction and the pause press. Update moves and animates, refreshes Grounded, then
 * consumes the interact and pause presses; LateUpdate turns the view. disableMovement is shared by
 * pausing, enemy contact and callers by name: it stops moving and looking but leaves interaction
 * and pause running. Trigger contacts decide which EventTrigger an interact press begins. The
 * scene's managers are looked up once in Awake, and each may be absent.
 */
#include "game/player/FirstPersonController.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/input/input_action.h"
#include "engine/input/input_system.h"
#include "engine/input/player_input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/screen.h"
#include "game/enemy/EnemyAI.h"
#include "game/enemy/EnemyHandler.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenuManager.h"
#include "game/flow/PlatformManager.h"
#include "game/player/PlayerInputs.h"
#include "game/story/DialogueManager.h"
#include "game/story/EventTrigger.h"

namespace unseen {

void FirstPersonController::Awake() {
    platformManager = world().FindFirstObjectOfType<PlatformManager>();
    gameManager = Handle<GameManager>(world().FindFirstObjectOfType<GameManager>());
    enemyHandler = Handle<EnemyHandler>(world().FindFirstObjectOfType<EnemyHandler>());
    pauseMenuManager = Handle<PauseMenuManager>(world().FindFirstObjectOfType<PauseMenuManager>());
    _dialogueManager = Handle<DialogueManager>(world().FindFirstObjectOfType<DialogueManager>());
    _controller = GetComponent<CharacterController>();
    _input = GetComponent<PlayerInputs>();
    _playerInput = GetComponent<PlayerInput>();
    _playerAnimator = GetComponent<Animator>();
    _audioSource = GetComponent<AudioSource>();
    _isMobile = IsMobilePlatform(world().services());
    physics_ = world().services().Get<PhysicsWorld>();
    screen_ = world().services().Get<Screen>();

    // Names only the first missing part, in this order. PlayerInput, the audio source, physics and
    // the screen are not required, because the code that uses them checks for them.
    const char* missing = !_controller ? "a CharacterController"
                          : !_input ? "PlayerInputs"
                          : !_playerAnimator ? "an Animator"
                          : !CameraTarget ? "its CameraTarget"
                                          : nullptr;
    if (missing) {
        // The player cannot move without these; stop here rather than fail every frame.
        Log::Error("FirstPersonController on '" + gameObject().path() + "' needs " + missing + "; it stays still");
        setEnabled(false);
    }
}

void FirstPersonController::Start() {
    // Starts with the full timeout, so a jump is accepted only after that much time on the ground.
    _jumpTimeoutDelta = JumpTimeout;
    if (screen_) {
        screen_->SetCursorLockState(CursorLockMode::Locked);
        screen_->SetCursorVisible(false);
    }
    // Read in Start because PlatformManager chooses the value in Awake; without one,
    // _camRotationMult keeps its initial value.
    if (platformManager) _camRotationMult = platformManager->currentCamMult;
}

void FirstPersonController::Update() {
    // The required parts; one removed while the game runs reads as absent and the body stands still.
    if (!_controller || !_input || !_playerAnimator) return;
    if (disableMovement) {
        // The animator is still updated towards 0, so a walk eases out instead of sticking.
        // Neither gravity nor Move runs here, so _verticalVelocity keeps its value until movement
        // returns.
        _animationTargetSpeed = 0;
        SetAnimationMovement();
    } else {
        JumpAndGravity();
        Move();
    }
    // Comes after Move, so JumpAndGravity works with the ground state found at the end of the
    // previous frame.
    GroundedCheck();
    InteractionStep();
    PauseInputStep();
}

void FirstPersonController::InteractionStep() {
    // One press does one thing: it begins the nearby interactable when no dialogue runs, or else
    // advances the dialogue. A running dialogue keeps an interactable from beginning even when one
    // is near.
    if (_input->interact) {
        const bool dialogueRunning = DialogueRuntime::Instance().isActive();
        EventTrigger* interactable = _interactableNearPlayer.get();
        if (interactable && !dialogueRunning) {
            interactable->BeginInteraction();
        } else if (dialogueRunning && !PointerPressAtChoices()) {
            if (DialogueManager* dialogue = _dialogueManager.get()) dialogue->NextByInput();
        }
    }
    _input->interact = false;  // a press that finds nothing to do is not kept for later
}

// The choices are buttons under the pointer: a click or tap there is theirs (it lands on the choice
// it was over when released), so its interact press does not take the first choice first.
bool FirstPersonController::PointerPressAtChoices() const {
    // The pointer's position is not tested: while a player node is current, a press whose last
    // control belongs to the mouse or touchscreen counts. Keys and gamepads give false and go on
    // to NextByInput, and so does a press when a needed part is absent.
    const DialogueNodeData* node = DialogueRuntime::Instance().currentNode();
    if (!node || !node->isPlayerNode || !_playerInput) return false;
    const InputAction* interact = _playerInput->FindAction("Gameplay/Interact");
    InputSystem* input = world().services().Get<InputSystem>();
    if (!interact || !input) return false;
    const InputControl* c = interact->lastControl();
    return input->devices().mouse().Owns(c) || input->devices().touchscreen().Owns(c);
}

void FirstPersonController::PauseInputStep() {
    if (!_input->pause) return;
    // Cleared before the branches, so a press that is ignored below is not acted on in a later
    // frame.
    _input->pause = false;
    // Enter is both a pause key and the menus' submit: the press that just took a dialogue choice
    // does not also pause.
    if (DialogueManager* dialogue = _dialogueManager.get(); dialogue && dialogue->choiceTakenThisFrame()) return;
    GameManager* flow = gameManager.get();
    PauseMenuManager* menu = pauseMenuManager.get();
    // A paused game resumes first: the game also pauses itself (focus lost during the intro, say),
    // and the press that resumes must not go to the intro's skip instead.
    if (menu && menu->gameIsPaused) {
        menu->Resume();
    } else if (flow && flow->isIntroPlaying) {
        flow->SkipIntro();
    } else if (menu) {
        menu->Pause();
    }
    // A scene without a pause menu (the playground) leaves the press to whatever else listens for it.
}

// ---- contacts ----

namespace {
constexpr const char* kEnemyTag = "Enemy";
}

void FirstPersonController::OnTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    // The last interactable entered wins: entering a second volume replaces the one remembered
    // from the first.
    if (object.CompareTag(EventTrigger::kInteractableTag))
        _interactableNearPlayer = Handle<EventTrigger>(object.GetComponent<EventTrigger>());
    if (object.CompareTag(kEnemyTag)) {
        // The body is stopped before the optional parts are asked for, so it stands still even in
        // a scene without an enemy handler or game manager.
        DisableMovement();
        if (EnemyHandler* handler = enemyHandler.get())
            if (EnemyAI* enemy = handler->enemy.get()) enemy->StopChase();
        if (GameManager* flow = gameManager.get()) flow->BeginGameOver();
    }
}

void FirstPersonController::OnTriggerExit(Collider& other) {
    // Leaving any interactable's volume forgets the one remembered, even while inside another.
    if (other.gameObject().CompareTag(EventTrigger::kInteractableTag)) _interactableNearPlayer.reset();
}

void FirstPersonController::LateUpdate() {
    // Runs after this frame's Move, so a turn made here changes the walking direction from the
    // next frame on.
    if (!disableMovement && _input) CameraRotation();
}

bool FirstPersonController::IsCurrentDeviceMouse() const {
    // The name must match the control scheme in the input asset exactly. Without a PlayerInput the
    // look counts as a stick and is scaled by frame time.
    return _playerInput && _playerInput->currentControlScheme() == "KeyboardAndMouse";
}

void FirstPersonController::GroundedCheck() {
    Vec3 p = transform().position();
    // The offset is subtracted, so a negative one raises the sphere: at height 1 with an offset of
    // -0.1 its centre is at 1.1. Without a physics world the body never counts as grounded.
    Vec3 spherePosition{p.x, p.y - GroundedOffset, p.z};
    Grounded = physics_ && physics_->CheckSphere(spherePosition, GroundedRadius, GroundLayers);
}

void FirstPersonController::JumpAndGravity() {
    float dt = world().time().deltaTime;
    if (Grounded) {
        // Keeps a slight downward speed on the ground in place of the speed built up by falling.
        // Only negative values are reset, so a fresh jump keeps its upward speed while the sphere
        // still touches the ground.
        if (_verticalVelocity < 0.0f) _verticalVelocity = -2.0f;
        // The launch speed that just reaches JumpHeight, from v = sqrt(2gh): a height of 1.2 with
        // a Gravity of -15 gives sqrt(36) = 6 units per second. Gravity has to be negative, or the
        // root has no real value for a positive height.
        if (_input->jump && _jumpTimeoutDelta <= 0.0f) _verticalVelocity = std::sqrt(JumpHeight * -2.0f * Gravity);
        if (_jumpTimeoutDelta >= 0.0f) _jumpTimeoutDelta -= dt;
    } else {
        // Reloaded on every airborne frame, so the countdown begins at landing. With a JumpTimeout
        // of 0.1 and frames of 0.02 s, about five grounded frames pass before a jump is accepted.
        _jumpTimeoutDelta = JumpTimeout;
        _input->jump = false;  // a press made in the air is dropped
    }
    // Signed comparison: a fall is never capped.
    if (_verticalVelocity < _terminalVelocity) _verticalVelocity += Gravity * dt;
}

// Rounds to three decimals: 3.14159 becomes 3142, then 3.142. By default nearbyint sends exact
// halves to the even neighbour, so a scaled 2.5 becomes 2.
float FirstPersonController::RoundSpeed(float speed) { return std::nearbyint(speed * 1000.0f) / 1000.0f; }

void FirstPersonController::Move() {
    float dt = world().time().deltaTime;
    float targetSpeed = _input->sprint ? SprintSpeed : MoveSpeed;
    _animationTargetSpeed = _input->sprint ? 1.0f : 0.5f;
    // The limit applies to the squared length, so input shorter than 0.00001 counts as none. This
    // overrides sprint: holding it without a direction still gives a target of 0.
    if (_input->move.sqrMagnitude() < 1e-10f) {
        targetSpeed = 0.0f;
        _animationTargetSpeed = 0.0f;
    }
    // Easing starts from the controller's reported velocity, not from the last _speed. The
    // vertical part is dropped so that falling does not count as walking speed.
    Vec3 velocity = _controller->velocity();
    float currentHorizontalSpeed = Vec3{velocity.x, 0.0f, velocity.z}.magnitude();
    const float speedOffset = 0.1f;
    float inputMagnitude = _input->analogMovement ? _input->move.magnitude() : 1.0f;
    // More than 0.1 away from the target the speed eases towards it; within that band it snaps, as
    // easing alone would only creep closer. From 0 to 4 with a rate of 10 and a 0.02 s frame, t is
    // 0.2 and the first speed is 0.8. The clamp on t keeps a long frame from overshooting.
    if (currentHorizontalSpeed < targetSpeed - speedOffset || currentHorizontalSpeed > targetSpeed + speedOffset) {
        float t = Clamp01(dt * SpeedChangeRate);
        _speed = RoundSpeed(currentHorizontalSpeed + (targetSpeed * inputMagnitude - currentHorizontalSpeed) * t);
    } else {
        _speed = targetSpeed;
    }
    Vec3 inputDirection{};
    if (_input->move.sqrMagnitude() >= 1e-10f)
        inputDirection = transform().right() * _input->move.x + transform().forward() * _input->move.y;
    SetAnimationMovement();
    // Normalizing keeps diagonal input from being faster than straight input; a partly pushed
    // stick acts through _speed instead. Both speeds are per second, so each is scaled by dt, and
    // walking and falling go into a single controller move.
    Vec3 step = inputDirection.normalized() * (_speed * dt) + Vec3{0.0f, _verticalVelocity * dt, 0.0f};
    _controller->Move(step);
}

void FirstPersonController::SetAnimationMovement() {
    float dt = world().time().deltaTime;
    _playerAnimator->SetBool("ReduceMotion", !enableMotion);
    // Moves the shown speed by a fraction of 5 * dt towards its target: in 0.02 s frames, from 0
    // to 1, it reads 0.1 and then 0.19. The line below ends the approach to 0, which easing would
    // never quite reach.
    _animatorSpeedValue += (_animationTargetSpeed - _animatorSpeedValue) * Clamp01(dt * 5.0f);
    if (std::fabs(_animatorSpeedValue) < 0.01f) _animatorSpeedValue = 0.0f;
    _playerAnimator->SetFloat("Speed", _animatorSpeedValue);
}

void FirstPersonController::CameraRotation() {
    Vec2 look = _input->look;
    // _threshold is compared with the squared length of the look input. Below it the view stays
    // where it is.
    if (look.sqrMagnitude() < _threshold) return;
    // A mouse delta is already per frame; a stick deflection becomes a rate per second.
    float factor = IsCurrentDeviceMouse() ? 1.0f : world().time().deltaTime * _camRotationMult;
    // Pitch is added up in a field so that it can be clamped, then set on CameraTarget alone. Yaw
    // is a relative turn of the whole body, which makes Move's forward and right follow the view.
    _cameraTargetPitch += look.y * RotationSpeed_Y * factor;
    _rotationVelocity = look.x * RotationSpeed_X * factor;
    _cameraTargetPitch = ClampAngle(_cameraTargetPitch, BottomClamp, TopClamp);
    if (GameObject* pivot = CameraTarget.get()) pivot->transform().setLocalRotation(Quat::Euler(_cameraTargetPitch, 0.0f, 0.0f));
    transform().Rotate(Vec3::up(), _rotationVelocity);
}

float FirstPersonController::ClampAngle(float lfAngle, float lfMin, float lfMax) {
    // Takes off or adds one full turn at most before clamping. With limits of -90 and 90, 370
    // becomes 10 and stays, while 350 is not wrapped and ends at 90.
    if (lfAngle < -360.0f) lfAngle += 360.0f;
    if (lfAngle > 360.0f) lfAngle -= 360.0f;
    return Clamp(lfAngle, lfMin, lfMax);
}

void FirstPersonController::InvertCameraMovement(bool invertX, bool invertY) {
    // Builds, for example, invertVector2(invertX=false,invertY=true). Both flags are written out
    // even when false, so switching inversion off replaces the earlier override with a neutral
    // one.
    std::string processors = std::string(invertX ? "invertVector2(invertX=true" : "invertVector2(invertX=false") +
                             (invertY ? ",invertY=true)" : ",invertY=false)");
    if (!_playerInput || !_playerInput->actionAsset()) return;
    InputAction* look = _playerInput->actionAsset()->FindAction("Look");
    if (!look) return;
    // The pointer delta and the gamepad stick; the DualShock binding keeps its own processors.
    look->ApplyBindingOverride(0, processors);
    look->ApplyBindingOverride(1, processors);
}

void FirstPersonController::PlayStepSound() {
    // Stays silent in the air and without move input, so a walk animation that is still easing out
    // makes no steps.
    if (!_audioSource || !_input || !Grounded || _input->move == Vec2{}) return;
    // nextStep alternates the clips: 1 plays stepA and sets 2, and 2 plays stepB and sets 1.
    // Without a stepA, stepB plays each time.
    if (stepA && nextStep == 1) {
        _audioSource->PlayOneShot(stepA);
        nextStep = 2;
    } else if (stepB) {
        _audioSource->PlayOneShot(stepB);
        nextStep = 1;
    }
}

// ---- control modes ----

void FirstPersonController::SetTouchControlsShown(bool shown) {
    if (_touchControls) _touchControls->SetActive(shown);
    else Log::Warning("FirstPersonController on '" + gameObject().path() + "' has no touch controls to show or hide");
}

void FirstPersonController::SwitchActionMap(const char* map) {
    if (_playerInput) _playerInput->SwitchCurrentActionMap(map);
}

// Holds the body without touching the action map, unlike PauseActions, so on desktop the interact
// and pause actions are not switched away.
void FirstPersonController::DisableMovement() {
    disableMovement = true;
    if (_isMobile) SetTouchControlsShown(false);
}

void FirstPersonController::EnableMovement() {
    // disableMovement is a plain flag, not a count: one call here or to ResumeActions undoes any
    // number of earlier disables.
    disableMovement = false;
    if (_isMobile) SetTouchControlsShown(true);
}

void FirstPersonController::PauseActions() {
    // A phone hides its touch controls and keeps its action map; other platforms change to
    // UI_Navigation, and ResumeActions has to follow to bring Gameplay back.
    disableMovement = true;
    if (_isMobile) SetTouchControlsShown(false);
    else SwitchActionMap("UI_Navigation");
}

void FirstPersonController::ResumeActions() {
    disableMovement = false;
    if (_isMobile) SetTouchControlsShown(true);
    else SwitchActionMap("Gameplay");
}

// Forgets the interactable without waiting for OnTriggerExit, so the next interact press has
// nothing to begin until a trigger is entered again.
void FirstPersonController::DisabledInteractable() { _interactableNearPlayer.reset(); }

void FirstPersonController::Reflect(TypeBuilder<FirstPersonController>& b) {
    using C = FirstPersonController;
    // The strings are the names by which data reaches these members, so renaming a C++ member need
    // not change them. InvertCameraMovement is not listed as a method, so it has to be called from
    // code.
    b.field("MoveSpeed", &C::MoveSpeed)
        .field("SprintSpeed", &C::SprintSpeed)
        .field("RotationSpeed", &C::RotationSpeed)
        .field("RotationSpeed_Y", &C::RotationSpeed_Y)
        .field("RotationSpeed_X", &C::RotationSpeed_X)
        .field("SpeedChangeRate", &C::SpeedChangeRate)
        .field("JumpHeight", &C::JumpHeight)
        .field("Gravity", &C::Gravity)
        .field("JumpTimeout", &C::JumpTimeout)
        .field("Grounded", &C::Grounded)
        .field("GroundedOffset", &C::GroundedOffset)
        .field("GroundedRadius", &C::GroundedRadius)
        .field("GroundLayers", &C::GroundLayers)
        .field("CameraTarget", &C::CameraTarget)
        .field("TopClamp", &C::TopClamp)
        .field("BottomClamp", &C::BottomClamp)
        .state("disableMovement", &C::disableMovement)
        .state("_cameraTargetPitch", &C::_cameraTargetPitch)
        .state("_speed", &C::_speed)
        .state("_rotationVelocity", &C::_rotationVelocity)
        .state("_verticalVelocity", &C::_verticalVelocity)
        .state("_terminalVelocity", &C::_terminalVelocity)
        .state("enableMotion", &C::enableMotion)
        .state("_jumpTimeoutDelta", &C::_jumpTimeoutDelta)
        .state("_animatorSpeedValue", &C::_animatorSpeedValue)
        .state("_animationTargetSpeed", &C::_animationTargetSpeed)
        .state("_camRotationMult", &C::_camRotationMult)
        .state("_isMobile", &C::_isMobile)
        .state("_playerInput", &C::_playerInput)
        .state("_controller", &C::_controller)
        .state("_input", &C::_input)
        .state("_interactableNearPlayer", &C::_interactableNearPlayer)
        .state("gameManager", &C::gameManager)
        .state("enemyHandler", &C::enemyHandler)
        .state("pauseMenuManager", &C::pauseMenuManager)
        .state("_playerAnimator", &C::_playerAnimator)
        .state("_audioSource", &C::_audioSource)
        .state("_dialogueManager", &C::_dialogueManager)
        .state("platformManager", &C::platformManager)
        .field("_touchControls", &C::_touchControls)
        .field("stepA", &C::stepA)
        .field("stepB", &C::stepB)
        .state("nextStep", &C::nextStep)
        .method("PlayStepSound", &C::PlayStepSound)
        .method("DisableMovement", &C::DisableMovement)
        .method("EnableMovement", &C::EnableMovement)
        .method("PauseActions", &C::PauseActions)
        .method("ResumeActions", &C::ResumeActions)
        .method("DisabledInteractable", &C::DisabledInteractable);
}

}  // namespace unseen
