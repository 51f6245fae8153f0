#pragma once
// The player's body: walking, sprinting, jumping, gravity, the ground check, looking around (yaw on
// the body, pitch on the camera pivot), the animator's movement value, footsteps and the control
// modes other systems put the player in.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

class Animator;
class AudioClip;
class AudioSource;
class CharacterController;
class DialogueManager;
class EnemyHandler;
class EventTrigger;
class GameManager;
class PhysicsWorld;
class PauseMenuManager;
class PlatformManager;
class PlayerInput;
class PlayerInputs;
class Screen;

class FirstPersonController : public Component {
public:
    // Player
    float MoveSpeed = 4.0f;        // walking speed, m/s
    float SprintSpeed = 6.0f;      // sprinting speed, m/s
    float RotationSpeed = 1.0f;    // written by the settings; the steps here read the per-axis speeds
    float RotationSpeed_Y = 1.0f;  // pitch, degrees per unit of look.y (per frame for a mouse, per second for a stick)
    float RotationSpeed_X = 1.0f;  // yaw, degrees per unit of look.x, same units
    float SpeedChangeRate = 10.0f; // how fast the speed approaches its target, per second
    float JumpHeight = 1.2f;       // m
    float Gravity = -15.0f;        // vertical acceleration, m/s² (negative is down)
    float JumpTimeout = 0.1f;      // after landing, before the next jump is allowed, s
    // Player Grounded
    bool Grounded = true;          // result of the last ground check
    float GroundedOffset = -0.14f; // the check sphere's centre lies this far below the body's origin, m
    float GroundedRadius = 0.5f;   // radius of the check sphere, m
    LayerMask GroundLayers;        // layers that count as ground
    // Camera
    Handle<GameObject> CameraTarget;  // the camera pivot; its local rotation receives the pitch
    float TopClamp = 90.0f;           // upper bound of the pitch, degrees
    float BottomClamp = -90.0f;       // lower bound of the pitch, degrees

    bool disableMovement = false;  // runtime: no movement, gravity or camera turning
    bool enableMotion = true;      // runtime: false while reduced motion is on

    Handle<GameObject> _touchControls;  // the on-screen touch controls, hidden and shown on phones
    // Step Sounds
    std::shared_ptr<AudioClip> stepA;
    std::shared_ptr<AudioClip> stepB;

    static constexpr float _threshold = 0.01f;  // smallest squared look input that turns the camera

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void InvertCameraMovement(bool invertX, bool invertY);
    void PlayStepSound();

    // Control modes.
    void DisableMovement();
    void EnableMovement();
    void PauseActions();
    void ResumeActions();
    // An interactable going away makes the player forget it.
    void DisabledInteractable();
    // The interactable the player stands at, or null (a destroyed one counts as absent).
    EventTrigger* interactableNearPlayer() const { return _interactableNearPlayer.get(); }

    static float ClampAngle(float lfAngle, float lfMin, float lfMax);
    // The three-decimal rounding of the speed, halves to the even neighbour.
    static float RoundSpeed(float speed);

    static void Reflect(TypeBuilder<FirstPersonController>& b);

    // Working state, public for inspection and tests.
    float cameraPitch() const { return _cameraTargetPitch; }
    float speed() const { return _speed; }
    float verticalVelocity() const { return _verticalVelocity; }
    float animatorSpeedValue() const { return _animatorSpeedValue; }
    int nextStepIndex() const { return nextStep; }

private:
    bool IsCurrentDeviceMouse() const;
    void GroundedCheck();
    void JumpAndGravity();
    void Move();
    void SetAnimationMovement();
    void CameraRotation();
    void SetTouchControlsShown(bool shown);
    void SwitchActionMap(const char* map);
    // After the ground check: what the interact and pause presses do; each press is used up.
    void InteractionStep();
    void PauseInputStep();
    bool PointerPressAtChoices() const;

    float _cameraTargetPitch = 0;      // degrees
    float _speed = 0;                  // horizontal, m/s
    float _rotationVelocity = 0;       // yaw of the last camera step, degrees
    float _verticalVelocity = 0;       // m/s, up positive
    float _terminalVelocity = 53.0f;   // no gravity is added at or above this upward speed, m/s
    float _jumpTimeoutDelta = 0;       // s
    float _animatorSpeedValue = 0;     // 0 standing to 1 sprinting
    float _animationTargetSpeed = 0;   // 0, 0.5 or 1
    float _camRotationMult = 1.0f;     // factor on stick look input, from the platform manager
    bool _isMobile = false;
    Handle<PlayerInput> _playerInput;
    Handle<CharacterController> _controller;
    Handle<PlayerInputs> _input;
    Handle<Animator> _playerAnimator;
    Handle<AudioSource> _audioSource;
    Handle<PlatformManager> platformManager;
    // The interactable whose volume the player entered last (a weak reference: a destroyed
    // trigger counts as absent).
    Handle<EventTrigger> _interactableNearPlayer;
    // The scene's managers the interaction, pause-input and contact steps reach (found when created;
    // each may be absent, and the step that needs one then does nothing).
    Handle<GameManager> gameManager;
    Handle<EnemyHandler> enemyHandler;
    Handle<PauseMenuManager> pauseMenuManager;
    Handle<DialogueManager> _dialogueManager;
    int nextStep = 1;

    PhysicsWorld* physics_ = nullptr;
    Screen* screen_ = nullptr;
};

}  // namespace unseen
