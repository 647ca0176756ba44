/*
 * Converts between the polar values of a sheet layout and 16-bit pixel points, rounding each
 * coordinate half to even and clamping it to the int16 range.
 */
#include "core/scan/ScanGeometry.h"

#include <cmath>

namespace olp::scan {

int roundHalfEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    double result = below;
    if (fraction > 0.5)
        result = below + 1;
    else if (fraction == 0.5)
        result = std::fmod(below, 2.0) == 0 ? below : below + 1;
    return static_cast<int>(result);
}

namespace {

std::int16_t toCoordinate(double value)
{
    const int rounded = roundHalfEven(value);
    // Layouts are checked to stay far inside this range; clamping keeps a wild value harmless.
    if (rounded > INT16_MAX)
        return INT16_MAX;
    if (rounded < INT16_MIN)
        return INT16_MIN;
    return static_cast<std::int16_t>(rounded);
}

} // namespace

ScanPoint polarToPoint(PolarValue polar)
{
    const double radians = polar.theta * kPi / 180;
    return {toCoordinate(polar.r * std::cos(radians)), toCoordinate(polar.r * std::sin(radians))};
}

PolarValue pointToPolar(ScanPoint point)
{
    const double x = point.x;
    const double y = point.y;
    // The angle from atan lies between -90 and 90 degrees.
    const double theta = point.x == 0 ? 90.0 : std::atan(y / x) * 180 / kPi;
    return {std::sqrt(x * x + y * y), theta};
}

} // namespace olp::scan
