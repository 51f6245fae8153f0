/*
 * Keeps a short list of caption keys, oldest first, each with its own remaining time. Show adds or
 * renews a line, Update counts them down, and Redraw turns the list into the label's text and the
 * panel's visibility. Keys are stored rather than texts, so a language change only needs another
 * Redraw.
 */
#include "game/story/CaptionDisplay.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/platform/accessibility.h"
#include "engine/ui/graphics.h"
#include "game/settings/LocalizationManager.h"

namespace unseen {

void CaptionDisplay::Awake() {
    lines_.reserve(static_cast<size_t>(std::max(maxLines, 1)));
    if (GameObject* p = panel.get()) p->SetActive(false);
}

void CaptionDisplay::Start() {
    if (LocalizationManager* manager = world().FindFirstObjectOfType<LocalizationManager>())
        languageChanged_ = manager->OnLanguageChange.Subscribe([this] {
            if (!lines_.empty()) Redraw();
        });
}

bool CaptionDisplay::enabledByPlayer() const {
    // Without an Accessibility service captions count as on.
    const Accessibility* a = world().services().Get<Accessibility>();
    return !a || a->captions;
}

void CaptionDisplay::Show(const std::string& key) {
    if (key.empty() || !enabledByPlayer()) return;
    // The floor keeps a zero or negative holdSeconds from making a caption expire on the next
    // update.
    const float hold = std::max(holdSeconds, 0.1f);
    for (Line& line : lines_)
        if (line.key == key) {
            // Only the time is renewed: the line keeps its place and the text is unchanged, so no
            // redraw is needed.
            line.remaining = hold;
            return;
        }
    // Makes room by dropping the oldest: with a, b, c up and maxLines 3, showing d leaves b, c, d.
    // A renewed line still counts by its first showing.
    if (static_cast<int>(lines_.size()) >= std::max(maxLines, 1)) lines_.erase(lines_.begin());
    lines_.push_back({key, hold});
    Redraw();
}

void CaptionDisplay::Clear() {
    if (lines_.empty()) return;
    lines_.clear();
    Redraw();
}

std::vector<std::string> CaptionDisplay::shownKeys() const {
    std::vector<std::string> keys;
    for (const Line& line : lines_) keys.push_back(line.key);
    return keys;
}

void CaptionDisplay::Update() {
    if (lines_.empty()) return;
    // Turned off in the settings: what is up goes at once.
    if (!enabledByPlayer()) return Clear();
    const float dt = world().time().deltaTime;
    bool expired = false;
    // Every line is counted down before any is removed. A renewed line can outlive newer ones, so
    // expired lines may sit anywhere in the list.
    for (Line& line : lines_) {
        line.remaining -= dt;
        expired = expired || line.remaining <= 0;
    }
    if (!expired) return;
    std::erase_if(lines_, [](const Line& l) { return l.remaining <= 0; });
    Redraw();
}

void CaptionDisplay::Redraw() {
    // Looked up as they are written: the language in force now (a missing key shows itself).
    _shown.clear();
    for (const Line& line : lines_) {
        if (!_shown.empty()) _shown += '\n';
        _shown += LocalizationManager::GetLocalizedText(kCategory, line.key);
    }
    if (TextLabel* t = label.get()) t->SetText(_shown);
    // With no lines left the label has just been emptied, and the panel is hidden with it.
    if (GameObject* p = panel.get()) p->SetActive(!lines_.empty());
}

void CaptionDisplay::Reflect(TypeBuilder<CaptionDisplay>& b) {
    b.field("label", &CaptionDisplay::label)
        .field("panel", &CaptionDisplay::panel)
        .field("holdSeconds", &CaptionDisplay::holdSeconds)
        .field("maxLines", &CaptionDisplay::maxLines)
        .state("_shown", &CaptionDisplay::_shown)
        .method("Show", &CaptionDisplay::Show)
        .method("Clear", &CaptionDisplay::Clear);
}

}  // namespace unseen
