/*
 * Turns a scene's look, the target size and the player's gamma into plain numbers, which Apply
 * hands to a shader and FlatColor uses on the CPU for a frame of one colour.
 */
#include "engine/render/frame_grade.h"

#include <algorithm>
#include <cmath>

namespace unseen {

FrameGrade FrameGrade::From(const RenderLook& look, int width, int height, double time, float gamma) {
    FrameGrade g;
    // A zero, negative or non-finite gamma falls back to exponent 1.
    g.inverseGamma = gamma > 0 && std::isfinite(gamma) ? 1.0f / gamma : 1.0f;
    g.exposure = std::max(look.exposure, 0.0f);
    g.vignette = Clamp01(look.vignetteStrength);
    g.grain = std::max(look.filmGrainStrength, 0.0f);
    double cycles = time * 13.7;
    // Only the fraction of the cycle count is kept, so the seed stays below 311 however long the
    // game runs: 1 s gives 0.7 * 311 = 217.7.
    g.seed = static_cast<float>((cycles - std::floor(cycles)) * 311.0);
    width = std::max(width, 1);
    height = std::max(height, 1);
    g.invWidth = 1.0f / static_cast<float>(width);
    g.invHeight = 1.0f / static_cast<float>(height);
    // The vignette is round on screen: the longer side spans the unit range.
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    // 1280 x 720 gives 1 and 0.5625.
    g.aspectX = aspect > 1 ? 1 : 1 / aspect;
    g.aspectY = aspect > 1 ? 1 / aspect : 1;
    return g;
}

Color FrameGrade::FlatColor(Color c) const {
    auto grade = [this](float v) { return Clamp01(std::pow(Clamp01(v), inverseGamma) * exposure); };
    return {grade(c.r), grade(c.g), grade(c.b), 1};
}

void FrameGrade::Apply(GLint gradeLocation, GLint screenLocation, GLint gammaLocation) const {
    glUniform1f(gammaLocation, inverseGamma);
    glUniform4f(gradeLocation, exposure, vignette, grain, seed);
    glUniform4f(screenLocation, invWidth, invHeight, aspectX, aspectY);
}

}  // namespace unseen
