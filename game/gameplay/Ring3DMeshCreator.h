#pragma once

#include "game/gameplay/MeshCreator.h"
#include "game/gameplay/RingData.h"

namespace arcroll {

// A helical strip winding around the track axis over a stretch of track: the
// spiral that carries the ball. Built in the element's local space; its start sits
// where an arch rotated to the spiral's start angle would be.
class Ring3DMeshCreator : public MeshCreator {
public:
    float minAngle = 3.0f;  // degrees per segment
    int granularity = 0;
    float angleInterval = 0.0f;  // radians per segment
    float startAngle = 0.0f;
    float lenth = 0.5f;
    float innerRadious = 1.75f;
    float outerRadious = 2.25f;
    float totalLenth = 0.0f;
    float midAngle = 0.0f;
    float allAngle = 360.0f;
    float highlightingUVPos = 0.5f;
    RingData mRingData;
    bool drawLine = false;
    float trapStartAngle = 9999.0f;
    float trapEndAngle = 9999.0f;
    float trapAngleOffset = 0.0f;

    void GenerateVertices() override;
    void GenerateTrangles() override;
    void GenerateUVs() override;

    // Takes the spiral's numbers.
    virtual void ProcessAngle(const RingData& ringData);
    // Where the highlight would sit in UV space relative to the middle (kept for the shader's tuning).
    virtual float ModifyUVToHighlightInMiddle();
    // Extra pieces along the spiral; this spiral has none.
    virtual void GenerateRingPartObjs() {}

    // ProcessAngle, GenerateMesh, GenerateRingPartObjs.
    void SetRingData(const RingData& ringData);
    // Builds the whole mesh from the current fields.
    void GenerateMesh();

    // Segment count an extent gives (0 means the spiral cannot be built).
    static int segmentsFor(float angleArea, float minAngleDegrees = 3.0f);
};

}  // namespace arcroll
