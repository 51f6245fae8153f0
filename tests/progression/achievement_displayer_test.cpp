// The achievements view: the count and the pictures, filled once before its first frame.
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "tests/progression/achievement_world.h"

namespace unseen::test {
namespace {

// Both the sprite each icon is built with and the value the tests compare against, so an icon the
// view never touched reads back as exactly this path.
constexpr const char* kLocked = "textures/achievement_locked.png";

// A view of three achievements; `extraId` names the third.
std::string ViewScene(const std::string& extraId = "Cats") {
    // NAME and LOCKED are placeholders that the loop overwrites once for each icon. The search is
    // case-sensitive, so it passes over the lower-case "name" field, and the lengths 4 and 6 are
    // those of the placeholder words.
    std::string icon = R"({"name": "NAME", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "LOCKED"}]})";
    std::string entries, children;
    for (const std::string& id : {std::string("EndingA"), std::string("Job"), extraId}) {
        std::string child = icon;
        child.replace(child.find("NAME"), 4, id);
        child.replace(child.find("LOCKED"), 6, kLocked);
        // The comma always comes first because the Progress object already opens the children
        // list; entries starts its own list and so skips the comma on the first round.
        children += "," + child;
        // The id Missing borrows the Cats picture, so its key is the only unusual thing about that
        // entry.
        entries += std::string(entries.empty() ? "" : ",") + R"({"achievementId": ")" + id + R"(", "imageUI": "View/)" + id +
                   R"(", "unlockedSprite": "textures/achievement_)" + (id == "Missing" ? "Cats" : id) + R"(.png"})";
    }
    // The view is built inactive, so a test can change the record between Build and Open and
    // decide when the first frame comes.
    return R"({"objects": [{"name": "View", "active": false, "components": [
        {"type": "AchievementDisplayer", "progressText": "View/Progress", "achievements": [)" + entries + R"(]}],
      "children": [{"name": "Progress", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "-/-"}]})" +
           children + "]}]}";
}

class AchievementDisplayerTest : public AchievementWorld {
protected:
    // Opens the view (its first frame) and returns the progress text.
    std::string Open() {
        world->FindByPath("View")->SetActive(true);
        Frames(1);
        return get<Text>("View/Progress")->GetText();
    }
    std::string pictureOf(const char* path) {
        Image* image = get<Image>(path);
        // An absent image or sprite gives an empty path, which makes the caller's comparison fail
        // instead of dereferencing null.
        return image && image->sprite ? image->sprite->path() : "";
    }
};

TEST_F(AchievementDisplayerTest, AFreshRecordReadsZeroOfNineWithEveryPictureLocked) {
    BuildManagers();
    Build(ViewScene());
    EXPECT_EQ(Open(), "0/9");
    for (const char* path : {"View/EndingA", "View/Job", "View/Cats"}) EXPECT_EQ(pictureOf(path), kLocked) << path;
}

TEST_F(AchievementDisplayerTest, UnlockedAchievementsShowTheirPictureAndTheViewIsFilledOnlyOnce) {
    BuildManagers();
    // Eight and Caught have no entry in this view, yet they count: four unlocked keys give 4/9
    // although only two pictures change.
    for (const char* key : {"EndingA", "Cats", "Eight", "Caught"}) manager()->UnlockAchievement(key);
    Build(ViewScene());
    EXPECT_EQ(Open(), "4/9");
    EXPECT_EQ(pictureOf("View/EndingA"), "textures/achievement_EndingA.png");
    EXPECT_EQ(pictureOf("View/Job"), kLocked);
    EXPECT_EQ(pictureOf("View/Cats"), "textures/achievement_Cats.png");

    manager()->UnlockAchievement("Job");
    world->FindByPath("View")->SetActive(false);
    EXPECT_EQ(Open(), "4/9") << "not refreshed after its first frame";
    EXPECT_EQ(pictureOf("View/Job"), kLocked);
}

// The total follows the record, not a fixed nine: Extra becomes a tenth entry and the one that is
// unlocked, hence 1/10.
TEST_F(AchievementDisplayerTest, AnUnknownUnlockedKeyCountsInTheTotal) {
    BuildManagers();
    manager()->UnlockAchievement("Extra");
    Build(ViewScene());
    EXPECT_EQ(Open(), "1/10");
}

TEST_F(AchievementDisplayerTest, AViewEntryTheRecordLacksKeepsItsPictureWithAWarning) {
    BuildManagers();
    manager()->UnlockAchievement("EndingA");
    // The third id is the odd one, which is why the warning names index 2.
    Build(ViewScene("Missing"));
    EXPECT_EQ(Open(), "1/9");
    EXPECT_EQ(pictureOf("View/Missing"), kLocked);
    EXPECT_EQ(pictureOf("View/EndingA"), "textures/achievement_EndingA.png");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "View, achievements[2]"));
}

TEST_F(AchievementDisplayerTest, WithADamagedSaveTheViewShowsWhatThisRunUnlocked) {
    // The file has to be in place before BuildManagers, because the store reads it when it is
    // created.
    writeSave("damaged");
    BuildManagers();
    Build(ViewScene());
    EXPECT_EQ(Open(), "0/9") << "nothing unlocked in this run yet";
    world->FindByPath("View")->SetActive(false);

    manager()->UnlockAchievement("Job");
    // The first view is still in the world under the same name, so the new one is reached through
    // the returned root and not by the path "View".
    GameObject* later = Build(ViewScene()).at(0);  // the menu built again later in the run
    later->SetActive(true);
    Frames(1);
    EXPECT_EQ(later->FindChild("Progress")->GetComponent<Text>()->GetText(), "1/9");
    EXPECT_EQ(later->FindChild("Job")->GetComponent<Image>()->sprite->path(), "textures/achievement_Job.png");
    EXPECT_EQ(saveText(), "damaged");
}

}  // namespace
}  // namespace unseen::test
