/*
 * Compares, checks and prints sets of four side distances.
 */
#include "modules/safe_area/SafeAreaOffsets.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Brisk::SafeArea {
namespace {

bool Approximately(float a, float b) {
    // The tolerance grows with the larger value: about 0.001 at 1000. The tiny floor keeps it
    // above zero, since the strict comparison below would otherwise call 0 and 0 different. A NaN
    // on either side, or the same infinity on both, compares as unequal.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

}  // namespace

bool SafeAreaOffsets::Equals(const SafeAreaOffsets& x, const SafeAreaOffsets& y) {
    return Approximately(x.left, y.left) && Approximately(x.right, y.right) &&
           Approximately(x.bottom, y.bottom) && Approximately(x.top, y.top);
}

bool SafeAreaOffsets::IsValid() const {
    return !std::isnan(left) && !std::isnan(right) && !std::isnan(bottom) && !std::isnan(top);
}

std::string SafeAreaOffsets::ToString() const {
    // The established text form, unclosed bracket included: readers of old logs match it.
    return fmt::format("(left: {} right: {} bottom: {} top: {}", left, right, bottom, top);
}

}  // namespace Brisk::SafeArea
