/*
 * Holds the unlocked identifiers in memory and mirrors them to one JSON file. A sign-in loads the
 * file into unlocked_; a new unlock is appended there, the file is rewritten whole, and the answer
 * is true only if the write succeeded. File failures are logged and answered as InternalError or
 * false.
 */
#include "engine/services/local_achievement_service.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace unseen {

namespace {
constexpr int kRecordDepth = 4;  // {"unlocked": [texts]}
}

LocalAchievementService::LocalAchievementService(std::string recordPath, ServiceAnswers& answers)
    : AchievementService(answers), path_(std::move(recordPath)) {}

bool LocalAchievementService::ReadRecord(const std::string& path, std::vector<std::string>& unlocked, std::string& error) {
    unlocked.clear();
    std::error_code ec;
    // An error from the check itself does not count as absent; it falls through to the read, which
    // decides.
    if (!std::filesystem::exists(path, ec) && !ec) return true;  // nothing unlocked yet
    std::string text;
    if (!ReadFileText(path, text, &error)) return false;
    return ParseRecord(text, unlocked, error);
}

bool LocalAchievementService::ParseRecord(std::string_view text, std::vector<std::string>& unlocked, std::string& error) {
    unlocked.clear();
    nlohmann::json doc;
    std::string parseError;
    if (!ParseJsonText(text, doc, parseError, kRecordDepth)) return error = "not JSON, " + parseError, false;
    // The order matters: a text subscript throws on an array, and on an object it would add a
    // missing key, so both tests come before it.
    if (!doc.is_object() || !doc.contains("unlocked") || !doc["unlocked"].is_array())
        return error = "no \"unlocked\" list", false;
    const nlohmann::json& list = doc["unlocked"];
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string() || list[i].get<std::string>().empty())
            return error = "\"unlocked\"[" + std::to_string(i) + "] is not an identifier", false;
        unlocked.push_back(list[i].get<std::string>());
    }
    return true;
}

bool LocalAchievementService::writeRecord(std::string& error) const {
    nlohmann::ordered_json doc = {{"unlocked", unlocked_}};
    std::string folder = std::filesystem::path(path_).parent_path().string();
    // A bare file name has no parent folder to create. If the folder cannot be made, the write is
    // not tried.
    return (folder.empty() || EnsureDirectory(folder, &error)) && WriteFileAtomic(path_, doc.dump(2), &error);
}

void LocalAchievementService::BeginSignIn(SignInCallback onStatus) {
    std::string error;
    // A local list, because a failed read can leave part of a record behind: ["a", ""] fails at
    // index 1 with "a" already added. unlocked_ is replaced only after a full read.
    std::vector<std::string> record;
    if (!ReadRecord(path_, record, error)) {
        Log::Warning("Local achievement record " + path_ + " is unusable (" + error + "): not signed in");
        AnswerSignIn(std::move(onStatus), SignInStatus::InternalError);
        return;
    }
    unlocked_ = std::move(record);
    AnswerSignIn(std::move(onStatus), SignInStatus::Success);
}

void LocalAchievementService::BeginUnlock(const std::string& identifier, UnlockCallback onAnswer) {
    if (identifier.empty()) {
        AnswerUnlock(std::move(onAnswer), false);
        return;
    }
    // A repeated unlock succeeds without touching the file, which also keeps duplicates from being
    // appended.
    if (std::find(unlocked_.begin(), unlocked_.end(), identifier) != unlocked_.end()) {
        AnswerUnlock(std::move(onAnswer), true);
        return;
    }
    unlocked_.push_back(identifier);
    std::string error;
    if (!writeRecord(error)) {
        // Takes the append back, so that a retry writes again instead of finding the identifier
        // above and answering true.
        unlocked_.pop_back();
        Log::Warning("Cannot write the local achievement record: " + error);
        AnswerUnlock(std::move(onAnswer), false);
        return;
    }
    AnswerUnlock(std::move(onAnswer), true);
}

}  // namespace unseen
