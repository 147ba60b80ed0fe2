#include "geometry/PointBudget.h"

#include <algorithm>
#include <cmath>

int clampedCount(double value, int low, int high)
{
    if (std::isnan(value) || value <= low)
        return low;
    if (value >= high)
        return high;
    return static_cast<int>(value);
}

int curvePointCount(double size, double spacing, int minimum, int maximum)
{
    return clampedCount(size / spacing, minimum, std::max(minimum, maximum));
}

bool PointBudget::spend(std::size_t count)
{
    if (_exhausted || count > static_cast<std::size_t>(_left)) {
        _exhausted = true;
        _left = 0;
        return false;
    }
    _left -= static_cast<long long>(count);
    return true;
}
