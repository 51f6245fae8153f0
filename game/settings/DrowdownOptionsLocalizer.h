#pragma once
// Keeps a dropdown's option captions in the current language by copying them from labels that
// LocalizedText components have already translated; it looks nothing up itself. Manual mode (entries
// in manualSettings) names the label of each option; automatic mode takes the labels on this object
// and below it, the i-th label for option i.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/signal.h"
#include "game/settings/DropdownLocalizedText.h"

namespace unseen {

class Dropdown;
class LocalizationManager;

class DrowdownOptionsLocalizer : public Component {
public:
    Handle<Dropdown> dropdown;  // required
    std::vector<DropdownLocalizedText> manualSettings;

    void Awake() override;
    void OnEnable() override { UpdateText(); }
    // Copies the option captions from their labels; the caption of the closed box is left alone.
    void UpdateText();

    static void Reflect(TypeBuilder<DrowdownOptionsLocalizer>& b);

private:
    // After a switch: the captions, then the closed box's caption. Does nothing while inactive.
    void OnLanguageChange();

    std::vector<Handle<TextLabel>> labelText;  // automatic mode's source, in hierarchy order
    Handle<LocalizationManager> localizationManager;
    Subscription languageChanged;
};

}  // namespace unseen
