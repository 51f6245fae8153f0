#pragma once
// The player's progress record, as it is kept in memory and written to the save file.
#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/reflection.h"

namespace unseen {

// Achievement key -> unlocked, in insertion order (the file keeps that order).
using AchievementMap = nlohmann::ordered_map<std::string, bool>;

// The nine achievements in record order; the first three are the endings.
inline constexpr std::array<std::string_view, 9> kAchievementKeys = {
    "EndingA", "EndingB", "EndingC", "ArtChallenge", "Eight", "Cats", "Caught", "Job", "Bombardiro"};

struct PlayerData {
    AchievementMap gameAchievements;
    bool achievementsSynced = false;   // stored and restored, never changed by the game
    bool allEndingsCompleted = false;  // opens the title screen's gallery
    int32_t saveDataVersion = 2;       // layout version written by this build

    PlayerData();

    OrderedJson ToJson() const;
    // The file's layout: two-space indentation, no line feed after the closing brace. Fails only
    // when a key is not valid UTF-8.
    bool ToJsonText(std::string& out, std::string& error) const;
    // Starts from a fresh record and applies the members present in `text`: known keys keep their
    // place, unknown keys are appended in the text's order, other members are ignored.
    static bool FromJsonText(std::string_view text, PlayerData& out, std::string& error);

    bool operator==(const PlayerData&) const = default;
};

// The record as a component field: written by --dump, never read from a scene (it is not stored there).
template <>
struct FieldCodec<std::shared_ptr<PlayerData>> {
    static bool Read(std::shared_ptr<PlayerData>&, const Json&, ReadContext&, std::string&) { return true; }
    static OrderedJson Write(const std::shared_ptr<PlayerData>& v, const TypeRegistry&) {
        return v ? v->ToJson() : OrderedJson(nullptr);
    }
};

}  // namespace unseen
