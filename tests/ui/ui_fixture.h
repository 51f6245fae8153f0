/*
 * Tests compose scene JSON with Element() and CanvasScene(), hand it to build(), which parses it
 * and adopts the objects into the active scene, then call frame() to tick the world. Results are
 * read back from the overlay, from objects found by path, or from the probe's call list.
 * CanvasScene() supplies the "Probe" object that probeCalls() looks up, so a scene written by hand
 * needs its own.
 */
#pragma once
// A world with the UI server, a recording overlay and a headless screen, plus scene building from
// inline JSON and a probe component that scene events can call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_builder.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/overlay.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_system.h"

namespace unseen::test {

// Receives what controls pass through their scene events.
class ValueProbe : public Component {
public:
    // In order of arrival. Nothing here empties the list, so calls from earlier frames stay in it.
    std::vector<std::string> calls;
    void Clicked() { calls.push_back("click"); }
    void SetBool(bool v) { calls.push_back(v ? "bool:true" : "bool:false"); }
    // std::to_string prints six decimals, so 0.5f is recorded as "float:0.500000".
    void SetFloat(float v) { calls.push_back("float:" + std::to_string(v)); }
    void SetInt(int v) { calls.push_back("int:" + std::to_string(v)); }
    static void Reflect(TypeBuilder<ValueProbe>& b) {
        b.method("Clicked", &ValueProbe::Clicked)
            .method("SetBool", &ValueProbe::SetBool)
            .method("SetFloat", &ValueProbe::SetFloat)
            .method("SetInt", &ValueProbe::SetInt);
    }
};

class CountingOverlay : public RecordingOverlay {
public:
    void UpdateTexture(TextureId id, int w, int h, const uint8_t* rgba) override {
        // Counted before forwarding, so the base class still records the upload. frame() does not
        // reset the count; compare it before and after.
        ++updates;
        RecordingOverlay::UpdateTexture(id, w, h, rgba);
    }
    int updates = 0;
};

class UiFixture : public ::testing::Test {
protected:
    UiFixture() : world(registry, assets) {
        RegisterUiTypes(registry);
        registry.Component<ValueProbe>("ValueProbe");
        // Both services are in place before UiSystem is built, so it can find them from its
        // constructor on.
        world.services().Set<Screen>(&screen);
        world.services().Set<Overlay>(&overlay);
        ui = std::make_unique<UiSystem>(world);
    }

    void build(const std::string& text) {
        SceneBuilder builder(world);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        std::string error;
        // A failed ASSERT leaves build() only: nothing is adopted, and the calling test runs on.
        ASSERT_TRUE(builder.BuildFromJson(Json::parse(text), "ui_test.json", built, roots, error)) << error;
        world.Adopt(built, roots, world.activeScene());
    }
    // Runs a frame and leaves the overlay holding only that frame's quads.
    void frame() {
        overlay.Clear();
        world.Tick(1.0f / 60);
    }
    void resize(int w, int h) { screen.SetResolution(w, h, FullScreenMode::Windowed); }

    template <class T>
    T* get(const char* path) {
        GameObject* o = world.FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The path must name an object with a RectTransform, as the result is dereferenced at once.
    UiRect rectOf(const char* path) { return get<RectTransform>(path)->rect(); }
    std::vector<std::string>& probeCalls() { return get<ValueProbe>("Probe")->calls; }

    // Declaration order matters: world is built from registry and assets, and ui from world.
    // Destruction runs in reverse, so ui goes while the world, overlay and screen still exist.
    TypeRegistry registry;
    AssetStore assets;
    HeadlessScreen screen{1920, 1080};
    CountingOverlay overlay;
    World world;
    std::unique_ptr<UiSystem> ui;
};

// {"name": n, "components": [RectTransform{...}, extra...], "children": [...]}
inline std::string Element(const std::string& name, const std::string& rect, const std::string& extra = "",
                           const std::string& children = "") {
    // `rect` is a bare list of fields, while `extra` and `children` are whole objects joined by
    // commas. Nothing is escaped. Element("A", "") gives {"name": "A", "components": [{"type":
    // "RectTransform"}]}.
    std::string s = R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform")" +
                    (rect.empty() ? "" : ", " + rect) + "}" + (extra.empty() ? "" : ", " + extra) + "]";
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
}

inline std::string CanvasScene(const std::string& children, const std::string& canvasFields = "",
                               const std::string& more = "") {
    // `canvasFields` lands inside the Canvas component; `more` adds further root objects after it.
    return R"({"objects": [{"name": "Probe", "components": [{"type": "ValueProbe"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Canvas", "components": [{"type": "Canvas")" +
           (canvasFields.empty() ? "" : ", " + canvasFields) + R"(}, {"type": "RectTransform"}], "children": [)" +
           children + "]}" + (more.empty() ? "" : ", " + more) + "]}";
}

}  // namespace unseen::test
