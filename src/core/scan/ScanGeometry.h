#pragma once

#include <cstdint>

namespace olp::scan {

// The sheet reader's pi, kept to the digits its layout was measured with.
constexpr double kPi = 3.14159265358979;

// A pixel position on the sheet image (or relative to the anchor box).
struct ScanPoint
{
    std::int16_t x = 0;
    std::int16_t y = 0;

    bool operator==(const ScanPoint&) const = default;
};

// A distance in pixels and an angle in degrees.
struct PolarValue
{
    double r = 0;
    double theta = 0;
};

// Nearest integer, a value exactly halfway going to the even one.
int roundHalfEven(double value);

// x = r cos(theta), y = r sin(theta), each rounded half to even.
ScanPoint polarToPoint(PolarValue polar);
// r = sqrt(x^2 + y^2); theta = arctan(y / x) in degrees, 90 when x is 0.
PolarValue pointToPolar(ScanPoint point);

inline ScanPoint operator+(ScanPoint a, ScanPoint b)
{
    return {static_cast<std::int16_t>(a.x + b.x), static_cast<std::int16_t>(a.y + b.y)};
}

} // namespace olp::scan
