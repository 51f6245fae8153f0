#include "game/story/BindingPrompt.h"

#include "engine/core/world.h"
#include "engine/input/binding_overrides.h"
#include "engine/input/player_input.h"
#include "engine/platform/screen.h"
#include "engine/ui/graphics.h"
#include "game/settings/control_bindings.h"

namespace unseen {

namespace {
constexpr const char* kGamepadScheme = "Gamepad";

// The first binding of the action to a control of this device layout.
const InputBinding* FirstBinding(const InputAction& a, std::string_view layout) {
    for (const InputBinding& b : a.bindings())
        if (!b.isComposite && PathLayout(b.path) == layout) return &b;
    return nullptr;
}
}  // namespace

void BindingPrompt::Reflect(TypeBuilder<BindingPrompt>& b) {
    b.field("action", &BindingPrompt::action)
        .field("keyText", &BindingPrompt::keyText)
        .field("padForm", &BindingPrompt::padForm)
        .field("padGlyph", &BindingPrompt::padGlyph)
        .state("_template", &BindingPrompt::_template)
        .state("_keyPath", &BindingPrompt::_keyPath)
        .state("_glyphPath", &BindingPrompt::_glyphPath);
}

void BindingPrompt::Start() {
    mobile_ = IsMobilePlatform(world().services());
    playerInput_ = Handle<PlayerInput>(world().FindFirstObjectOfType<PlayerInput>());
}

void BindingPrompt::LateUpdate() {
    if (mobile_) return;
    PlayerInput* input = playerInput_.get();
    InputAction* a = input ? input->FindAction(action) : nullptr;
    if (!a) return;
    const bool pad = input->currentControlScheme() == kGamepadScheme && padForm;
    if (TextLabel* label = keyText.get())
        if (label->gameObject().activeSelf() == pad) label->gameObject().SetActive(!pad);
    if (GameObject* form = padForm.get())
        if (form->activeSelf() != pad) form->SetActive(pad);
    if (pad) showGlyph(*a);
    else showKey(*a);
}

void BindingPrompt::showKey(const InputAction& a) {
    TextLabel* label = keyText.get();
    const InputBinding* b = FirstBinding(a, "Keyboard");
    if (!label || !b) return;
    // A language switch wrote the string table's form again.
    const bool newTemplate = label->text != _shown;
    if (newTemplate) _template = label->text;
    if (!newTemplate && b->effectivePath() == _keyPath) return;
    _keyPath = b->effectivePath();
    _shown = _template;
    if (size_t at = _shown.find(kKeyToken); at != std::string::npos)
        _shown.replace(at, std::char_traits<char>::length(kKeyToken), ControlDisplayName(_keyPath));
    label->SetText(_shown);
}

void BindingPrompt::showGlyph(const InputAction& a) {
    Image* glyph = padGlyph.get();
    const InputBinding* b = FirstBinding(a, kGamepadScheme);
    if (!glyph || !b || b->effectivePath() == _glyphPath) return;
    _glyphPath = b->effectivePath();
    std::string sprite = GlyphSpritePath(_glyphPath);
    if (sprite.empty()) return;
    std::string error;
    glyph->SetSprite(world().assets().Load<Sprite>(sprite, error));
}

}  // namespace unseen
