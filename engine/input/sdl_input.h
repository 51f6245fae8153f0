#pragma once
// SDL2 devices: keyboard, mouse, game controllers (through SDL's GameController API) and touch.
// Every SDL_Event the window polls reaches OnEvent through the SdlEventHub.
#include <SDL2/SDL.h>

#include <vector>

#include "engine/core/math.h"

namespace unseen {

class InputSystem;
class InputDevice;
class SdlEventHub;
class Screen;

class SdlInput {
public:
    // With `openControllers`, SDL's game-controller subsystem is started and pads are opened as
    // they are announced; without it (tests) pads are taken from their events alone.
    SdlInput(InputSystem& system, SdlEventHub* hub, const Screen* screen, bool openControllers);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void OnEvent(const SDL_Event& e);

    // Sticks report little noise at rest; below this length they read zero.
    static constexpr float kStickDeadZone = 0.125f;
    static constexpr float kStickSaturation = 0.925f;
    static Vec2 ApplyDeadZone(Vec2 raw);

private:
    struct Pad {
        InputDevice* device;
        SDL_GameController* controller;
        SDL_JoystickID id;
        Vec2 left, right;  // raw stick values, y up
    };
    Pad* padFor(SDL_JoystickID id);
    void addController(int joystickIndex);
    void removeController(SDL_JoystickID id);
    float screenHeight() const;

    InputSystem& system_;
    SdlEventHub* hub_;
    const Screen* screen_;
    int listener_ = 0;
    bool controllersStarted_ = false;
    std::vector<Pad> pads_;
};

// The key name binding paths use for an SDL scancode; null when the key has no name here.
const char* KeyNameForScancode(SDL_Scancode code);

}  // namespace unseen
