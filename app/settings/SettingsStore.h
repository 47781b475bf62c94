#pragma once
// Reads and writes of the program's settings, each on a recordset opened for that one read
// or write. A read raises CDBException when the data source cannot be read; a single-row
// table without its row reads as the database classes' null values. A write edits the
// table's existing row; a database error is shown with the exception's own box and the
// caller goes on.

#include <framework/framework.h>

#include <vector>

// The most characters a text column of the settings holds (labels, the save folder). A longer
// text is refused where it is entered: stored, it would be read back cut and never match
// itself again.
constexpr int kSettingsTextMax = 255;
BOOL FitsSettingsColumn(const CString& strText);

// A pixel size, in micrometres, that the program can measure with: a finite number above zero
// and at most a metre. A NULL column reads as the database classes' null value, which is not.
BOOL IsUsablePixelSize(double dMicrometres);

struct S_SavedSettings {
  long nSaveType = 0;
  CString strSaveDirectory;
  long bFirstSetting = 0;
};
S_SavedSettings ReadSavedSettings();
// Writes the folder and type, and bFirstSetting 0; the table's row is made when it has none.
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
// The calibration rows a run has told the person it leaves out, so that each is told once
// however often the table is read: a row is the same while its label and pixel sizes are.
class CCalibrationWarnings {
public:
  // Tells the person, in one message, of the rows not told before.
  void Tell(const std::vector<S_Calibration>& rows);

private:
  std::vector<S_Calibration> m_told;
};

// Every usable calibration, in the driver's order. A row whose pixel sizes are not usable, or
// whose label is longer than its column holds, is left out, and the person is told which
// (through pWarnings, once per row; each time without).
std::vector<S_Calibration> ReadCalibrations(CCalibrationWarnings* pWarnings);
// Every label a calibration row holds, whatever its pixel sizes (a row that cannot be used
// can still be calibrated again or deleted), except labels longer than the column holds.
std::vector<CString> ReadCalibrationLabels();
// The calibration of one label; FALSE when there is none, or when its row is not usable (the
// person is told as by ReadCalibrations).
BOOL ReadCalibration(const CString& strLabel, S_Calibration* pCalibration, CCalibrationWarnings* pWarnings);
// New pixel sizes for the row of one label; a label without a row gets one (its row may have
// gone while it was being calibrated). Sizes that are not usable, and labels longer than the
// column, are never written.
void WriteCalibrationSize(const CString& strLabel, double dX, double dY);
// A new calibration row; refused like WriteCalibrationSize.
void AddCalibration(const S_Calibration& calibration);
// Deletes the first row of one label (none left is fine); FALSE on a database error, which
// has been shown.
BOOL DeleteCalibration(const CString& strLabel);
