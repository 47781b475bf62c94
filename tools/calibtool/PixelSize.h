#pragma once
// Pixel sizes from calibration measurements: the range a pixel size must lie in, the two-axis
// solution, and the strict reading of the numbers the user types for them.

#include <framework/framework.h>

namespace calibtool {

// Micrometres per pixel outside this range come only from a mistyped number; every tool
// would then store nothing (lengths beyond double range) or nothing visible.
inline constexpr double kMinPixelSize = 1e-6;
inline constexpr double kMaxPixelSize = 1e6;

bool IsPlausiblePixelSize(double dSize);

// The perpendicular between two parallels, from the foot on the first line to the third
// point, in picture pixels (unrounded).
struct Perpendicular {
  double x;
  double y;
};

// The pixel sizes (micrometres per pixel along x and y) for two perpendiculars of real lengths
// dLength1 and dLength2. A perpendicular of g pixels with extents (X, Y) and real length L
// satisfies X^2 / sx^2 + Y^2 / sy^2 = g^4 / L^2 on the object, a system linear in 1 / sx^2
// and 1 / sy^2. FALSE when it has no positive solution (perpendiculars in one direction, or
// lengths that contradict each other).
bool SolveTwoAxes(Perpendicular p1, double dLength1, Perpendicular p2, double dLength2,
                  double* pSizeX, double* pSizeY);

// text as a plain decimal number: a sign, digits with at most one point, an exponent, and
// spaces around. FALSE for anything else (hexadecimal, a comma, "inf", "nan", an empty text)
// and for a number beyond the double range.
bool ParseDecimal(const CString& text, double* pValue);

// DDX_Text for the calibration's numbers: read with ParseDecimal; on failure "Please enter a
// number." in the library's language, and the exchange fails on that control.
void DDX_Decimal(CDataExchange* pDX, int nIDC, double& value);

// The message that a pixel size lies outside the range above.
void ShowImplausiblePixelSize();

}  // namespace calibtool
