#pragma once
// Makes an interaction prompt name the control the player really has: the keyboard form's "{key}"
// becomes the key bound to `action` now (after any rebinding, in the current language's name for
// it), "{Jump}" or "{Movement.up}" the key of that Gameplay action (or composite part), and while a
// gamepad is the player's control scheme the pad form (the button's glyph and a short verb) shows
// instead, each of its glyphs following its action's pad binding. On a phone it changes nothing: the touch form ("Tap to talk") is the
// platform components' to show. Sits on the prompt's root; works only while the prompt is shown.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class Image;
class InputAction;
struct InputBinding;
class PlayerInput;
class TextLabel;

struct PromptGlyph {
    std::string action;  // "Gameplay/Pause"
    Handle<Image> image;
    static void Reflect(TypeBuilder<PromptGlyph>& b);
};

class BindingPrompt : public Component {
public:
    std::string action = "Gameplay/Interact";
    Handle<TextLabel> keyText;   // its LocalizedText's text holds "{key}"
    Handle<GameObject> padForm;  // shown instead of keyText's object under the Gamepad scheme
    Handle<Image> padGlyph;               // shows `action`'s pad button
    std::vector<PromptGlyph> padGlyphs;   // more glyphs of the pad form, each for its own action

    static constexpr const char* kKeyToken = "{key}";

    void Start() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<BindingPrompt>& b);

private:
    void showKey(const InputAction& a);
    void showGlyph(const InputAction* a, Image* glyph, std::string& shownPath);
    // The keyboard binding a token names ("key" for `action`, "Jump", "Movement.up"), or null.
    const InputBinding* tokenBinding(std::string_view token, const InputAction& own) const;

    Handle<PlayerInput> playerInput_;
    bool mobile_ = false;
    std::string _template;  // the keyboard form as the string table gives it
    std::string _shown;     // what this component last wrote into keyText
    struct Token {
        size_t begin, end;             // "{...}" in _template
        const InputBinding* binding;   // null: not a binding, left as written
    };
    std::vector<Token> tokens_;
    std::vector<std::string> keyPaths_;  // what each token's binding was when the text was made
    std::string _glyphPath;
    std::vector<std::string> glyphPaths_;
};

}  // namespace unseen
