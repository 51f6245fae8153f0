#pragma once
// Makes an interaction prompt name the control the player really has: the keyboard form's "{key}"
// becomes the key bound to `action` now (after any rebinding, in the current language's name for
// it), and while a gamepad is the player's control scheme the pad form (the button's glyph and a
// short verb) shows instead. On a phone it changes nothing: the touch form ("Tap to talk") is the
// platform components' to show. Sits on the prompt's root; works only while the prompt is shown.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class Image;
class InputAction;
class PlayerInput;
class TextLabel;

class BindingPrompt : public Component {
public:
    std::string action = "Gameplay/Interact";
    Handle<TextLabel> keyText;   // its LocalizedText's text holds "{key}"
    Handle<GameObject> padForm;  // shown instead of keyText's object under the Gamepad scheme
    Handle<Image> padGlyph;

    static constexpr const char* kKeyToken = "{key}";

    void Start() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<BindingPrompt>& b);

private:
    void showKey(const InputAction& a);
    void showGlyph(const InputAction& a);

    Handle<PlayerInput> playerInput_;
    bool mobile_ = false;
    std::string _template;  // the keyboard form as the string table gives it
    std::string _shown;     // what this component last wrote into keyText
    std::string _keyPath;   // the binding the key name was made from
    std::string _glyphPath;
};

}  // namespace unseen
