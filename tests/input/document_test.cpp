// The action document reader: the shipped document as the game needs it, and clear errors for bad ones.
#include <gtest/gtest.h>

#include <set>

#include "engine/input/action_document.h"

namespace unseen {
namespace {

// Both tests of the shipped document read this one file, so a change to its maps, actions or
// bindings has to be matched in the expected rows below.
std::string ContentFile() { return std::string(UNSEEN_TEST_CONTENT_DIR) + "/input/PlayerControls.json"; }

// "Action|kind|name|path|processors|groups", kind C composite, P part, B plain binding.
std::string Row(const InputBinding& b) {
    // The composite flag is tested first, so a binding carrying both flags would print as C. A
    // binding with neither flag prints as B.
    const char* kind = b.isComposite ? "C" : b.isPartOfComposite ? "P" : "B";
    return b.action + "|" + kind + "|" + b.name + "|" + b.path + "|" + b.processors + "|" + b.groups;
}

// Compares every action and binding of the first map as text and in order, so an addition, a
// removal or a swap of two rows fails here.
TEST(PlayerControlsDocument, HoldsTheGameplayMapAsDesigned) {
    std::string error;
    // On failure the reader returns a null result and puts the reason in error. The assert stops
    // the test before the pointer is used and prints that reason.
    auto asset = ReadActionDocumentFile(ContentFile(), error);
    ASSERT_TRUE(asset) << error;
    EXPECT_EQ(asset->name(), "PlayerControls");
    // This has to be an assert, because the maps are picked by index: gameplay is 0 here and the
    // menu map is 1 in the next test.
    ASSERT_EQ(asset->actionMaps().size(), 2u);
    InputActionMap& map = *asset->actionMaps()[0];
    EXPECT_EQ(map.name(), "Gameplay");
    // Each action becomes name, type, control type and a check mark, as in "Jump|1|Button|-". The
    // type is printed as the enum's integer, so renumbering the enum fails this test even when the
    // document is unchanged.
    std::vector<std::string> actions;
    for (const auto& a : map.actions())
        actions.push_back(a->name() + "|" + std::to_string(static_cast<int>(a->type())) + "|" + a->expectedControlType() +
                          "|" + (a->initialStateCheck() ? "check" : "-"));
    // Only Movement and Look have the initial state check. With it, a stick or key already held
    // when the map is enabled acts at once, which the player input tests rely on when gameplay
    // returns from the menus.
    std::vector<std::string> expectedActions{"Movement|0|Vector2|check", "Look|0|Vector2|check", "Sprint|2|Button|-",
                                             "Interact|1|Button|-", "Jump|1|Button|-", "Pause|1|Button|-"};
    EXPECT_EQ(actions, expectedActions);
    std::vector<std::string> rows;
    for (const InputBinding* b : map.bindings()) rows.push_back(Row(*b));
    const std::string K = "KeyboardAndMouse";
    // A composite comes directly before its parts and has no groups of its own; the parts carry
    // them. The processor list is compared as written, and its order matters: the pointer delta is
    // normalized before it is inverted.
    std::vector<std::string> expected{
        "Movement|C|WASD|2DVector(mode=1)||",       "Movement|P|up|<Keyboard>/w||" + K,
        "Movement|P|down|<Keyboard>/s||" + K,       "Movement|P|left|<Keyboard>/a||" + K,
        "Movement|P|right|<Keyboard>/d||" + K,      "Movement|B||<Gamepad>/leftStick||Gamepad",
        "Look|B||<Pointer>/delta|NormalizeVector2,InvertVector2|" + K,
        "Look|B||<Gamepad>/rightStick|InvertVector2|Gamepad",
        "Look|B||<DualShockGamepad>/rightStick|InvertVector2|Gamepad",
        "Interact|B||<Keyboard>/e||" + K,           "Interact|B||<Mouse>/leftButton||" + K,
        "Interact|B||<Gamepad>/buttonSouth||Gamepad", "Interact|B||<Touchscreen>/primaryTouch/tap||Gamepad;Touch",
        "Jump|B||<Keyboard>/space||" + K,           "Jump|B||<Gamepad>/buttonEast||Gamepad",
        "Pause|B||<Keyboard>/p||" + K,              "Pause|B||<Gamepad>/start||Gamepad",
        "Pause|B||<Keyboard>/enter||" + K,          "Pause|B||<Keyboard>/escape||" + K};
    EXPECT_EQ(rows, expected);
    // The action must still exist although nothing is bound to it, because PlayerControls::Create
    // fails when Gameplay/Sprint is absent.
    EXPECT_EQ(asset->FindAction("Gameplay/Sprint")->bindings().size(), 0u) << "sprint comes only from the touch widget";
}

// Actions and schemes are compared in full here, but bindings only by their number and by chosen
// rows.
TEST(PlayerControlsDocument, HoldsTheMenuMapAndSchemesAsDesigned) {
    std::string error;
    auto asset = ReadActionDocumentFile(ContentFile(), error);
    ASSERT_TRUE(asset) << error;
    InputActionMap& map = *asset->actionMaps()[1];
    EXPECT_EQ(map.name(), "UI_Navigation");
    std::vector<std::string> actions;
    for (const auto& a : map.actions())
        actions.push_back(a->name() + "|" + std::to_string(static_cast<int>(a->type())) + "|" + a->expectedControlType() +
                          "|" + (a->initialStateCheck() ? "check" : "-"));
    // This map has a Pause action of its own, separate from the gameplay one. Only Point and Click
    // ask for the initial state check.
    std::vector<std::string> expectedActions{
        "Pause|1|Button|-",        "Navigate|2|Vector2|-",       "Submit|1|Button|-",
        "Cancel|1|Button|-",       "Point|2|Vector2|check",      "Click|2|Button|check",
        "ScrollWheel|2|Vector2|-", "RightClick|2|Button|-",      "MiddleClick|2|Button|-",
        "TrackedDevicePosition|2|Vector3|-", "TrackedDeviceOrientation|2|Quaternion|-"};
    EXPECT_EQ(actions, expectedActions);
    std::vector<std::string> rows;
    for (const InputBinding* b : map.bindings()) rows.push_back(Row(*b));
    // The count notices a row added or dropped among those not spelled out below, and as an assert
    // it keeps the indexes, which run up to 44, in range.
    ASSERT_EQ(rows.size(), 45u);
    const std::string K = "KeyboardAndMouse", G = "Gamepad";
    // Spot rows where a slip would change what a key does in the menus.
    EXPECT_EQ(rows[0], "Pause|B||<Keyboard>/p||" + K);
    EXPECT_EQ(rows[1], "Pause|B||<Gamepad>/start||" + G);
    // Escape has an empty group field, unlike the P key and the pad's start button in the two rows
    // before it.
    EXPECT_EQ(rows[2], "Pause|B||<Keyboard>/escape||");
    EXPECT_EQ(rows[3], "Navigate|C|Gamepad|2DVector||");
    EXPECT_EQ(rows[6], "Navigate|P|down|<Gamepad>/leftStick/down||" + G);
    EXPECT_EQ(rows[12], "Navigate|B||<Gamepad>/dpad||" + G);
    EXPECT_EQ(rows[13], "Navigate|C|Joystick|2DVector||");
    EXPECT_EQ(rows[18], "Navigate|C|Keyboard|2DVector||");
    EXPECT_EQ(rows[26], "Navigate|P|right|<Keyboard>/rightArrow||");
    // Groups are compared as text, so their order counts: this row has Touch;Gamepad where the
    // gameplay tap binding has Gamepad;Touch.
    EXPECT_EQ(rows[29], "Point|B||<Touchscreen>/touch*/position||Touch;Gamepad");
    EXPECT_EQ(rows[32], "Click|B||<Touchscreen>/touch*/press||Touch;Gamepad");
    // Cancel's rows stand before Submit's, although the action list has Submit first, so the row
    // order can't be worked out from the action order.
    EXPECT_EQ(rows[39], "Cancel|B||*/{Cancel}||" + G);
    // Space cancels and Enter submits in the menus. The paused menu test for player input depends
    // on this pair.
    EXPECT_EQ(rows[41], "Cancel|B||<Keyboard>/space||" + K);
    EXPECT_EQ(rows[42], "Submit|B||*/{Submit}||" + G);
    EXPECT_EQ(rows[44], "Submit|B||<Keyboard>/enter||" + K);

    std::vector<std::string> schemes;
    for (const auto& s : asset->controlSchemes()) {
        std::string text = s.name + "|" + s.bindingGroup;
        // A question mark is added to a device that is optional or an alternative. None of the
        // expected texts has one, so every listed device must be a plain requirement.
        for (const auto& d : s.devices) text += "|" + d.devicePath + (d.isOptional || d.isOR ? "?" : "");
        schemes.push_back(text);
    }
    std::vector<std::string> expectedSchemes{"KeyboardAndMouse|KeyboardAndMouse|<Keyboard>|<Mouse>",
                                             "Gamepad|Gamepad|<Gamepad>", "Touch|Touch|<Touchscreen>"};
    EXPECT_EQ(schemes, expectedSchemes);

    // The set drops repeats while total counts every map, action and binding, so the two agree
    // only when no id occurs twice. Two equal ids would leave the set one short.
    std::set<std::string> ids;
    size_t total = 0;
    for (const auto& m : asset->actionMaps()) {
        ids.insert(m->id());
        ++total;
        for (const auto& a : m->actions()) {
            ids.insert(a->id());
            ++total;
            for (const auto& b : a->bindings()) {
                ids.insert(b.id);
                ++total;
            }
        }
    }
    EXPECT_EQ(ids.size(), total) << "every map, action and binding has its own id";
    // A single empty id would still be unique and pass the size comparison, so it needs this
    // check.
    EXPECT_FALSE(ids.count(""));
}

// One faulty document: label names it in the test trace, and every string in mentions has to occur
// in the error.
struct BadDocument {
    const char* label;
    std::string text;
    std::vector<std::string> mentions;
};

// The id a1 is fixed because the "reused id" case gives the same one to a binding.
const std::string kGoodAction = R"({"name": "Jump", "type": "Button", "id": "a1"})";
// Wraps the two fragments in one complete map called Gameplay, so any fault comes from the
// fragment itself. Each argument is the inside of a JSON array, and an empty string gives an empty
// array.
std::string MapWith(const std::string& actions, const std::string& bindings) {
    return R"({"name": "P", "maps": [{"name": "Gameplay", "id": "m1", "actions": [)" + actions + R"(], "bindings": [)" +
           bindings + "]}]}";
}

TEST(ActionDocumentReader, ErrorsNameTheFileAndThePlace) {
    // Bindings are numbered from zero with composites included, so in "unknown part" the composite
    // is [0] and the faulty part [1]. The processor parameter case needs the J delimiter because
    // its text contains a closing parenthesis followed by a quote, which would end a plain raw
    // string.
    const BadDocument cases[] = {
        {"not json", "{\"maps\": [", {"is not valid JSON"}},
        {"no maps", R"({"name": "P"})", {"\"maps\""}},
        {"map without name", R"({"maps": [{"actions": [], "bindings": []}]})", {"map [0]", "\"name\""}},
        {"unknown type", MapWith(R"({"name": "Jump", "type": "Toggle"})", ""), {"map 'Gameplay'", "action 'Jump'", "Toggle"}},
        {"action without type", MapWith(R"({"name": "Jump"})", ""), {"action 'Jump'", "\"type\""}},
        {"binding to a missing action", MapWith(kGoodAction, R"({"path": "<Keyboard>/w", "action": "Jmup"})"),
         {"map 'Gameplay'", "binding [0] '<Keyboard>/w'", "'Jmup'"}},
        {"unknown processor", MapWith(kGoodAction, R"({"path": "<Keyboard>/w", "action": "Jump", "processors": "Squash"})"),
         {"binding [0] '<Keyboard>/w'", "unknown processor 'Squash'"}},
        {"bad processor parameter",
         MapWith(kGoodAction, R"J({"path": "<Keyboard>/w", "action": "Jump", "processors": "InvertVector2(invertZ=true)"})J"),
         {"binding [0]", "invertZ"}},
        {"bad path", MapWith(kGoodAction, R"({"path": "Keyboard/w", "action": "Jump"})"), {"binding [0] 'Keyboard/w'"}},
        {"part without composite",
         MapWith(kGoodAction, R"({"path": "<Keyboard>/w", "action": "Jump", "name": "up", "isPartOfComposite": true})"),
         {"binding [0]", "without its composite"}},
        {"composite without parts", MapWith(kGoodAction, R"({"path": "2DVector", "action": "Jump", "isComposite": true})"),
         {"binding [0] '2DVector'", "without parts"}},
        {"unknown part",
         MapWith(kGoodAction, R"({"path": "2DVector", "action": "Jump", "isComposite": true},
                                 {"path": "<Keyboard>/w", "action": "Jump", "name": "forward", "isPartOfComposite": true})"),
         {"binding [1] '<Keyboard>/w'", "'forward'"}},
        {"reused id", MapWith(kGoodAction, R"({"path": "<Keyboard>/w", "action": "Jump", "id": "a1"})"),
         {"binding [0]", "reuses the id a1"}},
        {"scheme without name", R"({"maps": [], "controlSchemes": [{"bindingGroup": "X"}]})", {"control scheme [0]"}},
    };
    for (const BadDocument& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        EXPECT_EQ(ReadActionDocument(c.text, "content/input/Broken.json", error), nullptr);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the message begins with this prefix.
        EXPECT_EQ(error.rfind("Input actions content/input/Broken.json: ", 0), 0u) << error;
        // Each fragment may stand anywhere in the message, which leaves the rest of the wording
        // free to change.
        for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    }
}

// A file that can't be read gives a null result and a message, just as bad content does.
TEST(ActionDocumentReader, MissingFileIsNamed) {
    std::string error;
    EXPECT_EQ(ReadActionDocumentFile("/nonexistent/Controls.json", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/Controls.json"), std::string::npos);
}

}  // namespace
}  // namespace unseen
