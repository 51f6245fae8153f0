#pragma once
// The player's key-value preferences (settings, "seen the intro"): integers, floats and texts, each
// read with a default. Kept as JSON in the configuration folder, replaced atomically. Changes are
// held in memory and written behind: at the end of a frame at most every kWriteInterval seconds (a
// slider dragged across writes a few times, not 60 times a second, each with a wait for the disk),
// and when the store is destroyed at shutdown.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/frame_system.h"

namespace unseen {

// What a key holds, so a reader can tell a value of another type from a missing one.
enum class PreferenceKind { None, Int, Float, Text, Other };

class Preferences {
public:
    // Real seconds between two writes while changes keep coming.
    static constexpr double kWriteInterval = 0.5;

    // Empty path: kept in memory only (tests).
    explicit Preferences(std::string filePath = {});
    // Writes what is not written yet.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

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
    // Writes now. Returns false (and logs) when the file cannot be written; the changes stay pending.
    // After a damaged file that could not be copied aside, never writes (said once, at load).
    bool Save();
    // Whether changes wait to be written.
    bool dirty() const { return dirty_; }
    // Writes the pending changes when the last write is kWriteInterval or more before `nowSeconds`
    // (real time). The frame's end calls it (PreferencesWriter).
    void FlushIfDue(double nowSeconds);

    const std::string& filePath() const { return path_; }

    // The text of a preferences file: a JSON object of keys. False with why in `error`.
    static bool Parse(std::string_view text, nlohmann::json& values, std::string& error);

private:
    void load();
    void changed() { dirty_ = true; }
    // Keys, and at most a few levels below them for values of other kinds.
    static constexpr int kDepth = 8;
    nlohmann::json values_ = nlohmann::json::object();
    std::string path_;
    bool dirty_ = false;
    // A damaged file that could not be copied aside is never written over.
    bool writeBlocked_ = false;
    double lastWrite_ = -1e9;
};

// Flushes the world's preferences at the end of each frame (when due).
class PreferencesWriter : public FrameSystem {
public:
    PreferencesWriter(World& world, Preferences& prefs);
    ~PreferencesWriter() override;
    PreferencesWriter(const PreferencesWriter&) = delete;
    PreferencesWriter& operator=(const PreferencesWriter&) = delete;
    void OnFrame(FramePhase phase, World& world) override;

private:
    World& world_;
    Preferences& prefs_;
};

}  // namespace unseen
