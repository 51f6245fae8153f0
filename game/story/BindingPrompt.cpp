/*
 * Each frame LateUpdate picks the keyboard or the pad form from the current control scheme and
 * refreshes only that one. The keyboard side splits the label's text into tokens once per
 * template, then rebuilds it when a token's effective binding path changes. The pad side compares
 * each glyph's last path with the current one before loading a sprite. Both rely on these
 * remembered paths to keep an unchanged frame cheap.
 */
#include "game/story/BindingPrompt.h"

#include "engine/core/world.h"
#include "engine/input/binding_overrides.h"
#include "engine/input/player_input.h"
#include "engine/platform/screen.h"
#include "engine/ui/graphics.h"
#include "game/settings/control_bindings.h"

namespace unseen {

namespace {
// Serves both as the control scheme's name and as the device layout of pad bindings.
constexpr const char* kGamepadScheme = "Gamepad";

// The first binding of the action to a control of this device layout.
const InputBinding* FirstBinding(const InputAction& a, std::string_view layout) {
    // The layout is read from `path`, while callers show effectivePath(). Composite headers are
    // skipped but their parts are not, so a plain "{Movement}" names the first keyboard part.
    for (const InputBinding& b : a.bindings())
        if (!b.isComposite && PathLayout(b.path) == layout) return &b;
    return nullptr;
}
}  // namespace

void PromptGlyph::Reflect(TypeBuilder<PromptGlyph>& b) {
    b.field("action", &PromptGlyph::action).field("image", &PromptGlyph::image);
}

void BindingPrompt::Reflect(TypeBuilder<BindingPrompt>& b) {
    b.field("action", &BindingPrompt::action)
        .field("keyText", &BindingPrompt::keyText)
        .field("padForm", &BindingPrompt::padForm)
        .field("padGlyph", &BindingPrompt::padGlyph)
        .field("padGlyphs", &BindingPrompt::padGlyphs)
        .state("_template", &BindingPrompt::_template)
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
    // Without a padForm the keyboard form stays up even under the Gamepad scheme, so the prompt is
    // never left blank by the switch.
    const bool pad = input->currentControlScheme() == kGamepadScheme && padForm;
    if (TextLabel* label = keyText.get())
        if (label->gameObject().activeSelf() == pad) label->gameObject().SetActive(!pad);
    if (GameObject* form = padForm.get())
        if (form->activeSelf() != pad) form->SetActive(pad);
    if (!pad) {
        showKey(*a);
        return;
    }
    showGlyph(a, padGlyph.get(), _glyphPath);
    // One remembered path per extra glyph, matched by index; resizing keeps the paths already
    // there, so this costs nothing once the sizes agree.
    glyphPaths_.resize(padGlyphs.size());
    for (size_t i = 0; i < padGlyphs.size(); ++i)
        showGlyph(input->FindAction(padGlyphs[i].action), padGlyphs[i].image.get(), glyphPaths_[i]);
}

const InputBinding* BindingPrompt::tokenBinding(std::string_view token, const InputAction& own) const {
    if (token == "key") return FirstBinding(own, "Keyboard");
    size_t dot = token.find('.');
    // "Movement.up" has its dot at 8, giving the action "Gameplay/Movement" and the part "up".
    // With no dot, substr takes the whole token, so "Jump" gives "Gameplay/Jump".
    std::string name = "Gameplay/" + std::string(token.substr(0, dot));
    const InputAction* a = playerInput_ ? playerInput_->FindAction(name) : nullptr;
    if (!a) return nullptr;
    if (dot == std::string_view::npos) return FirstBinding(*a, "Keyboard");
    std::string_view part = token.substr(dot + 1);
    for (const InputBinding& b : a->bindings())
        if (b.isPartOfComposite && b.name == part && PathLayout(b.path) == "Keyboard") return &b;
    return nullptr;
}

void BindingPrompt::showKey(const InputAction& a) {
    TextLabel* label = keyText.get();
    if (!label) return;
    // A language switch wrote the string table's form again: find its tokens' bindings (once).
    const bool newTemplate = label->text != _shown;
    // Any text other than the last one written here counts as a new template. _shown must
    // therefore stay exactly what the label holds, or the finished text would be parsed as a
    // template and its tokens lost.
    if (newTemplate) {
        _template = label->text;
        tokens_.clear();
        // In "Press {key}" the braces are at 6 and 10: the token spans [6, 11) and its name is the
        // 3 characters from 7. A brace that is never closed ends the scan and stays as plain text.
        for (size_t open = _template.find('{'); open != std::string::npos; open = _template.find('{', open + 1)) {
            size_t close = _template.find('}', open);
            if (close == std::string::npos) break;
            tokens_.push_back({open, close + 1, tokenBinding(std::string_view(_template).substr(open + 1, close - open - 1), a)});
        }
        keyPaths_.assign(tokens_.size(), std::string());
    }
    // Nothing to do while every binding stays where it was (no allocation on a quiet frame).
    bool same = !newTemplate;
    // Stops at the first binding that moved. Tokens without a binding never force a rebuild, and a
    // new template always does, even one with no tokens.
    for (size_t i = 0; i < tokens_.size() && same; ++i)
        same = !tokens_[i].binding || tokens_[i].binding->effectivePath() == keyPaths_[i];
    if (same) return;
    _shown.clear();
    size_t from = 0;
    for (size_t i = 0; i < tokens_.size(); ++i) {
        const Token& t = tokens_[i];
        // Copies the plain text between the previous token's end and this one; the append after
        // the loop adds the tail, or the whole template when there are no tokens.
        _shown.append(_template, from, t.begin - from);
        if (t.binding) {
            keyPaths_[i] = t.binding->effectivePath();
            _shown += ControlDisplayName(keyPaths_[i]);
        } else {
            _shown.append(_template, t.begin, t.end - t.begin);  // not a binding: left as written
        }
        from = t.end;
    }
    _shown.append(_template, from, std::string::npos);
    label->SetText(_shown);
}

void BindingPrompt::showGlyph(const InputAction* a, Image* glyph, std::string& shownPath) {
    const InputBinding* b = a ? FirstBinding(*a, kGamepadScheme) : nullptr;
    if (!glyph || !b || b->effectivePath() == shownPath) return;
    // Recorded before the sprite is looked up, so a control that has no glyph is tried once and
    // not again on each frame.
    shownPath = b->effectivePath();
    std::string sprite = GlyphSpritePath(shownPath);
    if (sprite.empty()) return;
    std::string error;
    glyph->SetSprite(world().assets().Load<Sprite>(sprite, error));
}

}  // namespace unseen
