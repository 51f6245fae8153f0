#pragma once
// What the controls page and the prompts share about the player's bindings: where they are kept,
// how a control is named on screen, and which picture shows a gamepad control.
#include <string>
#include <string_view>

namespace unseen {

// The preferences key of the player's own bindings (read by the player's PlayerInput through its
// storedOverridesKey, written by the controls page).
inline constexpr const char* kControlBindingsKey = "controlBindings";

// "<Keyboard>/e" → "E", "<Keyboard>/space" → the string table's name of the key in the current
// language ("settings" "controls.keySpace"), "<Mouse>/leftButton" → its name; empty for anything
// else (gamepad controls are shown by their glyph).
std::string ControlDisplayName(std::string_view path);

// "<Gamepad>/buttonSouth" → "textures/glyphs/pad_buttonSouth.png" (also "dpad/up" → "pad_dpadUp",
// "leftStick" → "pad_leftStick"); empty for controls of other devices.
std::string GlyphSpritePath(std::string_view path);

}  // namespace unseen
