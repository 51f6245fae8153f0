// Dropdown captions follow the language by copying already translated labels: the i-th label under
// the localizer in automatic mode, the named labels in manual mode; the closed box's caption follows
// the selected option after a switch; an inactive localizer sits the switch out.
#include "game/settings/DrowdownOptionsLocalizer.h"
#include "tests/settings/localization_world.h"

namespace unseen::test {
namespace {

// Each test authors one scene: a dropdown at Canvas/Box and, beside it, the localizer at
// Canvas/Options with its source labels as children. Text travels in two steps, from the language
// table into the labels and from the labels into the dropdown's options, so the helpers read the
// options and the caption separately.
class DropdownLocalizerTest : public LocalizationWorld {
protected:
    void SetUp() override {
        // Every key has a different text in each language, and both differ from the authored
        // "label ..." texts, so an expected string shows which stage it came from.
        writeLanguage("en", R"({"fps": {"30": "30 FPS", "60": "60 FPS", "max": "Unlimited", "extra": "Extra"}})");
        writeLanguage("pt", R"({"fps": {"30": "30 QPS", "60": "60 QPS", "max": "Ilimitado", "extra": "Mais"}})");
    }

    // A closed dropdown with three options showing option `value`, and a localizer whose object holds
    // `localizerChildren` and whose fields are `localizerFields`.
    void buildDropdown(const std::string& localizerFields, const std::string& localizerChildren, int value = 2,
                       bool withManager = true) {
        // The caption is authored as "?", a text no option or translation has, so any other
        // caption was written while the scene ran.
        const std::string box =
            Object("Box",
                   R"({"type": "RectTransform"}, {"type": "Dropdown", "value": )" + std::to_string(value) +
                       R"(, "captionText": "Canvas/Box/Caption", "options": [{"text": "a"}, {"text": "b"}, {"text": "c"}]})",
                   Object("Caption", R"({"type": "RectTransform"}, )" + Label("?")));
        // The comma goes in only when there are extra fields; an unconditional one would leave a
        // trailing comma and break the JSON in automatic mode.
        const std::string localizer =
            Object("Options", R"({"type": "DrowdownOptionsLocalizer", "dropdown": "Canvas/Box")" +
                                  (localizerFields.empty() ? "" : ", " + localizerFields) + "}",
                   localizerChildren);
        build(Scene((withManager ? Manager() + "," : std::string()) +
                    Object("Canvas", R"({"type": "Canvas"}, {"type": "RectTransform"})", box + "," + localizer)));
        frames(1);
    }
    static std::string OptionLabel(const std::string& name, const std::string& key) {
        return Object(name, Label("label " + key) + "," + Localized("fps", key), "", false);
    }
    std::vector<std::string> options() const {
        std::vector<std::string> out;
        for (const DropdownOption& o : get<Dropdown>("Canvas/Box")->options) out.push_back(o.text);
        return out;
    }
    std::string caption() const { return textOf("Canvas/Box/Caption"); }
};

TEST_F(DropdownLocalizerTest, AutomaticModeTakesTheIthLabelForOptionIAndSkipsLabelsPastTheLast) {
    // Four labels meet three options: "Extra" is the fourth, so it must neither replace an option
    // nor add one. The default value 2 selects the third option, which is why the caption follows
    // "Max".
    buildDropdown("", OptionLabel("30", "30") + "," + OptionLabel("60", "60") + "," + OptionLabel("Max", "max") + "," +
                          OptionLabel("Extra", "extra"));
    EXPECT_EQ(options(), (std::vector<std::string>{"label 30", "label 60", "label max"})) << "copied when it became active";
    EXPECT_EQ(caption(), "label max");
    switchTo("pt");
    EXPECT_EQ(options(), (std::vector<std::string>{"30 QPS", "60 QPS", "Ilimitado"}));
    EXPECT_EQ(caption(), "Ilimitado") << "the closed box shows the selected option again";
}

TEST_F(DropdownLocalizerTest, ManualModeChangesOnlyTheOptionsItNames) {
    // Two entries are usable and two are not: index 7 is past the last of three options, and index
    // 1 has no label. Option 1 therefore keeps "b", and as it is the selected one, the caption
    // must read "b" too.
    const std::string entries = R"("manualSettings": [
        {"LocalizedTextItem": "Canvas/Options/30", "index": 0},
        {"LocalizedTextItem": "Canvas/Options/Max", "index": 2},
        {"LocalizedTextItem": "Canvas/Options/60", "index": 7},
        {"LocalizedTextItem": null, "index": 1}])";
    buildDropdown(entries, OptionLabel("30", "30") + "," + OptionLabel("60", "60") + "," + OptionLabel("Max", "max"), 1);
    switchTo("pt");
    EXPECT_EQ(options(), (std::vector<std::string>{"30 QPS", "b", "Ilimitado"}));
    EXPECT_EQ(caption(), "b");
}

TEST_F(DropdownLocalizerTest, AnInactiveLocalizerSitsTheSwitchOutAndCatchesUpWhenActiveAgain) {
    buildDropdown("", OptionLabel("30", "30") + "," + OptionLabel("60", "60") + "," + OptionLabel("Max", "max"));
    // This first switch puts English into the options. Without it they would still hold the
    // authored "label ..." texts, and the check after the missed switch could not show that the
    // last copied language stays.
    switchTo("en");
    ASSERT_EQ(caption(), "Unlimited");
    GameObject* localizer = world->FindByPath("Canvas/Options");
    localizer->SetActive(false);
    switchTo("pt");
    EXPECT_EQ(options(), (std::vector<std::string>{"30 FPS", "60 FPS", "Unlimited"}));
    EXPECT_EQ(textOf("Canvas/Options/Max"), "Ilimitado") << "its labels are translated all the same";
    localizer->SetActive(true);
    // No frame runs between the activation and this check, so the copying has to happen within
    // SetActive itself.
    EXPECT_EQ(options(), (std::vector<std::string>{"30 QPS", "60 QPS", "Ilimitado"}));
    EXPECT_EQ(caption(), "Unlimited") << "the closed box waits for the next switch";
}

TEST_F(DropdownLocalizerTest, WithoutAManagerItWarnsOnceAndStillCopiesWhenAsked) {
    // With no manager nothing translates the label, so the test sets its text by hand and calls
    // UpdateText directly. One label for three options also shows that options without a label
    // keep their text.
    buildDropdown("", OptionLabel("30", "30"), 2, false);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "found no LocalizationManager"));
    get<TextLabel>("Canvas/Options/30")->SetText("thirty");
    get<DrowdownOptionsLocalizer>("Canvas/Options")->UpdateText();
    EXPECT_EQ(options(), (std::vector<std::string>{"thirty", "b", "c"}));
}

}  // namespace
}  // namespace unseen::test
