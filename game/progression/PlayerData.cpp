/*
 * Creates the progress record and converts it to and from JSON text. A new record holds every
 * built-in key as false, and reading lays the text over such a record, so a file that lacks a key
 * or member still loads with the default. Both text conversions report failure through the error
 * string and leave the caller's output as it was.
 */
#include "game/progression/PlayerData.h"

#include <limits>
#include <vector>
#include <unordered_map>

#include "engine/core/json_read.h"

namespace unseen {

PlayerData::PlayerData() {
    for (std::string_view key : kAchievementKeys) gameAchievements.emplace(std::string(key), false);
}

namespace {

// The storage under an ordered object: appending there skips the search for an equal key that the
// object's own insert makes, which would make a record of n keys cost n * n.
using OrderedMembers = std::vector<std::pair<const std::string, OrderedJson>>;
// This binds because nlohmann's ordered_map derives from a std::vector of such pairs.
OrderedMembers& MembersOf(OrderedJson& object) { return object.get_ref<OrderedJson::object_t&>(); }

}  // namespace

OrderedJson PlayerData::ToJson() const {
    OrderedJson achievements = OrderedJson::object();
    // Refers to storage inside achievements, so it must be filled before that object is moved into
    // doc.
    OrderedMembers& members = MembersOf(achievements);
    members.reserve(gameAchievements.size());
    for (const auto& [key, unlocked] : gameAchievements) members.emplace_back(key, unlocked);  // keys are unique
    OrderedJson doc = OrderedJson::object();
    // The order of these assignments is the order of the members in the file.
    doc["gameAchievements"] = std::move(achievements);
    doc["achievementsSynced"] = achievementsSynced;
    doc["allEndingsCompleted"] = allEndingsCompleted;
    doc["saveDataVersion"] = saveDataVersion;
    return doc;
}

bool PlayerData::ToJsonText(std::string& out, std::string& error) const {
    try {
        // dump throws on a key that is not valid UTF-8, before out is assigned.
        out = ToJson().dump(2);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

namespace {

constexpr int kRecordDepth = 4;  // the record, its achievements, and room for a later field

bool ReadBool(const OrderedJson& v, const std::string& where, bool& out, std::string& error) {
    if (!v.is_boolean()) {
        error = where + " is " + std::string(v.type_name()) + ", expected true or false";
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool ReadInt32(const OrderedJson& v, const std::string& where, int32_t& out, std::string& error) {
    bool fits = false;
    // The unsigned case must come first, because is_number_integer is true for unsigned values
    // too. Read as int64_t, 18446744073709551615 would become -1 and seem to fit. Here 3000000000
    // is refused as above 2147483647, -5 takes the second branch, and 2.0 is a float and fits
    // neither.
    if (v.is_number_unsigned()) fits = v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    else if (v.is_number_integer())
        fits = v.get<int64_t>() >= std::numeric_limits<int32_t>::min() && v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) {
        error = where + " is " + v.dump() + ", expected a 32-bit integer";
        return false;
    }
    out = static_cast<int32_t>(v.get<int64_t>());
    return true;
}

}  // namespace

bool PlayerData::FromJsonText(std::string_view text, PlayerData& out, std::string& error) {
    OrderedJson doc;
    if (!ParseJsonText(text, doc, error, kRecordDepth)) return false;
    if (!doc.is_object()) {
        error = "the text is " + std::string(doc.type_name()) + ", not a record";
        return false;
    }
    // Filled on the side and moved to out only at the end, so an error halfway through changes
    // nothing for the caller.
    PlayerData record;
    if (auto it = doc.find("gameAchievements"); it != doc.end()) {
        if (!it->is_object()) {
            error = "gameAchievements is " + std::string(it->type_name()) + ", expected an object";
            return false;
        }
        // A known key keeps its place, a new one goes last (the map's own insert searches every key).
        AchievementMap::Container& list = record.gameAchievements;
        // Maps each key to its position rather than its address, which stays right while the list
        // grows. "Cats" is at 5, so a "Cats" entry in the text sets list[5].
        std::unordered_map<std::string, size_t> known;
        for (size_t i = 0; i < list.size(); ++i) known.emplace(list[i].first, i);
        list.reserve(list.size() + it->size());
        for (const auto& [key, value] : it->items()) {
            bool unlocked = false;
            // One value that is not a boolean rejects the whole text, not just its entry.
            if (!ReadBool(value, "gameAchievements." + key, unlocked, error)) return false;
            if (auto at = known.find(key); at != known.end()) list[at->second].second = unlocked;
            else list.emplace_back(key, unlocked);  // a document's keys are unique
        }
    }
    if (auto it = doc.find("achievementsSynced"); it != doc.end() &&
                                                  !ReadBool(*it, "achievementsSynced", record.achievementsSynced, error))
        return false;
    if (auto it = doc.find("allEndingsCompleted"); it != doc.end() &&
                                                   !ReadBool(*it, "allEndingsCompleted", record.allEndingsCompleted, error))
        return false;
    // An absent version leaves the default 2; a present one is kept as read and written back by
    // the next save.
    if (auto it = doc.find("saveDataVersion"); it != doc.end() &&
                                               !ReadInt32(*it, "saveDataVersion", record.saveDataVersion, error))
        return false;
    out = std::move(record);
    return true;
}

}  // namespace unseen
