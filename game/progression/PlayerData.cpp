#include "game/progression/PlayerData.h"

#include <limits>
#include <unordered_map>
#include <vector>

namespace unseen {

PlayerData::PlayerData() {
    for (std::string_view key : kAchievementKeys) gameAchievements.emplace(std::string(key), false);
}

namespace {

// The storage under an ordered object: appending there skips the search for an equal key that the
// object's own insert makes, which would make a record of n keys cost n * n.
using OrderedMembers = std::vector<std::pair<const std::string, OrderedJson>>;
OrderedMembers& MembersOf(OrderedJson& object) { return object.get_ref<OrderedJson::object_t&>(); }

}  // namespace

OrderedJson PlayerData::ToJson() const {
    OrderedJson achievements = OrderedJson::object();
    OrderedMembers& members = MembersOf(achievements);
    members.reserve(gameAchievements.size());
    for (const auto& [key, unlocked] : gameAchievements) members.emplace_back(key, unlocked);  // keys are unique
    OrderedJson doc = OrderedJson::object();
    doc["gameAchievements"] = std::move(achievements);
    doc["achievementsSynced"] = achievementsSynced;
    doc["allEndingsCompleted"] = allEndingsCompleted;
    doc["saveDataVersion"] = saveDataVersion;
    return doc;
}

bool PlayerData::ToJsonText(std::string& out, std::string& error) const {
    try {
        out = ToJson().dump(2);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

namespace {

// Reads a JSON text into an ordered document as OrderedJson::parse does (a repeated key keeps its
// first place and takes its last value; the same error texts), with each object's keys found through
// a hash table while it is read instead of a walk over the keys read so far.
class OrderedDocumentReader {
public:
    explicit OrderedDocumentReader(OrderedJson& root) : root_(root) {}
    const std::string& error() const { return error_; }

    bool null() { return place(OrderedJson(nullptr)); }
    bool boolean(bool v) { return place(OrderedJson(v)); }
    bool number_integer(OrderedJson::number_integer_t v) { return place(OrderedJson(v)); }
    bool number_unsigned(OrderedJson::number_unsigned_t v) { return place(OrderedJson(v)); }
    bool number_float(OrderedJson::number_float_t v, const std::string&) { return place(OrderedJson(v)); }
    bool string(std::string& v) { return place(OrderedJson(std::move(v))); }
    bool binary(OrderedJson::binary_t&) { return false; }  // never in a JSON text
    bool start_object(std::size_t) { return open(OrderedJson::object()); }
    bool key(std::string& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(OrderedJson::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = e.what();
        return false;
    }

private:
    struct Open {
        OrderedJson* value;
        std::unordered_map<std::string, size_t> keys;  // objects: key -> place among the members
    };

    OrderedJson* put(OrderedJson&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Open& top = open_.back();
        if (top.value->is_array()) {
            auto& items = top.value->get_ref<OrderedJson::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        OrderedMembers& members = MembersOf(*top.value);
        auto [at, fresh] = top.keys.try_emplace(key_, members.size());
        if (!fresh) {
            members[at->second].second = std::move(v);
            return &members[at->second].second;
        }
        members.emplace_back(std::move(key_), std::move(v));
        return &members.back().second;
    }
    bool place(OrderedJson&& v) {
        put(std::move(v));
        return true;
    }
    bool open(OrderedJson&& container) {
        // A container's parent grows only after the container is closed, so the pointer holds.
        open_.push_back({put(std::move(container)), {}});
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    OrderedJson& root_;
    std::vector<Open> open_;
    std::string key_;
    std::string error_;
};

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
    OrderedDocumentReader reader(doc);
    if (!OrderedJson::sax_parse(text, &reader)) {
        error = reader.error();
        return false;
    }
    if (!doc.is_object()) {
        error = "the text is " + std::string(doc.type_name()) + ", not a record";
        return false;
    }
    PlayerData record;
    if (auto it = doc.find("gameAchievements"); it != doc.end()) {
        if (!it->is_object()) {
            error = "gameAchievements is " + std::string(it->type_name()) + ", expected an object";
            return false;
        }
        // A known key keeps its place, a new one goes last (the map's own insert searches every key).
        AchievementMap::Container& list = record.gameAchievements;
        std::unordered_map<std::string, size_t> known;
        for (size_t i = 0; i < list.size(); ++i) known.emplace(list[i].first, i);
        list.reserve(list.size() + it->size());
        for (const auto& [key, value] : it->items()) {
            bool unlocked = false;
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
    if (auto it = doc.find("saveDataVersion"); it != doc.end() &&
                                               !ReadInt32(*it, "saveDataVersion", record.saveDataVersion, error))
        return false;
    out = std::move(record);
    return true;
}

}  // namespace unseen
