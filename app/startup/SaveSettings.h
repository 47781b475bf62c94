#pragma once
// The program-wide save settings: read at start, changed by the save-settings dialog, written
// back at exit.

#include <framework/framework.h>

#include "settings/SettingsStore.h"

// The save folder, always with a trailing backslash (the capture names are appended to it).
extern CString g_strSaveDirectory;
// 0: stills are saved as BMP, 1: as JPG.
extern int g_nSaveType;

// strFolder with a backslash appended when it has text and does not end in one.
CString WithTrailingBackslash(const CString& strFolder);
// A stored or chosen type as used: anything but 0 or 1 is 0 (BMP).
int ValidSaveType(long nSaveType);

// The folder the start uses for the stored settings: the stored one when it is an existing
// folder, bFirstSetting is 0 and the text is not empty; otherwise "Image\" in strAppDirectory.
CString ChooseSaveDirectory(const S_SavedSettings& stored, const CString& strAppDirectory);

// The start's step: reads the stored settings into g_strSaveDirectory and g_nSaveType and
// creates the folder with its missing parents. Raises CDBException when the data source
// cannot be read.
void LoadSaveSettings();
// The exit's step: writes g_strSaveDirectory and g_nSaveType back (errors shown, not raised).
void StoreSaveSettings();
