#pragma once

#include <charconv>
#include <cmath>

namespace grid {

// The decimal number a Single stands for: the shortest one that reads back as the same Single,
// as a double. Widened bit for bit, a Single is seldom the number that was meant: 6,100,000,000
// kept as a Single is 6,099,999,744, and 0.1 is 0.100000001490116. Header-only and free of Qt,
// so that the model's texts of numbers and the grids' formats read a Single alike.
inline double DecimalOfSingle(float value)
{
    if (!std::isfinite(value))
        return value;
    char digits[32];
    // Scientific: the fewest significant digits. Plain to_chars may write a large whole Single
    // in fixed notation with all of its binary digits (123456792 for 1.2345679e8).
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
    double decimal = value;
    std::from_chars(digits, written.ptr, decimal);
    return decimal;
}

} // namespace grid
