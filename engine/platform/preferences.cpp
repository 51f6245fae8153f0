/*
 * Keeps key-value preferences as one JSON object in memory and mirrors it to a file. The
 * constructor reads the file once; getters answer from memory, and setters and deletions change
 * memory and mark it dirty. At the end of a frame PreferencesWriter calls FlushIfDue, which passes
 * on to Save once enough time has gone by, and the destructor saves what is still pending. The
 * writer holds references to the world and the store, so both must outlive it.
 */
#include "engine/platform/preferences.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/files.h"

namespace unseen {

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) { load(); }

Preferences::~Preferences() {
    // Ignores the write interval: no later frame would come to flush these changes.
    if (dirty_) Save();
}

void Preferences::load() {
    if (path_.empty() || !FileExists(path_)) return;
    std::string text;
    if (!ReadFileText(path_, text)) {
        Log::Warning("Preferences " + path_ + ": cannot read the file; using defaults");
        return;
    }
    nlohmann::json doc;
    std::string error;
    if (!Parse(text, doc, error)) {
        // Keep the damaged file aside so the next write does not destroy what could be recovered;
        // when it cannot be kept, it is not written over either.
        std::string aside = path_ + ".damaged";
        std::error_code ec;
        std::filesystem::copy_file(path_, aside, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            writeBlocked_ = true;
            Log::Warning("Preferences " + path_ + ": " + error + "; using defaults. The file could not be copied to " +
                         aside + " (" + ec.message() + "), so it is left as it is and this run's preferences are "
                         "not written");
        } else {
            Log::Warning("Preferences " + path_ + ": " + error + "; using defaults (the file was copied to " + aside + ")");
        }
        // The text was parsed into a local document, so values_ is still the empty object and
        // getters give their defaults.
        return;
    }
    values_ = std::move(doc);
}

bool Preferences::Parse(std::string_view text, nlohmann::json& values, std::string& error) {
    if (!ParseJsonText(text, values, error, kDepth)) {
        error = "not JSON (" + error + ")";
        return false;
    }
    // An array or a bare number is valid JSON too, but has no keys. Refusing it here keeps values_
    // an object, which lookups and writes by key rely on.
    if (!values.is_object()) {
        error = "not a JSON object";
        values = nlohmann::json::object();
        return false;
    }
    return true;
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    int value = defaultValue;
    // A missing key and a value that does not convert both give the default; Kind tells the two
    // apart.
    return it != values_.end() && JsonToInt(*it, value) ? value : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    float value = defaultValue;
    // Only a number stored in floating-point form counts, so an integer 1 in the file gives the
    // default, while 1.0 is read.
    return it != values_.end() && it->is_number_float() && JsonToFloat(*it, value) ? value : defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
    // Creates the key or replaces its value, whatever type it held before.
    values_[key] = value;
    changed();
}

void Preferences::SetFloat(const std::string& key, float value) {
    // The float's shortest decimal form (0.02, not 0.019999999552965164): the file stays readable
    // and reads back as the same float.
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    // Parsing the short text as a double gives the number that prints the same way. A whole value
    // such as 1 is still stored as floating point, so GetFloat accepts it.
    values_[key] = ec == std::errc() ? std::strtod(std::string(text, end).c_str(), nullptr) : static_cast<double>(value);
    changed();
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    changed();
}

bool Preferences::HasKey(const std::string& key) const { return values_.contains(key); }

PreferenceKind Preferences::Kind(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return PreferenceKind::None;
    // A number that no int or float holds is of no kind a reader can take.
    if (int i = 0; it->is_number_integer()) return JsonToInt(*it, i) ? PreferenceKind::Int : PreferenceKind::Other;
    if (float f = 0; it->is_number_float()) return JsonToFloat(*it, f) ? PreferenceKind::Float : PreferenceKind::Other;
    if (it->is_string()) return PreferenceKind::Text;
    return PreferenceKind::Other;
}

void Preferences::DeleteKey(const std::string& key) {
    // Deleting a key that does not exist causes no write.
    if (values_.erase(key)) changed();
}

void Preferences::DeleteAll() {
    // An empty object rather than null, since Parse would refuse a file that holds null.
    values_ = nlohmann::json::object();
    changed();
}

void Preferences::FlushIfDue(double nowSeconds) {
    // After a write at 10.0 s, a change at 10.2 s waits for the first frame at 10.5 s or later.
    // The starting value of lastWrite_ lies far in the past, so the first change does not wait.
    if (!dirty_ || nowSeconds - lastWrite_ < kWriteInterval) return;
    // Set before the attempt, so a failing write is also retried, and logged, only once per
    // interval.
    lastWrite_ = nowSeconds;
    Save();
}

bool Preferences::Save() {
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    if (writeBlocked_) {  // said once, when the file was read
        // Clearing the flag stops FlushIfDue from trying again, although the changes stay in
        // memory only.
        dirty_ = false;
        return false;
    }
    std::string error;
    std::filesystem::path p(path_);
    if (p.has_parent_path() && !EnsureDirectory(p.parent_path().string(), &error)) {
        Log::Error("Preferences: " + error);
        return false;
    }
    if (!WriteFileAtomic(path_, values_.dump(2), &error)) {
        Log::Error("Preferences: " + error);
        return false;
    }
    dirty_ = false;
    return true;
}

PreferencesWriter::PreferencesWriter(World& world, Preferences& prefs) : world_(world), prefs_(prefs) {
    world_.AddSystem(FramePhase::EndOfFrame, this);
}

PreferencesWriter::~PreferencesWriter() { world_.RemoveSystem(this); }

void PreferencesWriter::OnFrame(FramePhase phase, World& world) {
    // Unscaled time keeps the writes going while the game is paused or slowed down.
    if (phase == FramePhase::EndOfFrame) prefs_.FlushIfDue(world.time().unscaledTime);
}

}  // namespace unseen
