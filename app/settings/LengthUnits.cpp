/*
 * Converts micrometres to a display unit through one table, whose order is the meaning of the
 * stored index.
 */
#include "settings/LengthUnits.h"

const S_LengthUnit g_LengthUnits[kLengthUnitCount] = {
    {L"\u03BCm", 1.0},
    {L"mm", 0.001},
    {L"mil", 1.0 / 25.4},
};

int ValidUnitIndex(long nUnit) { return nUnit >= 0 && nUnit < kLengthUnitCount ? static_cast<int>(nUnit) : 0; }

// For example, 25.4 with unit 2 gives 1 mil.
double FromMicrometres(double dMicrometres, long nUnit) {
  return dMicrometres * g_LengthUnits[ValidUnitIndex(nUnit)].dFactor;
}

const wchar_t* UnitText(long nUnit) { return g_LengthUnits[ValidUnitIndex(nUnit)].pszText; }
