#pragma once
// The frame's look as the shaders' gradeColor() reads it (exposure, vignette, film grain), and the
// size of the target it is drawn into.
#include "engine/render/gl_api.h"
#include "engine/render/render_settings.h"

namespace unseen {

struct FrameGrade {
    float exposure = 1, vignette = 0, grain = 0, seed = 0;
    float invWidth = 1, invHeight = 1, aspectX = 1, aspectY = 1;

    // `time` in seconds moves the grain from frame to frame.
    static FrameGrade From(const RenderLook& look, int width, int height, double time);
    // Sets the uniforms uGrade and uScreen of the program in use.
    void Apply(GLint gradeLocation, GLint screenLocation) const;
};

}  // namespace unseen
