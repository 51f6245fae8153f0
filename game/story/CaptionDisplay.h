#pragma once
// Captions of the sound cues that matter for survival (the thing creeping closer, footsteps behind the
// player, the chase music starting), written on screen in the player's language while the settings'
// captions are on (Accessibility::captions). Cues call Show with a key of the "captions" category;
// each caption stays `holdSeconds`, the newest at the bottom, at most `maxLines` at once. A cue shown
// again while it is up is held longer, not written twice. A language switch rewrites what is up.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/signal.h"

namespace unseen {

class TextLabel;

class CaptionDisplay : public Component {
public:
    Handle<TextLabel> label;  // where the captions are written, one a line
    Handle<GameObject> panel; // the captions' backing, shown while one is up
    float holdSeconds = 3.5f; // seconds of scaled time a caption stays
    int maxLines = 3;

    static constexpr const char* kCategory = "captions";

    // Invoked from scene data and by the cues.
    void Show(const std::string& key);
    void Clear();

    // The keys on screen now, oldest first (for tests and the dump).
    std::vector<std::string> shownKeys() const;

    void Awake() override;
    void Start() override;  // the scene's LocalizationManager may come after this object
    void Update() override;

    static void Reflect(TypeBuilder<CaptionDisplay>& b);

private:
    struct Line {
        std::string key;
        float remaining = 0;
    };
    void Redraw();
    bool enabledByPlayer() const;

    std::vector<Line> lines_;
    Subscription languageChanged_;
    std::string _shown;  // the text written last
};

}  // namespace unseen
