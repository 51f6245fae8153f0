/*
 * Takes raw input writes from the backends, filters them and stores them in device controls for
 * the input step to read. Most writes find the control, drop or limit bad values, store the
 * result, mark the device as used if it was actuated, and tell the listener. Controls are cached
 * as raw pointers, which works because devices sit on the heap and their control lists stop
 * growing once built. EndFrame has to come after a frame's reads, since it wipes the deltas and
 * peaks.
 */
#include "engine/input/input_devices.h"

#include <algorithm>
#include <cmath>

namespace unseen {

namespace {
// Device values come from outside (a window system, a script, a recording): one that is not finite,
// or so large that sums and sensitivities overflow, would turn the camera or the player into NaN for
// the rest of the run. Non-finite values are dropped, the rest held to a range no device reaches.
constexpr float kMaxPixels = 1.0e6f;  // pixels: a pointer delta, scroll or position

bool Usable(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Clamps each component by itself, so (2, 0.5) with limit 1 becomes (1, 0.5) and the direction can
// change. Clamping does not remove NaN, so Usable must be asked first.
Vec2 Held(Vec2 v, float limit) { return {std::clamp(v.x, -limit, limit), std::clamp(v.y, -limit, limit)}; }
}  // namespace

InputDevices::InputDevices() {
    devices_.push_back(MakeKeyboard());
    keyboard_ = devices_.back().get();
    devices_.push_back(MakeMouse());
    mouse_ = devices_.back().get();
    devices_.push_back(MakeTouchscreen(kTouchCount));
    touchscreen_ = devices_.back().get();
    for (int i = 0; i < kTouchCount; ++i) {
        std::string t = "touch" + std::to_string(i) + "/";
        touches_[i].position = touchscreen_->control(t + "position");
        touches_[i].delta = touchscreen_->control(t + "delta");
        touches_[i].press = touchscreen_->control(t + "press");
        touches_[i].tap = touchscreen_->control(t + "tap");
    }
    primaryPosition_ = touchscreen_->control("primaryTouch/position");
    primaryDelta_ = touchscreen_->control("primaryTouch/delta");
    primaryPress_ = touchscreen_->control("primaryTouch/press");
    primaryTap_ = touchscreen_->control("primaryTouch/tap");
    pointerPosition_ = touchscreen_->control("position");
    pointerDelta_ = touchscreen_->control("delta");
    pointerPress_ = touchscreen_->control("press");
}

InputDevice& InputDevices::AddGamepad(std::string displayName, bool dualShock, int platformId) {
    devices_.push_back(MakeGamepad(std::move(displayName), dualShock));
    devices_.back()->platformId = platformId;
    // Bindings resolved against the old device list are stale from here on. The returned reference
    // survives later additions, since the vector moves only the owning pointers.
    ++version_;
    return *devices_.back();
}

InputDevice* InputDevices::FindByPlatformId(int platformId) const {
    for (const auto& d : devices_)
        if (d->platformId == platformId && platformId >= 0) return d.get();
    return nullptr;
}

void InputDevices::RemoveDevice(InputDevice* device) {
    // The three built-in devices stay, as their cached pointers are dereferenced without a check.
    if (!device || device == keyboard_ || device == mouse_ || device == touchscreen_) return;
    // Cleared before the erase frees the device, so that lastUsed() cannot dangle.
    if (lastUsed_ == device) lastUsed_ = nullptr;
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d.get() == device; });
    if (it == devices_.end()) return;
    devices_.erase(it);
    ++version_;
}

void InputDevices::markUsed(InputDevice& device) {
    lastUsed_ = &device;
    ++useCount_;
}

void InputDevices::setButton(InputControl& c, bool down) {
    c.value.x = down ? 1.0f : 0.0f;
    // A release leaves the peak alone: down and up within one frame end as value 0, peak 1. A
    // button held into the next frame has value 1, peak 0.
    if (down) c.peak = 1.0f;
}

bool InputDevices::SetKey(std::string_view key, bool down) {
    InputControl* c = keyboard_->control(key);
    if (!c) return false;
    setButton(*c, down);
    if (down) markUsed(*keyboard_);
    if (listener_) listener_->OnKey(key, down);
    return true;
}

bool InputDevices::SetMouseButton(std::string_view button, bool down) {
    InputControl* c = mouse_->control(button);
    if (!c || c->kind != ControlKind::Button) return false;
    setButton(*c, down);
    // The mouse's press control mirrors the left button. Only the name passed in is reported, so
    // replaying that one write sets both again.
    if (c->name == "leftButton") setButton(*mouse_->control("press"), down);
    if (down) markUsed(*mouse_);
    if (listener_) listener_->OnMouseButton(button, down);
    return true;
}

void InputDevices::AddPointerDelta(Vec2 delta) {
    if (!Usable(delta)) return;
    delta = Held(delta, kMaxPixels);
    InputControl* c = mouse_->control("delta");
    // Limited again after adding, since several writes in one frame can sum past what a single one
    // may hold.
    c->value = Held(c->value + delta, kMaxPixels);
    if (delta.sqrMagnitude() > 0) markUsed(*mouse_);
    if (listener_) listener_->OnPointerDelta(delta);
}

void InputDevices::SetPointerPosition(Vec2 pixels) {
    if (!Usable(pixels)) return;
    pixels = Held(pixels, kMaxPixels);
    mouse_->control("position")->value = pixels;
    if (listener_) listener_->OnPointerPosition(pixels);
}

void InputDevices::AddScroll(Vec2 delta) {
    if (!Usable(delta)) return;
    delta = Held(delta, kMaxPixels);
    InputControl* c = mouse_->control("scroll");
    c->value = Held(c->value + delta, kMaxPixels);
    if (delta.sqrMagnitude() > 0) markUsed(*mouse_);
    if (listener_) listener_->OnScroll(delta);
}

bool InputDevices::SetPadButton(InputDevice& pad, std::string_view button, bool down) {
    InputControl* c = pad.control(button);
    if (!c || c->kind != ControlKind::Button) return false;
    setButton(*c, down);
    if (down) markUsed(pad);
    if (listener_) listener_->OnPadButton(button, down);
    return true;
}

void InputDevices::SetPadAxis(InputDevice& pad, std::string_view axis, float value) {
    InputControl* c = pad.control(axis);
    if (!c || c->kind != ControlKind::Axis || !std::isfinite(value)) return;
    c->value.x = Clamp01(value);
    c->peak = std::max(c->peak, c->value.x);
    if (value > 0) markUsed(pad);
    if (listener_) listener_->OnPadAxis(axis, c->value.x);
}

void InputDevices::SetStick(InputDevice& pad, std::string_view stick, Vec2 value) {
    InputControl* c = pad.control(stick);
    if (!c || c->kind != ControlKind::Stick || !Usable(value)) return;
    value = Held(value, 1.0f);  // a stick's axes are -1..1
    c->value = value;
    if (value.sqrMagnitude() > 0) markUsed(pad);
    if (listener_) listener_->OnStick(stick, value);
}

// Follows a finger through one slot from Down to Up. A finger that lands while there is no primary
// also drives the primaryTouch and plain pointer controls. With finger 7 in slot 0 and finger 9 in
// slot 1, lifting 7 leaves no primary: 9 is not promoted, and the next new finger takes slot 0 and
// the primary role.
void InputDevices::Touch(long fingerId, Vec2 pixels, TouchPhase phase, double time) {
    if (!Usable(pixels)) return;
    pixels = Held(pixels, kMaxPixels);
    int slot = -1;
    for (int i = 0; i < kTouchCount; ++i)
        if (touches_[i].active && touches_[i].fingerId == fingerId) slot = i;
    if (phase == TouchPhase::Down && slot < 0) {
        for (int i = 0; i < kTouchCount && slot < 0; ++i)
            if (!touches_[i].active) slot = i;
        if (slot < 0) return;  // more fingers than touch slots
        TouchSlot& t = touches_[slot];
        t.active = true;
        t.fingerId = fingerId;
        t.start = pixels;
        t.startTime = time;
        // Set before the motion is worked out below, so a new finger starts with a delta of zero
        // instead of a jump from where the slot's last finger lifted.
        t.position->value = pixels;
        if (primary_ < 0) primary_ = slot;
    }
    if (slot < 0) return;  // a move or lift of a finger we never saw go down
    if (listener_) listener_->OnTouch(fingerId, pixels, phase);
    TouchSlot& t = touches_[slot];
    bool isPrimary = slot == primary_;
    Vec2 moved = pixels - t.position->value;
    t.position->value = pixels;
    t.delta->value = t.delta->value + moved;
    if (isPrimary) {
        primaryPosition_->value = pointerPosition_->value = pixels;
        primaryDelta_->value = primaryDelta_->value + moved;
        pointerDelta_->value = pointerDelta_->value + moved;
    }
    if (phase == TouchPhase::Down) {
        setButton(*t.press, true);
        if (isPrimary) {
            setButton(*primaryPress_, true);
            setButton(*pointerPress_, true);
        }
        markUsed(*touchscreen_);
    } else if (phase == TouchPhase::Up) {
        setButton(*t.press, false);
        // Down at 1.00 s on (100, 100) and up at 1.15 s on (106, 108) is a tap: 0.15 s and exactly
        // 10 pixels. Only the end points count, not the path between them.
        bool tap = time - t.startTime <= kTapTime && (pixels - t.start).magnitude() <= kTapRadius;
        if (tap) t.tap->peak = 1.0f;  // a one-frame pulse
        if (isPrimary) {
            setButton(*primaryPress_, false);
            setButton(*pointerPress_, false);
            if (tap) primaryTap_->peak = 1.0f;
            primary_ = -1;
        }
        t.active = false;
    }
}

void InputDevices::EndFrame() {
    for (auto& d : devices_)
        for (auto& c : d->controls()) {
            // Held buttons, sticks and positions keep their value, since they describe a state
            // that lasts until the next write.
            c.peak = 0;
            if (c.accumulates) c.value = {};
        }
}

}  // namespace unseen
