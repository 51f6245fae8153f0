#pragma once
// The UI server: lays out every canvas after the frame's updates, draws through the Overlay service
// (when there is one), keeps the hit-test list for pointers, and runs the UI's input path (UiInput)
// over the input module's devices once the input system is there.
#include <memory>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/handle.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_painter.h"

namespace unseen {

class World;
class Canvas;
class Dropdown;
class EventSystem;
class GameObject;
class Graphic;
class Selectable;
class Screen;
class UiInput;
class WorldText;
struct UiRect;

class UiSystem : public FrameSystem {
public:
    explicit UiSystem(World& world, FontLocator locator = FindFont);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void OnFrame(FramePhase phase, World& world) override;
    // Lays out and draws every canvas now (the frame does this in the Layout phase).
    void RunLayout();

    FontLibrary& fonts();
    Overlay* overlay() const { return overlay_; }
    void SetOverlay(Overlay* overlay) { overlay_ = overlay; }
    // The screen in pixels (from the Screen service; 1280x720 without one).
    Vec2 screenSize() const;

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    void Register(WorldText* t);
    void Unregister(WorldText* t);
    void Register(Selectable* s);
    void Unregister(Selectable* s);
    void Register(EventSystem* e);
    void Unregister(EventSystem* e);

    const std::vector<Selectable*>& selectables() const { return selectables_; }
    EventSystem* eventSystem() const { return eventSystems_.empty() ? nullptr : eventSystems_.front(); }
    // The topmost raycast target under a screen point, from the last layout.
    Graphic* RaycastTop(Vec2 screenPoint) const;

    Dropdown* openDropdown() const { return openDropdown_.get(); }
    void SetOpenDropdown(Dropdown* d);

    // Device input through the input module (on by default); off leaves only direct calls.
    void SetDeviceInput(bool enabled);
    bool deviceInput() const { return deviceInput_; }
    // Null until an InputSystem service exists.
    UiInput* input() const { return input_.get(); }

private:
    struct Hit {
        UiRect rect;
        Handle<Graphic> graphic;
    };
    void layoutCanvas(Canvas& canvas, Vec2 screen);
    void visit(GameObject& object, const UiPainter& painter, UiRect parentLocal, Vec2 offset, Vec2 scale, float alpha,
               bool interactable, bool blocks, float fontScale, float rasterPerPaint, bool screenSpace);
    void connectInput();

    World& world_;
    FontLocator locator_;
    std::unique_ptr<FontLibrary> fonts_;
    Overlay* overlay_ = nullptr;
    float textScale_ = 1;  // the player's text size, read at each layout
    Screen* screen_ = nullptr;
    std::unique_ptr<UiInput> input_;
    bool deviceInput_ = true;

    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> sorted_;
    std::vector<WorldText*> worldTexts_;
    std::vector<Selectable*> selectables_;
    std::vector<EventSystem*> eventSystems_;
    std::vector<Hit> hits_;
    Handle<Dropdown> openDropdown_;
    float openDropdownScale_ = 1;
};

}  // namespace unseen
