/*
 * Gives the settings recordsets their one shared connect string.
 */
#include "settings/LensmateSource.h"

CString LensmateConnect() { return DataSourceConnect(L"Lensmate"); }
