#include "settings/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "settings/CalibConfig.h"
#include "settings/ImageDocConfig.h"
#include "settings/SavedConfig.h"
#include "settings/ToolsConfig.h"
#include "settings/VideoDocConfig.h"

namespace {

// The write of every settings table: the recordset's current row is edited (or, where the
// table may lack its row, added), changed by setColumns and written when the recordset can be
// updated. A failure (no row, a locked
// file, a lost data source) is the database's own box; the caller goes on.
template <class TRecordset, class TSetColumns>
void EditCurrentRow(TRecordset& rs, TSetColumns setColumns, BOOL bAddWhenMissing = FALSE) {
  try {
    rs.Open();
    if (bAddWhenMissing && rs.IsEOF()) {
      rs.AddNew();
    } else {
      rs.Edit();
    }
    setColumns(rs);
    if (rs.CanUpdate()) rs.Update();
  } catch (CDBException& e) {
    e.ReportError();
  }
  if (rs.IsOpen()) rs.Close();
}

// The largest pixel size taken: no camera behind a lens sees a metre in one pixel, and a
// larger one overflows the ruler's labels.
constexpr double kLargestPixelSize = 1.0e6;

// A calibration that can be read back as it is written: its label fits its column and both
// pixel sizes are usable.
BOOL IsUsableCalibration(const CString& strLabel, double dX, double dY) {
  return FitsSettingsColumn(strLabel) && IsUsablePixelSize(dX) && IsUsablePixelSize(dY);
}

BOOL IsUsableRow(const S_Calibration& row) { return IsUsableCalibration(row.strName, row.dX, row.dY); }

S_Calibration CurrentRow(const CCalibConfig& rs) { return {rs.m_strScaleName, rs.m_dPerPixX, rs.m_dPerPixY}; }

// The same row as told before: its label, and its pixel sizes bit for bit (a NaN or the null
// value read again is the same row too).
BOOL IsSameRow(const S_Calibration& a, const S_Calibration& b) {
  return a.strName == b.strName && std::memcmp(&a.dX, &b.dX, sizeof(double)) == 0 &&
         std::memcmp(&a.dY, &b.dY, sizeof(double)) == 0;
}

// The labels, one to a line (a label too long for its column shortened), in one message.
void ReportUnusableCalibrations(const std::vector<CString>& labels) {
  constexpr int kShownLabelMax = 40;
  CString strText;
  strText.Format(L"These magnifications are left out: their pixel size is not a number above zero, or their label "
                 L"is longer than %d characters. Calibrate them again or delete them:",
                 kSettingsTextMax);
  for (const CString& strLabel : labels) {
    strText += L"\n\"" + (strLabel.GetLength() > kShownLabelMax ? strLabel.Left(kShownLabelMax) + L"..." : strLabel) + L"\"";
  }
  AfxMessageBox(strText, MB_OK | MB_ICONWARNING);
}

// Rows left out, told through the run's warnings, or each time without them.
void TellLeftOut(const std::vector<S_Calibration>& rows, CCalibrationWarnings* pWarnings) {
  CCalibrationWarnings everyTime;
  (pWarnings != nullptr ? *pWarnings : everyTime).Tell(rows);
}

}  // namespace

void CCalibrationWarnings::Tell(const std::vector<S_Calibration>& rows) {
  std::vector<CString> labels;
  for (const S_Calibration& row : rows) {
    const auto same = [&row](const S_Calibration& told) { return IsSameRow(told, row); };
    if (std::any_of(m_told.begin(), m_told.end(), same)) continue;
    m_told.push_back(row);
    labels.push_back(row.strName);
  }
  if (!labels.empty()) ReportUnusableCalibrations(labels);
}

BOOL FitsSettingsColumn(const CString& strText) { return strText.GetLength() <= kSettingsTextMax; }

BOOL IsUsablePixelSize(double dMicrometres) {
  return std::isfinite(dMicrometres) && dMicrometres > 0.0 && dMicrometres <= kLargestPixelSize;
}

S_SavedSettings ReadSavedSettings() {
  CSavedConfig rs;
  rs.Open();
  S_SavedSettings settings;
  settings.nSaveType = rs.m_nSaveType;
  settings.strSaveDirectory = rs.m_strSaveDirectory;
  settings.bFirstSetting = rs.m_bFirstSetting;
  rs.Close();
  return settings;
}

void WriteSavedSettings(const CString& strSaveDirectory, long nSaveType) {
  CSavedConfig rs;
  EditCurrentRow(rs, [&](CSavedConfig& row) {
    row.m_strSaveDirectory = strSaveDirectory;
    row.m_nSaveType = nSaveType;
    row.m_bFirstSetting = 0;
  }, TRUE);
}

S_VideoDocSettings ReadVideoDocSettings() {
  CVideoDocConfig rs;
  rs.Open();
  S_VideoDocSettings settings;
  settings.nUnit = rs.m_nUnit;
  settings.strScaleName = rs.m_strScaleName;
  rs.Close();
  return settings;
}

void WriteVideoDocSettings(long nUnit, const CString& strScaleName) {
  CVideoDocConfig rs;
  EditCurrentRow(rs, [&](CVideoDocConfig& row) {
    row.m_nUnit = nUnit;
    row.m_strScaleName = strScaleName;
  });
}

long ReadImageDocUnit() {
  CImageDocConfig rs;
  rs.Open();
  const long nUnit = rs.IsEOF() ? 0 : rs.m_nUnit;
  rs.Close();
  return nUnit;
}

S_ToolColours ReadToolColours() {
  CToolsConfig rs;
  rs.Open();
  S_ToolColours colours;
  if (!rs.IsEOF()) {
    colours.cPrimary = static_cast<COLORREF>(rs.m_cPrimary);
    colours.cExtend = static_cast<COLORREF>(rs.m_cExtend);
  }
  rs.Close();
  return colours;
}

void WriteToolColours(const S_ToolColours& colours) {
  CToolsConfig rs;
  EditCurrentRow(rs, [&](CToolsConfig& row) {
    row.m_cPrimary = static_cast<long>(colours.cPrimary);
    row.m_cExtend = static_cast<long>(colours.cExtend);
  });
}

std::vector<S_Calibration> ReadCalibrations(CCalibrationWarnings* pWarnings) {
  CCalibConfig rs;
  rs.Open();
  std::vector<S_Calibration> calibrations;
  std::vector<S_Calibration> unusable;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const S_Calibration row = CurrentRow(rs);
    (IsUsableRow(row) ? calibrations : unusable).push_back(row);
  }
  rs.Close();
  TellLeftOut(unusable, pWarnings);
  return calibrations;
}

std::vector<CString> ReadCalibrationLabels() {
  CCalibConfig rs;
  rs.Open();
  std::vector<CString> labels;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    if (FitsSettingsColumn(rs.m_strScaleName)) labels.push_back(rs.m_strScaleName);
  }
  rs.Close();
  return labels;
}

BOOL ReadCalibration(const CString& strLabel, S_Calibration* pCalibration, CCalibrationWarnings* pWarnings) {
  if (!FitsSettingsColumn(strLabel)) return FALSE;
  CCalibConfig rs;
  rs.SelectLabel(strLabel);
  rs.Open();
  BOOL bFound = !rs.IsEOF();
  const S_Calibration row = bFound ? CurrentRow(rs) : S_Calibration{};
  rs.Close();
  if (bFound && !IsUsableRow(row)) {
    TellLeftOut({row}, pWarnings);
    bFound = FALSE;
  }
  if (bFound && pCalibration != nullptr) *pCalibration = row;
  return bFound;
}

void WriteCalibrationSize(const CString& strLabel, double dX, double dY) {
  if (!IsUsableCalibration(strLabel, dX, dY)) return;
  CCalibConfig rs;
  rs.SelectLabel(strLabel);
  try {
    rs.Open();
    if (rs.IsEOF()) {
      rs.AddNew();
      rs.m_strScaleName = strLabel;
    } else {
      rs.Edit();
    }
    rs.m_dPerPixX = dX;
    rs.m_dPerPixY = dY;
    if (rs.CanUpdate()) rs.Update();
  } catch (CDBException& e) {
    e.ReportError();
  }
  if (rs.IsOpen()) rs.Close();
}

void AddCalibration(const S_Calibration& calibration) {
  if (!IsUsableCalibration(calibration.strName, calibration.dX, calibration.dY)) return;
  CCalibConfig rs;
  try {
    rs.Open();
    rs.AddNew();
    rs.m_strScaleName = calibration.strName;
    rs.m_dPerPixX = calibration.dX;
    rs.m_dPerPixY = calibration.dY;
    if (rs.CanUpdate()) rs.Update();
  } catch (CDBException& e) {
    e.ReportError();
  }
  if (rs.IsOpen()) rs.Close();
}

BOOL DeleteCalibration(const CString& strLabel) {
  CCalibConfig rs;
  rs.SelectLabel(strLabel);
  BOOL bDone = FALSE;
  try {
    rs.Open();
    if (!rs.IsEOF()) rs.Delete();
    bDone = TRUE;
  } catch (CDBException& e) {
    e.ReportError();
  }
  if (rs.IsOpen()) rs.Close();
  return bDone;
}
