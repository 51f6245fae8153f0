#pragma once
// The frame's look as the shaders' gradeColor() reads it (exposure, vignette, film grain, the
// player's display gamma), and the size of the target it is drawn into.
#include "engine/render/gl_api.h"
#include "engine/render/render_settings.h"

namespace unseen {

struct FrameGrade {
    float exposure = 1, vignette = 0, grain = 0, seed = 0;
    float invWidth = 1, invHeight = 1, aspectX = 1, aspectY = 1;
    float inverseGamma = 1;  // the exponent on each channel: 1 / the player's gamma

    // `time` in seconds moves the grain from frame to frame.
    // `gamma` is the player's (Accessibility::gamma); 1 leaves the look as the scene made it.
    static FrameGrade From(const RenderLook& look, int width, int height, double time, float gamma = 1);
    // Whether the gamma curve changes anything: programs built without it are cheaper per pixel.
    bool GammaCurve() const { return inverseGamma != 1; }
    // Sets the uniforms uGrade, uScreen and uGamma of the program in use.
    void Apply(GLint gradeLocation, GLint screenLocation, GLint gammaLocation) const;
    // Without vignette and grain the grade turns a colour into one colour on every pixel.
    bool flat() const { return vignette == 0 && grain == 0; }
    // gradeColor() of a flat grade, on the CPU.
    Color FlatColor(Color c) const;
};

}  // namespace unseen
