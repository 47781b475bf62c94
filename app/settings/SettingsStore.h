#pragma once
// Reads and writes of the program's settings, each on a recordset opened for that one read
// or write. A read raises CDBException when the data source cannot be read; a single-row
// table without its row reads as the database classes' null values. A write edits the
// table's existing row; a database error is shown with the exception's own box and the
// caller goes on.

#include <framework/framework.h>

#include <vector>

struct S_SavedSettings {
  long nSaveType = 0;
  CString strSaveDirectory;
  long bFirstSetting = 0;
};
S_SavedSettings ReadSavedSettings();
// Writes the folder and type, and bFirstSetting 0.
void WriteSavedSettings(const CString& strSaveDirectory, long nSaveType);

struct S_VideoDocSettings {
  long nUnit = 0;  // as stored; see ValidUnitIndex
  CString strScaleName;
};
S_VideoDocSettings ReadVideoDocSettings();
void WriteVideoDocSettings(long nUnit, const CString& strScaleName);

// The stored unit of image documents; 0 when the table has no row.
long ReadImageDocUnit();

struct S_ToolColours {
  COLORREF cPrimary = RGB(255, 0, 0);
  COLORREF cExtend = RGB(0, 255, 0);
};
// Without the row, the colours of a new installation (red lines, green marks and texts).
S_ToolColours ReadToolColours();
void WriteToolColours(const S_ToolColours& colours);

struct S_Calibration {
  CString strName;
  double dX = 0.0;
  double dY = 0.0;
};
// Every calibration, in the driver's order.
std::vector<S_Calibration> ReadCalibrations();
// The calibration of one label; FALSE when there is none.
BOOL ReadCalibration(const CString& strLabel, S_Calibration* pCalibration);
// New pixel sizes for the row of one label; a label without a row gets one (its row may have
// gone while it was being calibrated).
void WriteCalibrationSize(const CString& strLabel, double dX, double dY);
// A new calibration row.
void AddCalibration(const S_Calibration& calibration);
// Deletes the first row of one label (none left is fine); FALSE on a database error, which
// has been shown.
BOOL DeleteCalibration(const CString& strLabel);
