/*
 * Shows the translation for a category and key on the object's own label. Awake picks that label,
 * a Text before a TextLabel, and UpdateText writes the looked-up string to it, or to `text` when
 * the object has neither.
 */
#include "game/settings/LocalizedText.h"

#include "engine/ui/graphics.h"
#include "game/settings/LocalizationManager.h"

namespace unseen {

void LocalizedText::Awake() {
    uiText = Handle<Text>(GetComponent<Text>());
    if (!uiText) worldText = Handle<TextLabel>(GetComponent<TextLabel>());
}

void LocalizedText::UpdateText() {
    if (category.empty() || key.empty()) return;
    if (uiText) {
        uiText = Handle<Text>(GetComponent<Text>());
        uiText->SetText(LocalizationManager::GetLocalizedText(category, key));
        return;
    }
    // Fetched on every call, so this branch does not depend on Awake having run.
    worldText = Handle<TextLabel>(GetComponent<TextLabel>());
    if (worldText) worldText->SetText(LocalizationManager::GetLocalizedText(category, key));
    else text = LocalizationManager::GetLocalizedText(category, key);
}

void LocalizedText::Reflect(TypeBuilder<LocalizedText>& b) {
    b.field("category", &LocalizedText::category)
        .field("key", &LocalizedText::key)
        .state("text", &LocalizedText::text)
        .method("UpdateText", &LocalizedText::UpdateText);
}

}  // namespace unseen
