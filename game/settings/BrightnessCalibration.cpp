/*
 * Paints the images grey through the display gamma, and again when that gamma differs from the one
 * last used.
 */
#include "game/settings/BrightnessCalibration.h"

#include "engine/core/world.h"
#include "engine/platform/accessibility.h"
#include "engine/ui/graphics.h"

namespace unseen {

namespace {
float CurrentGamma(World& world) {
    const Accessibility* a = world.services().Get<Accessibility>();
    // With no Accessibility service the gamma is 1.
    return a ? a->gamma : 1.0f;
}
}  // namespace

void CalibrationSymbol::Reflect(TypeBuilder<CalibrationSymbol>& b) {
    b.field("image", &CalibrationSymbol::image).field("level", &CalibrationSymbol::level);
}

void BrightnessCalibration::LateUpdate() {
    if (CurrentGamma(world()) != _gamma) Refresh();
}

// The gamma is remembered first, so LateUpdate stays idle until it changes; a symbol whose image
// is gone is skipped.
void BrightnessCalibration::Refresh() {
    _gamma = CurrentGamma(world());
    for (const CalibrationSymbol& s : symbols)
        if (Image* image = s.image.get()) {
            const float v = GammaCorrected(s.level, _gamma);
            image->color = {v, v, v, 1};
        }
}

void BrightnessCalibration::Reflect(TypeBuilder<BrightnessCalibration>& b) {
    b.field("symbols", &BrightnessCalibration::symbols).state("_gamma", &BrightnessCalibration::_gamma);
}

}  // namespace unseen
