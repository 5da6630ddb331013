// Numbers for reading in the window: the digits that matter (six significant at most) with the
// user's decimal separator, never with an exponent (0.000000745898, not 7.45897943107261E-7;
// 0.1, not 0.100000000000001).
#pragma once

#include <QString>

#include "NumberText.h"
#include "QtText.h"

inline QString plainDecimal(double value, const NumberFormat& format) {
  return fromUtf8(readableNumber(value, format));
}
