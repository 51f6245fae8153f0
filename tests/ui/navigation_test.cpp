// The selected element, navigation by direction, submit, and pointer hit tests (topmost first).
#include "ui_fixture.h"

namespace unseen::test {
namespace {

// Makes a button whose click reaches the shared probe, with a stretched text child covering it.
// The Button object is left open until the closing brace is added after extra, so extra has to
// start with a comma and hold further Button fields.
std::string ButtonAt(const char* name, float x, float y, const char* extra = "") {
    return Element(name, std::string(R"("anchoredPosition": [)") + std::to_string(x) + ", " + std::to_string(y) +
                             R"(], "sizeDelta": [200, 60])",
                   std::string(R"({"type": "Image"}, {"type": "Button", "onClick": [{"target": "Probe", "component": "ValueProbe", "method": "Clicked"}])") +
                       extra + "}",
                   Element(std::string(name) + "Label", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                           R"({"type": "Text", "text": "Label"})"));
}

class NavigationTest : public UiFixture {
protected:
    void SetUp() override {
        //        A
        //        B   D
        //        C
        build(CanvasScene(ButtonAt("A", 0, -100) + "," + ButtonAt("B", 0, 0) + "," + ButtonAt("C", 0, 100) + "," +
                          ButtonAt("D", 400, 10)));
        frame();
        es = EventSystem::current(world);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use es
        // without checking it.
        ASSERT_NE(es, nullptr);
    }
    GameObject* obj(const char* name) { return world.FindByPath(std::string("Canvas/") + name); }
    // Gives "none" when nothing is selected, so a comparison fails with a readable name instead of
    // reading through a null pointer.
    std::string selectedName() { return es->currentSelectedGameObject() ? es->currentSelectedGameObject()->name() : "none"; }
    EventSystem* es = nullptr;
};

// One expected step. The same name in from and to means the selection has to stay where it is.
struct Move {
    const char* from;
    MoveDirection dir;
    const char* to;
};

TEST_F(NavigationTest, MovesToTheNearestElementInThatDirection) {
    // D sits at (400, 10), slightly lower than B at (0, 0). Right from B and Left from D must
    // therefore tolerate a 10 unit offset, while Up from D has to choose A, 110 units higher, over
    // B, which is just 10 units higher. C has nothing below it and A nothing to its left, so those
    // moves stay put.
    for (Move m : {Move{"A", MoveDirection::Down, "B"}, Move{"B", MoveDirection::Down, "C"},
                   Move{"C", MoveDirection::Down, "C"}, Move{"B", MoveDirection::Right, "D"},
                   Move{"D", MoveDirection::Left, "B"}, Move{"C", MoveDirection::Up, "B"},
                   Move{"A", MoveDirection::Left, "A"}, Move{"D", MoveDirection::Up, "A"}}) {
        // Selecting the start again for each case keeps one wrong move from spoiling those after
        // it.
        es->SetSelectedGameObject(obj(m.from));
        es->Navigate(m.dir);
        EXPECT_EQ(selectedName(), m.to) << "from " << m.from << " moving " << static_cast<int>(m.dir);
    }
}

TEST_F(NavigationTest, SkipsDisabledAndFollowsExplicitNeighbours) {
    // B remains visible but cannot be selected, so Down from A has to reach past it to C instead
    // of stopping.
    get<Button>("Canvas/B")->interactable = false;
    frame();
    es->SetSelectedGameObject(obj("A"));
    es->Navigate(MoveDirection::Down);
    EXPECT_EQ(selectedName(), "C") << "a disabled element is passed over";

    Button* c = get<Button>("Canvas/C");
    c->navigationMode = NavigationMode::Explicit;
    c->selectOnDown = get<Button>("Canvas/A");
    // This move starts from C, still selected from the step above. By position there is nothing
    // below C, so arriving at A can come only from the explicit link.
    es->Navigate(MoveDirection::Down);
    EXPECT_EQ(selectedName(), "A") << "explicit neighbours wrap where the author says";

    // In explicit mode a missing neighbour means no move: C lies below A and can be selected, yet
    // the selection stays on A.
    get<Button>("Canvas/A")->navigationMode = NavigationMode::Explicit;  // no neighbours set
    es->Navigate(MoveDirection::Down);
    EXPECT_EQ(selectedName(), "A");
}

TEST_F(NavigationTest, AnExplicitNeighbourThatCannotBeSelectedPassesTheMoveOn) {
    Button* a = get<Button>("Canvas/A");
    Button* b = get<Button>("Canvas/B");
    Button* c = get<Button>("Canvas/C");
    // All three buttons leave position lookup, so the first two moves have to follow the links A
    // to B to C. B is unavailable in two different ways, and its own selectOnDown still has to
    // carry the move on.
    for (Button* x : {a, b, c}) x->navigationMode = NavigationMode::Explicit;
    a->selectOnDown = b;
    b->selectOnDown = c;
    obj("B")->SetActive(false);  // a row hidden on a phone
    es->SetSelectedGameObject(obj("A"));
    es->Navigate(MoveDirection::Down);
    EXPECT_EQ(selectedName(), "C");
    obj("B")->SetActive(true);
    b->interactable = false;  // a locked row
    frame();
    es->SetSelectedGameObject(obj("A"));
    es->Navigate(MoveDirection::Down);
    EXPECT_EQ(selectedName(), "C");
    // B is still locked and now leads nowhere. The fallback by position finds C, the one
    // selectable button left below A.
    b->selectOnDown = nullptr;  // the chain ends: the move looks by position
    es->SetSelectedGameObject(obj("A"));
    es->Navigate(MoveDirection::Down);
    EXPECT_EQ(selectedName(), "C");
}

TEST_F(NavigationTest, FirstMoveWithNothingSelectedPicksAStart) {
    es->firstSelectedGameObject = obj("C");
    // The first move only places the selection. Had Up also been applied, the result would be B,
    // which sits right above C.
    es->Navigate(MoveDirection::Up);
    EXPECT_EQ(selectedName(), "C");
}

TEST_F(NavigationTest, SubmitActsOnTheSelectedElementOnly) {
    es->Submit();
    EXPECT_TRUE(probeCalls().empty()) << "nothing selected";
    get<Button>("Canvas/B")->Select();
    int fromCode = 0;
    // The counter is captured by reference, so it has to outlive the clicks sent to this button.
    // It runs beside the probe: one submit must reach both the action written in the scene and the
    // listener added from code.
    get<Button>("Canvas/B")->clickListeners.Connect([&] { ++fromCode; });
    es->Submit();
    EXPECT_EQ(probeCalls(), std::vector<std::string>{"click"});
    EXPECT_EQ(fromCode, 1);
    // B stays the last selected object but is now inactive, so the second submit must leave the
    // counter at 1.
    obj("B")->SetActive(false);
    es->Submit();
    EXPECT_EQ(fromCode, 1) << "a hidden selection takes no submit";
}

TEST_F(NavigationTest, ClickOnALabelPressesItsButtonAndSelectsIt) {
    int clicksOnD = 0;
    get<Button>("Canvas/D")->clickListeners.Connect([&] { ++clicksOnD; });
    // The label is a child without a Button of its own. Clicking its centre therefore checks that
    // the press travels up to D.
    UiRect d = rectOf("Canvas/D/DLabel");
    es->Click(d.center().x, d.center().y);
    EXPECT_EQ(clicksOnD, 1);
    EXPECT_EQ(selectedName(), "D");

    UiRect c = rectOf("Canvas/C");
    // Press on C, release over D. The listener count covers D, and the shared probe covers C: it
    // still holds just the one call from the first click.
    es->PointerDown(c.center().x, c.center().y);
    es->PointerUp(d.center().x, d.center().y);
    EXPECT_EQ(clicksOnD, 1) << "a press released elsewhere is no click";
    EXPECT_EQ(probeCalls().size(), 1u);
}

TEST_F(NavigationTest, TopmostElementTakesThePointer) {
    // A full-screen panel drawn after the buttons hides them from the pointer.
    build(R"({"objects": [{"name": "Over", "components": [{"type": "Canvas", "sortingOrder": 1}, {"type": "RectTransform"}],
        "children": [{"name": "Blocker", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                         {"type": "Image", "color": [0, 0, 0, 0.5]}]}]}]})");
    frame();
    // Building the second scene leaves the first in place, so B can still be found and is now
    // covered by a translucent panel on a canvas with a higher order.
    UiRect b = rectOf("Canvas/B");
    es->Click(b.center().x, b.center().y);
    EXPECT_TRUE(probeCalls().empty());

    // With raycastTarget off the panel is still drawn on top but no longer catches the pointer, so
    // the same click at the same point reaches B.
    get<Image>("Over/Blocker")->raycastTarget = false;
    frame();
    es->Click(b.center().x, b.center().y);
    EXPECT_EQ(probeCalls(), std::vector<std::string>{"click"});
}

TEST_F(NavigationTest, CanvasGroupCanLockASubtree) {
    // E is placed at y = 300, below C at y = 100, which makes it the natural target for Down from
    // C. That is what gives the navigation check below its meaning.
    build(R"({"objects": [{"name": "Second", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Locked", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "interactable": false}], "children": [
          {"name": "E", "components": [{"type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [200, 60]},
                                       {"type": "Image"}, {"type": "Button"}]}]}]}]})");
    frame();
    Button* e = get<Button>("Second/Locked/E");
    int clicks = 0;
    // E has no onClick in the scene, so the probe would not hear it; its clicks are counted
    // through a listener.
    e->clickListeners.Connect([&] { ++clicks; });
    UiRect r = e->rectTransform()->rect();
    es->Click(r.center().x, r.center().y);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(e->IsInteractable());
    es->SetSelectedGameObject(obj("C"));
    es->Navigate(MoveDirection::Down);
    EXPECT_EQ(selectedName(), "C") << "navigation skips it too";
    // Nothing on the button changes, only the group above it, so a click that now works shows that
    // the lock came from the group. The rectangle read earlier is reused, as unlocking moves
    // nothing.
    get<CanvasGroup>("Second/Locked")->interactable = true;
    frame();
    es->Click(r.center().x, r.center().y);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace unseen::test
