#pragma once
// The length units results are shown in, indexed by the stored nUnit.

#include <windows.h>

struct S_LengthUnit {
  const wchar_t* pszText;
  double dFactor;  // from micrometres
};

constexpr int kLengthUnitCount = 3;
extern const S_LengthUnit g_LengthUnits[kLengthUnitCount];

// A stored unit index as used: outside 0..2 it is 0 (micrometres).
int ValidUnitIndex(long nUnit);
// A value in micrometres in unit nUnit (an invalid index counts as micrometres).
double FromMicrometres(double dMicrometres, long nUnit);
const wchar_t* UnitText(long nUnit);
