// The page's path over the desk: still at one place, then a short eased slide
// and turn to the next.

#include "capture/video/demo/DemoScene.h"

#include <cmath>

namespace pell {
namespace {

// Visited in this order and then again from the first; the centres are fractions, the angles
// degrees.
constexpr DemoPagePose kPoses[kDemoPoseCount] = {
    {0.50, 0.50, 0.0},
    {0.42, 0.48, 4.0},
    {0.58, 0.52, -3.0},
    {0.47, 0.51, 2.0},
};
constexpr double kCycle = kDemoStillSeconds + kDemoMoveSeconds;

double PhaseInCycle(double seconds, int& segment)
{
    const double total = kCycle * kDemoPoseCount;
    double t = std::fmod(seconds, total);
    // fmod keeps the sign of its dividend, so negative times are moved up into the cycle.
    if (t < 0)
        t += total;
    segment = static_cast<int>(t / kCycle) % kDemoPoseCount;
    return t - segment * kCycle;
}

}  // namespace

bool DemoPageIsStill(double seconds)
{
    int segment = 0;
    return PhaseInCycle(seconds, segment) < kDemoStillSeconds;
}

DemoPagePose DemoPoseAt(double seconds)
{
    int segment = 0;
    const double phase = PhaseInCycle(seconds, segment);
    const DemoPagePose& from = kPoses[segment];
    if (phase < kDemoStillSeconds)
        return from;
    // The modulo makes the last pose slide back to the first.
    const DemoPagePose& to = kPoses[(segment + 1) % kDemoPoseCount];
    const double s = (phase - kDemoStillSeconds) / kDemoMoveSeconds;
    // Smoothstep: the speed is zero at both ends, so the page starts and stops gently. At s = 0.25
    // eased is 0.15625, which takes centerX from 0.50 towards 0.42 as far as 0.4875.
    const double eased = s * s * (3.0 - 2.0 * s);
    return {from.centerX + (to.centerX - from.centerX) * eased, from.centerY + (to.centerY - from.centerY) * eased,
            from.angleDegrees + (to.angleDegrees - from.angleDegrees) * eased};
}

}  // namespace pell
