#pragma once
// Binds one text label to a category and key of the string table. The language switch refreshes it
// (inactive ones too); on an object with no label the translation is kept in `text`, where item
// notifications read it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class Text;
class TextLabel;

class LocalizedText : public Component {
public:
    // Where the text is in the string table. Scene files have no null text, so an empty or omitted
    // category or key means "not set": the label then keeps whatever it shows.
    std::string category;
    std::string key;
    // The translation, written only when the object has no text label; empty until the first switch.
    std::string text;

    void Awake() override;
    // Looks the text up again and shows it. Called by every language switch; scene data may call it.
    void UpdateText();

    static void Reflect(TypeBuilder<LocalizedText>& b);

private:
    Handle<Text> uiText;          // the label inside a canvas on this object
    Handle<TextLabel> worldText;  // else any other label on it (a text standing in the 3D world)
};

}  // namespace unseen
