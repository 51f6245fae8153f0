/*
 * Copies label texts into a dropdown's options when enabled and after a language switch, pairing
 * them by explicit entries or by position. Positions come from the label list gathered in Awake,
 * so labels added later are not seen.
 */
#include "game/settings/DrowdownOptionsLocalizer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/controls.h"
#include "game/settings/LocalizationManager.h"

namespace unseen {

void DrowdownOptionsLocalizer::Awake() {
    std::vector<TextLabel*> labels;
    gameObject().GetComponentsInChildren<TextLabel>(labels, true);
    labelText.assign(labels.begin(), labels.end());
    if (!dropdown) Log::Warning("DrowdownOptionsLocalizer on '" + gameObject().path() + "' has no dropdown");
    localizationManager = Handle<LocalizationManager>(world().FindFirstObjectOfType<LocalizationManager>());
    if (!localizationManager) {
        Log::Warning("DrowdownOptionsLocalizer on '" + gameObject().path() +
                     "' found no LocalizationManager; its captions will not follow language switches");
        // Without a manager there is no subscription, but OnEnable still copies the captions.
        return;
    }
    languageChanged = localizationManager->OnLanguageChange.Subscribe([this] { OnLanguageChange(); });
}

void DrowdownOptionsLocalizer::UpdateText() {
    Dropdown* box = dropdown.get();
    if (!box) return;
    const int optionCount = static_cast<int>(box->options.size());
    if (!manualSettings.empty()) {
        // One entry in the manual list turns position matching off altogether; options without a
        // valid entry keep their caption.
        for (const DropdownLocalizedText& entry : manualSettings) {
            TextLabel* label = entry.LocalizedTextItem.get();
            if (label && entry.index >= 0 && entry.index < optionCount) box->options[entry.index].text = label->GetText();
        }
        return;
    }
    // The shorter list sets the limit: with 5 labels and 3 options, labels 3 and 4 go unused.
    const int n = std::min(optionCount, static_cast<int>(labelText.size()));
    for (int i = 0; i < n; ++i)
        if (TextLabel* label = labelText[i].get()) box->options[i].text = label->GetText();
}

void DrowdownOptionsLocalizer::OnLanguageChange() {
    // A switch missed while inactive is made up by OnEnable's copy.
    if (!gameObject().activeInHierarchy()) return;
    UpdateText();
    if (Dropdown* box = dropdown.get()) box->RefreshShownValue();
}

void DrowdownOptionsLocalizer::Reflect(TypeBuilder<DrowdownOptionsLocalizer>& b) {
    b.field("dropdown", &DrowdownOptionsLocalizer::dropdown)
        .field("manualSettings", &DrowdownOptionsLocalizer::manualSettings)
        .method("UpdateText", &DrowdownOptionsLocalizer::UpdateText);
}

}  // namespace unseen
