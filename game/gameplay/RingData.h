#pragma once

namespace arcroll {

// The numbers a spiral is built from.
struct RingData {
    float StartAngle = 0.0f;  // element angle where the spiral begins, degrees
    float AngleArea = 0.0f;   // angular extent, degrees
    float TotalLenth = 0.0f;  // length along z
    float RingLenth = 0.0f;   // strip width as the element sets it (the build uses its own)
    bool Positive = true;     // true: winds towards smaller angles

    friend bool operator==(const RingData&, const RingData&) = default;
};

}  // namespace arcroll
