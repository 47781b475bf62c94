#pragma once
// The data source of the program's settings.

#include <framework/framework.h>

// The connect string of "Lensmate", with the password the installation keeps in the data
// source's declaration.
CString LensmateConnect();
