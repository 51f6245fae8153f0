#pragma once
// The languages every dialogue line carries, by the display name the game's language table uses for
// them (the runtime's current language is chosen by that name, and dialogue files key their texts
// with it).
#include <array>
#include <string_view>

namespace unseen {

inline constexpr int kDialogueLanguageCount = 10;
inline constexpr std::array<std::string_view, kDialogueLanguageCount> kDialogueLanguages = {
    "English", "Español", "Português", "Russian", "Italian",
    "German",  "Japanese", "Simplified Chinese", "Korean", "Hindi",
};

// Index in kDialogueLanguages, or -1 for a name that is not one of them (exact, case-sensitive).
inline int DialogueLanguageIndex(std::string_view displayName) {
    for (int i = 0; i < kDialogueLanguageCount; ++i)
        if (kDialogueLanguages[i] == displayName) return i;
    return -1;
}

}  // namespace unseen
