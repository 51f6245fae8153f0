// Where a LocalizedText puts its translation: the canvas label on its object, else any other label
// (a text in the 3D world), else its own `text` field; and what it leaves alone.
#include "game/settings/LocalizedText.h"
#include "tests/settings/localization_world.h"

namespace unseen::test {
namespace {

class LocalizedTextTest : public LocalizationWorld {
protected:
    // The empty key and the empty category hold real text here, so a LocalizedText with an unset
    // field would find "vuoto" or "senza categoria" if it were looked up. Leaving it alone and
    // looking it up therefore give different results.
    void SetUp() override {
        writeLanguage("it", R"({"items": {"rustyKey": "Chiave arrugginita", "": "vuoto"}, "": {"rustyKey": "senza categoria"}})");
    }
};

struct TargetCase {
    const char* name;
    std::string components;
    const char* label;      // what the object's label shows afterwards; null: the object has none
    const char* textField;  // what LocalizedText.text holds afterwards
};

TEST_F(LocalizedTextTest, TheTranslationGoesToTheScreenLabelTheWorldLabelOrTheTextField) {
    const std::string key = Localized("items", "rustyKey");
    const std::vector<TargetCase> cases{
        {"screen label", Label("?") + "," + key, "Chiave arrugginita", ""},
        {"world label", R"({"type": "WorldText", "text": "?"}, )" + key, "Chiave arrugginita", ""},
        {"no label", key, nullptr, "Chiave arrugginita"},
        {"no category", Label("authored") + R"(, {"type": "LocalizedText", "key": "rustyKey"})", "authored", ""},
        {"no key", Label("authored") + R"(, {"type": "LocalizedText", "category": "items"})", "authored", ""},
        {"no category, no label", R"({"type": "LocalizedText", "key": "rustyKey"})", nullptr, ""},
        {"key missing from the table", Label("?") + "," + Localized("items", "oldKey"), "oldKey", ""},
    };
    // All cases share one scene and one language switch. Case i becomes the object "Item i", and
    // the checking loop finds it again by that name, so both loops must number the cases alike.
    std::string objects = Manager();
    for (size_t i = 0; i < cases.size(); ++i) objects += "," + Object("Item " + std::to_string(i), cases[i].components);
    build(Scene(objects));
    switchTo("it");
    for (size_t i = 0; i < cases.size(); ++i) {
        const TargetCase& c = cases[i];
        SCOPED_TRACE(c.name);
        GameObject* o = world->FindByPath("Item " + std::to_string(i));
        ASSERT_TRUE(o);
        TextLabel* label = o->GetComponent<TextLabel>();
        if (c.label) {
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text, c.label);
        } else {
            EXPECT_EQ(label, nullptr);
        }
        EXPECT_EQ(o->GetComponent<LocalizedText>()->text, c.textField);
    }
    // The whole list is compared, so one warning is allowed across all seven objects: the unknown
    // key, which is also shown as its own translation.
    EXPECT_EQ(log.texts(LogLevel::Warning), std::vector<std::string>{"Key not found: oldKey"})
        << "unset bindings look nothing up";
}

TEST_F(LocalizedTextTest, ALabelLostAfterCreationSendsTheTranslationToTheTextField) {
    build(Scene(Manager() + "," + Object("Item", Label("?") + "," + Localized("items", "rustyKey"))));
    GameObject* item = world->FindByPath("Item");
    world->Destroy(item->GetComponent<Text>());
    // Destroy leaves the removal to this flush. It has to run before the switch, so that the
    // translation arrives when the label is already gone.
    world->FlushDestroyed();
    switchTo("it");
    EXPECT_EQ(item->GetComponent<LocalizedText>()->text, "Chiave arrugginita");
}

TEST_F(LocalizedTextTest, AnObjectInactiveSinceItsCreationIsTranslatedToo) {
    // The final false makes the object inactive from the start, so the switch has to reach a
    // component whose object was not active when the scene was built.
    build(Scene(Manager() + "," + Object("Item", Label("?") + "," + Localized("items", "rustyKey"), "", false)));
    switchTo("it");
    EXPECT_EQ(textOf("Item"), "Chiave arrugginita");
    EXPECT_EQ(get<LocalizedText>("Item")->text, "") << "it has a label";
}

}  // namespace
}  // namespace unseen::test
