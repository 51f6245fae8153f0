#pragma once
// The brightness setting's calibration picture: symbols on black, each a grey level of the 3D frame
// drawn through the player's display gamma as the renderer applies it, so the picture looks as a dark
// corner of the level would. At the right brightness the faintest (left) symbol is barely visible.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class Image;

struct CalibrationSymbol {
    Handle<Image> image;
    float level = 0.02f;  // grey level, 0 to 1, before the gamma

    static void Reflect(TypeBuilder<CalibrationSymbol>& b);
};

class BrightnessCalibration : public Component {
public:
    std::vector<CalibrationSymbol> symbols;

    void OnEnable() override { Refresh(); }
    // Only when the gamma changed: dragging the slider repaints the picture at once.
    void LateUpdate() override;
    void Refresh();

    static void Reflect(TypeBuilder<BrightnessCalibration>& b);

private:
    float _gamma = -1;  // the gamma the picture was painted for
};

}  // namespace unseen
