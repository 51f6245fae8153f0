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
    float MoveSpeed = 4.0f;
    float SprintSpeed = 6.0f;
    float RotationSpeed = 1.0f;  // written by the settings; the steps here read the per-axis speeds
    float RotationSpeed_Y = 1.0f;
    float RotationSpeed_X = 1.0f;
    float SpeedChangeRate = 10.0f;
    float JumpHeight = 1.2f;
    float Gravity = -15.0f;
    float JumpTimeout = 0.1f;
    // Player Grounded
    bool Grounded = true;
    float GroundedOffset = -0.14f;
    float GroundedRadius = 0.5f;
    LayerMask GroundLayers;
    // Camera
    GameObject* CameraTarget = nullptr;
    float TopClamp = 90.0f;
    float BottomClamp = -90.0f;

    bool disableMovement = false;  // runtime
    bool enableMotion = true;      // runtime: false while reduced motion is on

    GameObject* _touchControls = nullptr;
    // Step Sounds
    std::shared_ptr<AudioClip> stepA;
    std::shared_ptr<AudioClip> stepB;

    static constexpr float _threshold = 0.01f;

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

    float _cameraTargetPitch = 0;
    float _speed = 0;
    float _rotationVelocity = 0;
    float _verticalVelocity = 0;
    float _terminalVelocity = 53.0f;
    float _jumpTimeoutDelta = 0;
    float _animatorSpeedValue = 0;
    float _animationTargetSpeed = 0;
    float _camRotationMult = 1.0f;
    bool _isMobile = false;
    PlayerInput* _playerInput = nullptr;
    CharacterController* _controller = nullptr;
    PlayerInputs* _input = nullptr;
    Animator* _playerAnimator = nullptr;
    AudioSource* _audioSource = nullptr;
    PlatformManager* platformManager = nullptr;
    // The interactable whose volume the player entered last (a weak reference: a destroyed
    // trigger counts as absent).
    Handle<EventTrigger> _interactableNearPlayer;
    // The scene's managers the interaction, pause-input and contact steps reach (found when created;
    // each may be absent, and the step that needs one then does nothing).
    Handle<GameManager> gameManager;
    Handle<EnemyHandler> enemyHandler;
    Handle<PauseMenuManager> pauseMenuManager;
    Handle<DialogueManager> _dialogueManager;
    bool _warnedNoPauseMenu = false;
    int nextStep = 1;

    PhysicsWorld* physics_ = nullptr;
    Screen* screen_ = nullptr;
};

}  // namespace unseen
