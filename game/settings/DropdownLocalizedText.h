#pragma once
// For one dropdown option, the label whose current (already translated) text becomes its caption.
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphics.h"

namespace unseen {

struct DropdownLocalizedText {
    Handle<TextLabel> LocalizedTextItem;
    int index = 0;  // the option's place in the dropdown's list, from 0

    static void Reflect(TypeBuilder<DropdownLocalizedText>& b) {
        b.field("LocalizedTextItem", &DropdownLocalizedText::LocalizedTextItem).field("index", &DropdownLocalizedText::index);
    }
};

}  // namespace unseen
