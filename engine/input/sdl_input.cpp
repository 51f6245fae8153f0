/*
 * Feeds SDL events into the shared InputDevices, translating SDL's key codes, buttons, axes and
 * coordinates into the devices' names and bottom-left, y-up convention. Events come in through a
 * listener on the event hub, and OnEvent handles them one at a time. Gamepads are tracked in
 * pads_, which ties SDL's instance id to the device and to the opened controller, if there is one.
 * Pads are added on SDL's announcement or on their first axis or button event, and removed when
 * SDL reports them gone.
 */
#include "engine/input/sdl_input.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/screen.h"
#include "engine/platform/sdl_event_hub.h"

namespace unseen {

// Scancodes stand for physical key positions, so "a" is the key where a US layout has A, whatever
// the user's layout prints on it. Null means the key has no name here, and OnEvent then ignores
// it.
const char* KeyNameForScancode(SDL_Scancode code) {
    static const char* kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                     "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    // SDL numbers the digit row 1 to 9 and then 0, so "0" comes last: SDL_SCANCODE_0 -
    // SDL_SCANCODE_1 is 9.
    static const char* kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    static const char* kFunction[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
    // These three range tests rely on SDL numbering the letters, the digit row and F1 to F12
    // without gaps; the tables must keep the same order.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return kLetters[code - SDL_SCANCODE_A];
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) return kDigits[code - SDL_SCANCODE_1];
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return kFunction[code - SDL_SCANCODE_F1];
    switch (code) {
        case SDL_SCANCODE_SPACE: return "space";
        case SDL_SCANCODE_RETURN: return "enter";
        case SDL_SCANCODE_KP_ENTER: return "numpadEnter";
        case SDL_SCANCODE_ESCAPE: return "escape";
        case SDL_SCANCODE_TAB: return "tab";
        case SDL_SCANCODE_BACKSPACE: return "backspace";
        case SDL_SCANCODE_UP: return "upArrow";
        case SDL_SCANCODE_DOWN: return "downArrow";
        case SDL_SCANCODE_LEFT: return "leftArrow";
        case SDL_SCANCODE_RIGHT: return "rightArrow";
        case SDL_SCANCODE_LSHIFT: return "leftShift";
        case SDL_SCANCODE_RSHIFT: return "rightShift";
        case SDL_SCANCODE_LCTRL: return "leftCtrl";
        case SDL_SCANCODE_RCTRL: return "rightCtrl";
        case SDL_SCANCODE_LALT: return "leftAlt";
        case SDL_SCANCODE_RALT: return "rightAlt";
        case SDL_SCANCODE_CAPSLOCK: return "capsLock";
        case SDL_SCANCODE_GRAVE: return "backquote";
        case SDL_SCANCODE_MINUS: return "minus";
        case SDL_SCANCODE_EQUALS: return "equals";
        case SDL_SCANCODE_LEFTBRACKET: return "leftBracket";
        case SDL_SCANCODE_RIGHTBRACKET: return "rightBracket";
        case SDL_SCANCODE_SEMICOLON: return "semicolon";
        case SDL_SCANCODE_APOSTROPHE: return "quote";
        case SDL_SCANCODE_COMMA: return "comma";
        case SDL_SCANCODE_PERIOD: return "period";
        case SDL_SCANCODE_SLASH: return "slash";
        case SDL_SCANCODE_BACKSLASH: return "backslash";
        case SDL_SCANCODE_DELETE: return "delete";
        case SDL_SCANCODE_INSERT: return "insert";
        case SDL_SCANCODE_HOME: return "home";
        case SDL_SCANCODE_END: return "end";
        case SDL_SCANCODE_PAGEUP: return "pageUp";
        case SDL_SCANCODE_PAGEDOWN: return "pageDown";
        default: return nullptr;
    }
}

namespace {
// Names go by position on the pad, not by label: SDL's A is the bottom button on any pad. D-pad
// buttons give null on purpose of OnEvent, which handles them after this lookup fails.
const char* PadButtonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "buttonSouth";
        case SDL_CONTROLLER_BUTTON_B: return "buttonEast";
        case SDL_CONTROLLER_BUTTON_X: return "buttonWest";
        case SDL_CONTROLLER_BUTTON_Y: return "buttonNorth";
        case SDL_CONTROLLER_BUTTON_START: return "start";
        case SDL_CONTROLLER_BUTTON_BACK: return "select";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "leftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "rightShoulder";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "leftStickPress";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "rightStickPress";
        default: return nullptr;
    }
}

// The raw range is lopsided: -32768 / 32767 lies slightly below -1, so the result is clamped.
float AxisValue(Sint16 raw) { return Clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

// Accepts null and answers false, which padFor relies on when SDL has no controller for the id.
bool IsPlayStation(SDL_GameController* controller) {
    if (!controller) return false;
    SDL_GameControllerType t = SDL_GameControllerGetType(controller);
    return t == SDL_CONTROLLER_TYPE_PS3 || t == SDL_CONTROLLER_TYPE_PS4 || t == SDL_CONTROLLER_TYPE_PS5;
}
}  // namespace

// Works on the length of the stick vector, not on each axis, so the direction is kept. The range
// between dead zone and saturation is stretched to 0..1, so output grows from zero at the edge of
// the dead zone instead of jumping. If the limits were 0.2 and 0.9, a length of 0.55 would come
// out as 0.5.
Vec2 SdlInput::ApplyDeadZone(Vec2 raw) {
    float m = raw.magnitude();
    if (m < kStickDeadZone) return {};
    float scaled = std::min(1.0f, (m - kStickDeadZone) / (kStickSaturation - kStickDeadZone));
    return raw * (scaled / m);
}

SdlInput::SdlInput(InputSystem& system, SdlEventHub* hub, const Screen* screen, bool openControllers)
    : system_(system), hub_(hub), screen_(screen) {
    if (openControllers) {
        // Remembered so that the destructor quits the subsystem only if this object started it;
        // SDL counts these starts and stops. After a failure, keyboard, mouse and touch still
        // work.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) controllersStarted_ = true;
        else Log::Warning(std::string("Game controllers are unavailable: ") + SDL_GetError());
    }
    // The callback holds this, so the destructor has to remove it. Without a hub no listener is
    // registered, and events arrive only if OnEvent is called directly.
    if (hub_) listener_ = hub_->AddListener([this](const SDL_Event& e) { OnEvent(e); });
}

SdlInput::~SdlInput() {
    // The listener goes first so that no event reaches pads being taken down. Controllers are
    // closed before the subsystem they belong to is quit.
    if (hub_) hub_->RemoveListener(listener_);
    for (auto& p : pads_)
        if (p.controller) SDL_GameControllerClose(p.controller);
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

float SdlInput::screenHeight() const { return screen_ ? static_cast<float>(screen_->height()) : 720.0f; }

// Finds the pad for an instance id or creates one, so it does not return null. The pointer leads
// into pads_, so use it within the current event and do not keep it.
SdlInput::Pad* SdlInput::padFor(SDL_JoystickID id) {
    for (auto& p : pads_)
        if (p.id == id) return &p;
    // A pad we were not told about (its announcement came before us): take it as a plain gamepad.
    SDL_GameController* controller = controllersStarted_ ? SDL_GameControllerFromInstanceID(id) : nullptr;
    InputDevice& device = system_.devices().AddGamepad(controller ? SDL_GameControllerName(controller) : "Gamepad",
                                                       IsPlayStation(controller), id);
    // The controller is stored as null because it was only looked up, not opened, here; removal
    // and the destructor therefore do not close it.
    pads_.push_back({&device, nullptr, id, {}, {}});
    return &pads_.back();
}

// Takes SDL's device index, which is only good for opening. The instance id read from the opened
// controller is what later events carry, so pads_ is keyed by that.
void SdlInput::addController(int joystickIndex) {
    if (!controllersStarted_) return;
    SDL_GameController* controller = SDL_GameControllerOpen(joystickIndex);
    if (!controller) {
        Log::Warning(std::string("Cannot open game controller ") + std::to_string(joystickIndex) + ": " + SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    for (auto& p : pads_)
        if (p.id == id) {
            // SDL counts opens of the same controller, so this gives back the one just taken.
            SDL_GameControllerClose(controller);  // already known
            return;
        }
    const char* name = SDL_GameControllerName(controller);
    InputDevice& device = system_.devices().AddGamepad(name ? name : "Gamepad", IsPlayStation(controller), id);
    pads_.push_back({&device, controller, id, {}, {}});
    Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

// An id that is not in pads_ is ignored. The device is removed while the entry still holds its
// pointer; the entry itself goes last.
void SdlInput::removeController(SDL_JoystickID id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) return;
    system_.devices().RemoveDevice(it->device);
    if (it->controller) SDL_GameControllerClose(it->controller);
    pads_.erase(it);
}

void SdlInput::OnEvent(const SDL_Event& e) {
    InputDevices& devices = system_.devices();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats generated for a held key are dropped, so holding it counts as one press.
            if (e.key.repeat) break;
            if (const char* key = KeyNameForScancode(e.key.keysym.scancode)) devices.SetKey(key, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a touch: the touch counts
            // SDL's y grows downward; the devices' grows upward. In relative mode (cursor locked) the
            // position stands still and only the relative motion carries the movement.
            devices.AddPointerDelta({static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
            // With a height of 720, SDL's y of 100 becomes 620.
            devices.SetPointerPosition({static_cast<float>(e.motion.x), screenHeight() - static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const char* name = e.button.button == SDL_BUTTON_LEFT     ? "leftButton"
                               : e.button.button == SDL_BUTTON_RIGHT  ? "rightButton"
                               : e.button.button == SDL_BUTTON_MIDDLE ? "middleButton"
                                                                      : nullptr;
            // Mouse buttons other than left, right and middle have no name and are ignored.
            if (name) devices.SetMouseButton(name, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            devices.AddScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // The same field means two things: a device index when a controller is added, an
            // instance id when it is removed.
            addController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            removeController(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // An event carries one axis, but the dead zone needs both. The pad therefore keeps the
            // last raw x and y of each stick, and the filtered vector is worked out anew from
            // them.
            Pad* pad = padFor(e.caxis.which);
            float v = AxisValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: pad->left.x = v; break;
                case SDL_CONTROLLER_AXIS_LEFTY: pad->left.y = -v; break;  // SDL: down is positive
                case SDL_CONTROLLER_AXIS_RIGHTX: pad->right.x = v; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: pad->right.y = -v; break;
                // Triggers are single axes: they skip the stick dead zone and return before the
                // stick writes below.
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: devices.SetPadAxis(*pad->device, "leftTrigger", v); return;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: devices.SetPadAxis(*pad->device, "rightTrigger", v); return;
                default: return;
            }
            // Both sticks are written although only one axis changed; the other gets the value it
            // already had.
            devices.SetStick(*pad->device, "leftStick", ApplyDeadZone(pad->left));
            devices.SetStick(*pad->device, "rightStick", ApplyDeadZone(pad->right));
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = padFor(e.cbutton.which);
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (const char* name = PadButtonName(e.cbutton.button)) {
                devices.SetPadButton(*pad->device, name, down);
                break;
            }
            // The d-pad is a stick made of four buttons.
            InputControl* dpad = pad->device->control("dpad");
            // Starts from the present value because the event tells of one button only, and the
            // other axis must survive it.
            Vec2 v = dpad->value;
            switch (e.cbutton.button) {
                // A release clears the axis only if it still points that way. Hold left, then
                // press right: x is 1, and letting go of left leaves it at 1.
                case SDL_CONTROLLER_BUTTON_DPAD_UP: v.y = down ? 1.0f : (v.y > 0 ? 0.0f : v.y); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: v.y = down ? -1.0f : (v.y < 0 ? 0.0f : v.y); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: v.x = down ? -1.0f : (v.x < 0 ? 0.0f : v.x); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: v.x = down ? 1.0f : (v.x > 0 ? 0.0f : v.x); break;
                // Buttons that are neither named nor part of the d-pad change nothing.
                default: return;
            }
            devices.SetStick(*pad->device, "dpad", v);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            float w = screen_ ? static_cast<float>(screen_->width()) : 1280.0f;
            // SDL gives finger positions as fractions from the top-left. At a height of 720, a y
            // of 0.25 becomes 540 from the bottom.
            Vec2 pixels{e.tfinger.x * w, (1.0f - e.tfinger.y) * screenHeight()};
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Down
                               : e.type == SDL_FINGERUP ? TouchPhase::Up
                                                        : TouchPhase::Move;
            devices.Touch(static_cast<long>(e.tfinger.fingerId), pixels, phase, system_.now());
            break;
        }
        default:
            break;
    }
}

}  // namespace unseen
