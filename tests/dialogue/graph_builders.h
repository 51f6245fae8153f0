#pragma once
// Dialogue documents for tests, written the way the files are: every line in all ten languages.
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/dialogue/dialogue_languages.h"

namespace unseen::test {

// A line in every language: the English text, and "<language>: <text>" in the others.
inline Json Line(const std::string& english, const std::string& voice = "") {
    Json text = Json::object();
    for (auto lang : kDialogueLanguages)
        text[std::string(lang)] = lang == "English" ? english : std::string(lang) + ": " + english;
    Json line = {{"text", text}};
    if (!voice.empty()) line["voice"] = voice;
    return line;
}
inline Json Npc(int id, std::vector<Json> lines, int next = -1) {
    Json n = {{"id", id}, {"type", "npc"}, {"lines", lines}};
    if (next >= 0) n["next"] = next;
    return n;
}
inline Json Choice(const std::string& english, int next = -1) {
    Json c = Line(english);
    if (next >= 0) c["next"] = next;
    return c;
}
inline Json Player(int id, std::vector<Json> choices) { return {{"id", id}, {"type", "player"}, {"choices", choices}}; }
inline Json Action(int id, const std::string& method, const Json& arg = Json(), int next = -1,
                   const std::string& target = "Stage", const std::string& component = "Stagehand") {
    Json a = {{"id", id}, {"type", "action"}, {"target", target}, {"component", component}, {"method", method}};
    if (!arg.is_null()) a["arg"] = arg;
    if (next >= 0) a["next"] = next;
    return a;
}
inline Json Graph(int start, std::vector<Json> nodes) { return {{"start", start}, {"nodes", nodes}}; }

}  // namespace unseen::test
