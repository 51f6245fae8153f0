#include "engine/platform/preferences.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/files.h"

namespace unseen {

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) { load(); }

Preferences::~Preferences() {
    if (dirty_) Save();
}

void Preferences::load() {
    if (path_.empty() || !FileExists(path_)) return;
    std::string text;
    if (!ReadFileText(path_, text)) {
        Log::Warning("Preferences " + path_ + ": cannot read the file; using defaults");
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        // Keep the damaged file aside so the next write does not destroy what could be recovered.
        std::string aside = path_ + ".damaged";
        std::error_code ec;
        std::filesystem::copy_file(path_, aside, std::filesystem::copy_options::overwrite_existing, ec);
        Log::Warning("Preferences " + path_ + ": not a JSON object; using defaults (the file was copied to " + aside + ")");
        return;
    }
    values_ = std::move(doc);
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number_float() ? it->get<float>() : defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
    values_[key] = value;
    changed();
}

void Preferences::SetFloat(const std::string& key, float value) {
    // The float's shortest decimal form (0.02, not 0.019999999552965164): the file stays readable
    // and reads back as the same float.
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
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
    if (it->is_number_integer()) return PreferenceKind::Int;
    if (it->is_number_float()) return PreferenceKind::Float;
    if (it->is_string()) return PreferenceKind::Text;
    return PreferenceKind::Other;
}

void Preferences::DeleteKey(const std::string& key) {
    if (values_.erase(key)) changed();
}

void Preferences::DeleteAll() {
    values_ = nlohmann::json::object();
    changed();
}

void Preferences::FlushIfDue(double nowSeconds) {
    if (!dirty_ || nowSeconds - lastWrite_ < kWriteInterval) return;
    lastWrite_ = nowSeconds;
    Save();
}

bool Preferences::Save() {
    if (path_.empty()) {
        dirty_ = false;
        return true;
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
    if (phase == FramePhase::EndOfFrame) prefs_.FlushIfDue(world.time().unscaledTime);
}

}  // namespace unseen
