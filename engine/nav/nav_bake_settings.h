#pragma once
// What a navigation bake needs besides the triangles. Distances in metres, the slope in degrees.
namespace unseen {

struct NavBakeSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.2f;     // horizontal voxel size
    float cellHeight = 0.1f;   // vertical voxel size
    int regionMinSize = 8;     // cells along one side: smaller islands are dropped
    int regionMergeSize = 20;  // cells along one side: smaller regions merge into neighbours
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    int vertsPerPoly = 6;
    float detailSampleDistance = 6.0f;  // in cells; below 0.9 no detail samples are taken
    float detailSampleMaxError = 1.0f;  // in cell heights
};

}  // namespace unseen
