#pragma once
// A bot's route (--bot FILE, content/routes/*.route.json): the steps a player takes toward one goal.
//
//   {"scene": "level",                       optional: the scene to start in when --scene is not given
//    "keys": {"interact": "e", ...},         optional: the keys the bot presses (defaults below)
//    "steps": [
//      {"walkTo": "Kitchen" | "Level/House/Ground/Kitchen" | [x, y, z], "within": 0.6, "timeout": 60},
//      {"lookAt": "Painting_Cat" | [x, y, z]},
//      {"interact": true},
//      {"talk": true, "timeout": 60},         the conversation through: interact on every line (at a
//                                             choice that takes the first); begins one if none runs
//      {"talk": true, "choices": [2, 1]},     the same, taking these choices (1 is the top) at the
//                                             choices it meets, in order, with the navigation keys;
//                                             the step fails when it ends before all were offered
//      {"choose": 1},                         the first choice on screen is 1
//      {"press": "escape", "hold": 0.5},
//      {"wait": 2.0},                         seconds of real (unscaled) time
//      {"expect": "Player/FirstPersonController.disableMovement == false", "timeout": 5}
//    ]}
//
// Any step may carry a "note" text for whoever reads the route. Distances in metres, times in
// seconds of unscaled time.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace unseen {

struct BotKeys {
    std::string forward = "w", back = "s", left = "a", right = "d";
    std::string interact = "e";
    std::string choiceDown = "downArrow";  // moves the selection to the next choice
    std::string submit = "enter";          // picks the selected choice
};

struct BotTarget {
    bool isObject = false;
    std::string object;  // a name or a path
    Vec3 point;
    std::string describe() const;
};

struct BotStep {
    enum class Kind { WalkTo, LookAt, Interact, Talk, Choose, Press, Wait, Expect };
    Kind kind = Kind::Wait;
    BotTarget target;        // WalkTo, LookAt
    float within = 0.6f;     // WalkTo: done this close to the end of the path (metres, level distance)
    float timeout = 0;       // WalkTo, LookAt, Talk, Expect: seconds before the step fails; 0 = the default
    int choice = 1;          // Choose: 1-based, top to bottom
    std::vector<int> choices;  // Talk: the choices to take, in the order they are offered (1-based)
    std::string key;         // Press
    float seconds = 0;       // Wait: how long; Press: how long to hold
    std::string expectation; // Expect
    std::string text;        // the step as written, for messages
};

struct BotRoute {
    std::string file;
    std::string scene;
    BotKeys keys;
    std::vector<BotStep> steps;
};

// Reads and checks a route. On failure `error` is one line naming the file and the step.
bool LoadBotRoute(const std::string& path, BotRoute& route, std::string& error);
bool ParseBotRoute(const Json& doc, const std::string& label, BotRoute& route, std::string& error);

}  // namespace unseen
