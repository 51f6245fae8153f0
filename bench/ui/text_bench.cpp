// Cost of a dialogue label whose text changes every frame, per language: 120 characters revealed one
// at a time (set, layout, rasterize the changed line, upload), a full replacement each frame, and an
// unchanged label. Goal: the reveal under 0.2 ms per frame on one core. "allocs" counts heap
// allocations per frame (the reveal's first pass fills the glyph cache, later passes should add none).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/overlay.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/unicode_text.h"
#include "tests/support/allocation_counter.h"
#include "tests/ui/language_samples.h"

namespace unseen {
namespace {

// Byte offsets of each code point boundary of `text`, after repeating it to 120 code points.
std::string Stretch(const std::string& line, std::vector<size_t>& cuts) {
    std::string out;
    cuts.assign(1, 0);
    while (cuts.size() <= 120) {
        const std::string piece = out.empty() ? line : " " + line;
        for (size_t p = 0; p < piece.size() && cuts.size() <= 120;) {
            size_t start = p;
            NextCodePoint(piece, p);
            out.append(piece, start, p - start);
            cuts.push_back(out.size());
        }
    }
    return out;
}

struct LabelWorld {
    LabelWorld() : world(registry, assets) {
        RegisterUiTypes(registry);
        world.services().Set<Screen>(&screen);
        world.services().Set<Overlay>(&overlay);
        ui = std::make_unique<UiSystem>(world);
        GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* o = world.CreateObject("Line", canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {1400, 300};
        label = o->AddComponent<Text>();
        label->fontSize = 36;
        world.Tick(0.016f);
    }
    void frame() {
        overlay.Clear();
        ui->RunLayout();
    }
    TypeRegistry registry;
    AssetStore assets;
    HeadlessScreen screen{1920, 1080};
    RecordingOverlay overlay;
    World world;
    std::unique_ptr<UiSystem> ui;
    Text* label = nullptr;
};

void Reveal(benchmark::State& state, const test::LanguageSample& sample) {
    LabelWorld w;
    std::vector<size_t> cuts;
    const std::string full = Stretch(sample.line, cuts);
    // One pass first, as a dialogue line that was shown before: its glyphs are in the cache.
    for (size_t k = 1; k <= 120; ++k) {
        w.label->text.assign(full, 0, cuts[k]);
        w.frame();
    }
    size_t k = 1;
    const long allocationsBefore = test::AllocationCount();
    for (auto _ : state) {
        w.label->text.assign(full, 0, cuts[k]);
        w.frame();
        k = k == 120 ? 1 : k + 1;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(test::AllocationCount() - allocationsBefore),
                                                  benchmark::Counter::kAvgIterations);
}

void Replace(benchmark::State& state, const test::LanguageSample& sample) {
    LabelWorld w;
    std::vector<size_t> cuts;
    const std::string a = Stretch(sample.line, cuts);
    const std::string b = "> " + a.substr(0, cuts[118]);  // every line differs from a's
    bool flip = false;
    for (auto _ : state) {
        w.label->text = flip ? a : b;
        w.frame();
        flip = !flip;
    }
}

void Unchanged(benchmark::State& state, const test::LanguageSample& sample) {
    LabelWorld w;
    std::vector<size_t> cuts;
    const std::string a = Stretch(sample.line, cuts);
    for (auto _ : state) {
        w.label->text = a;
        w.frame();
    }
}

}  // namespace
}  // namespace unseen

int main(int argc, char** argv) {
    for (const auto& sample : unseen::test::LanguageSamples()) {
        benchmark::RegisterBenchmark(("Reveal120/" + sample.code).c_str(), unseen::Reveal, sample)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Replace120/" + sample.code).c_str(), unseen::Replace, sample)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Unchanged120/" + sample.code).c_str(), unseen::Unchanged, sample)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
