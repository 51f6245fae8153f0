#pragma once
// The player's key-value preferences (settings, "seen the intro"): integers, floats and texts, each
// read with a default. Kept as JSON in the configuration folder; every change is written through with
// an atomic replace.
#include <nlohmann/json.hpp>
#include <string>

namespace unseen {

// What a key holds, so a reader can tell a value of another type from a missing one.
enum class PreferenceKind { None, Int, Float, Text, Other };

class Preferences {
public:
    // Empty path: kept in memory only (tests).
    explicit Preferences(std::string filePath = {});

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    PreferenceKind Kind(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes now; Set* already does. Returns false (and logs) when the file cannot be written.
    bool Save();

    const std::string& filePath() const { return path_; }

private:
    void load();
    nlohmann::json values_ = nlohmann::json::object();
    std::string path_;
};

}  // namespace unseen
