// The settings recordsets on the test's own "Lensmate" file: what each read takes from its
// table's row, what each write changes (and that nothing else changes), a write without its
// row, labels that carry quotes, and the unit table.
#include <gtest/gtest.h>

#include <cmath>

#include "LensmateFixture.h"
#include "settings/LengthUnits.h"
#include "settings/SettingsStore.h"

namespace {

using larkspire_test::LensmateDatabase;
using Rows = std::vector<std::vector<CString>>;

class SettingsStore : public LensmateDatabase {};

TEST_F(SettingsStore, ReadsTakeTheColumnsOfTheFirstRow) {
  Execute(L"UPDATE SavedConfig SET nSaveType = 1, strSaveDirectory = 'D:\\Stills\\', bFirstSetting = 0");
  Execute(L"INSERT INTO SavedConfig (nSaveType, strSaveDirectory, bFirstSetting) VALUES (0, 'E:\\Other\\', 1)");
  Execute(L"UPDATE VideoDocConfig SET nUnit = 2, strScaleName = '40x'");
  Execute(L"UPDATE ImageDocConfig SET nUnit = 1");
  Execute(L"UPDATE ToolsConfig SET cPrimary = 16711680, cExtend = 65535");

  const S_SavedSettings saved = ReadSavedSettings();
  EXPECT_EQ(saved.nSaveType, 1);
  EXPECT_EQ(saved.strSaveDirectory, L"D:\\Stills\\");
  EXPECT_EQ(saved.bFirstSetting, 0);
  const S_VideoDocSettings video = ReadVideoDocSettings();
  EXPECT_EQ(video.nUnit, 2);
  EXPECT_EQ(video.strScaleName, L"40x");
  EXPECT_EQ(ReadImageDocUnit(), 1);
  const S_ToolColours colours = ReadToolColours();
  EXPECT_EQ(colours.cPrimary, RGB(0, 0, 255));
  EXPECT_EQ(colours.cExtend, RGB(255, 255, 0));
}

TEST_F(SettingsStore, WritesChangeTheRowAndNothingElse) {
  Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('10x', 1.5, 1.25)");
  Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('40x', 0.5, 0.25)");
  CPersonRecorder person;

  WriteSavedSettings(L"C:\\Pictures\\", 1);
  WriteVideoDocSettings(2, L"40x");
  WriteToolColours({RGB(1, 2, 3), RGB(4, 5, 6)});
  WriteCalibrationSize(L"40x", 0.375, 0.125);

  EXPECT_TRUE(person.GetPrompts().empty());
  EXPECT_EQ(Query(L"SELECT nSaveType, strSaveDirectory, bFirstSetting FROM SavedConfig"),
            (Rows{{L"1", L"C:\\Pictures\\", L"0"}}));
  EXPECT_EQ(Query(L"SELECT nUnit, strScaleName FROM VideoDocConfig"), (Rows{{L"2", L"40x"}}));
  EXPECT_EQ(Query(L"SELECT cPrimary, cExtend FROM ToolsConfig"), (Rows{{L"197121", L"394500"}}));
  EXPECT_EQ(Query(L"SELECT strScaleName, dPerPixX, dPerPixY FROM CalibConfig ORDER BY nID"),
            (Rows{{L"10x", L"1.5", L"1.25"}, {L"40x", L"0.375", L"0.125"}}));
}

// The installation's row is missing: each writer shows the database's own box once, writes
// nothing, and its caller goes on.
TEST_F(SettingsStore, AWriteWithoutItsRowShowsTheDatabaseErrorAndReturns) {
  struct Case {
    LPCWSTR lpszTable;
    void (*pfnWrite)();
  };
  const Case cases[] = {
      {L"VideoDocConfig", [] { WriteVideoDocSettings(1, L"10x"); }},
      {L"ToolsConfig", [] { WriteToolColours({RGB(1, 1, 1), RGB(2, 2, 2)}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AfxWideToNarrow(c.lpszTable, static_cast<int>(::wcslen(c.lpszTable))));
    EmptyTable(c.lpszTable);
    CPersonRecorder person;
    c.pfnWrite();
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_FALSE(person.GetPrompts()[0].strText.IsEmpty());
    EXPECT_TRUE(Query(CString(L"SELECT * FROM ") + c.lpszTable).empty());
  }
}

// The save folder is kept even when the installation left SavedConfig without its row: the
// exit's write makes the row, and the next start reads the folder from it.
TEST_F(SettingsStore, TheSavedSettingsWriteMakesItsMissingRow) {
  EmptyTable(L"SavedConfig");
  CPersonRecorder person;
  WriteSavedSettings(L"C:\\Pictures\\", 1);
  WriteSavedSettings(L"D:\\Stills\\", 0);
  EXPECT_TRUE(person.GetPrompts().empty());
  EXPECT_EQ(Query(L"SELECT nSaveType, strSaveDirectory, bFirstSetting FROM SavedConfig"),
            (Rows{{L"0", L"D:\\Stills\\", L"0"}}));
  EXPECT_EQ(ReadSavedSettings().strSaveDirectory, L"D:\\Stills\\");
}

// Rows whose pixel sizes cannot be measured with, and a label longer than its column: every
// read leaves them out and names them in one message (a run's warnings name each row once);
// the wizard's label list keeps those it can still calibrate or delete; nothing of the kind is
// ever written.
TEST_F(SettingsStore, UnusableCalibrationRowsAreLeftOutAndNamed) {
  const CString strLong(L'L', kSettingsTextMax + 20);
  struct Row {
    CString strLabel;
    LPCWSTR lpszX, lpszY;  // SQL values
  };
  // SQLite keeps no NaN (it stores NULL for it); it keeps both infinities.
  const Row rows[] = {
      {L"good", L"1.5", L"0.5"},      {L"null x", L"NULL", L"1.0"}, {L"zero y", L"1.0", L"0"},
      {L"negative", L"-1", L"1.0"},   {L"nan", L"0.0/0.0", L"1.0"}, {L"infinite", L"9e999", L"1.0"},
      {L"minus infinite", L"1.0", L"-9e999"}, {L"huge", L"1e308", L"1.0"}, {strLong, L"2.0", L"2.0"},
      {L"largest", L"1e6", L"1e-6"},
  };
  for (const Row& row : rows) {
    Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('" + row.strLabel + L"', " +
            row.lpszX + L", " + row.lpszY + L")");
  }
  const std::vector<CString> unusable = {L"null x", L"zero y", L"negative", L"nan", L"infinite", L"minus infinite",
                                         L"huge"};
  {
    CPersonRecorder person;
    const std::vector<S_Calibration> calibrations = ReadCalibrations(nullptr);
    ASSERT_EQ(calibrations.size(), 2u);
    EXPECT_EQ(calibrations[0].strName, L"good");
    EXPECT_EQ(calibrations[0].dX, 1.5);
    EXPECT_EQ(calibrations[1].strName, L"largest");
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    const CString strText = person.GetPrompts()[0].strText;
    for (const CString& strLabel : unusable) EXPECT_NE(strText.Find(L"\"" + strLabel + L"\""), -1) << strLabel.GetString();
    EXPECT_NE(strText.Find(strLong.Left(40) + L"...\""), -1) << "the long label, shortened";
    EXPECT_EQ(strText.Find(L"\"good\""), -1);
  }
  {
    CPersonRecorder person;
    std::vector<CString> expected = {L"good"};
    expected.insert(expected.end(), unusable.begin(), unusable.end());
    expected.push_back(L"largest");
    EXPECT_EQ(ReadCalibrationLabels(), expected);
    EXPECT_TRUE(person.GetPrompts().empty());
  }
  for (const CString& strLabel : unusable) {
    SCOPED_TRACE(strLabel.GetString());
    CPersonRecorder person;
    S_Calibration found{L"untouched", 3.0, 3.0};
    EXPECT_FALSE(ReadCalibration(strLabel, &found, nullptr));
    EXPECT_EQ(found.strName, L"untouched");
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_NE(person.GetPrompts()[0].strText.Find(L"\"" + strLabel + L"\""), -1);
  }
  {
    // Within one run's warnings each row is named once, whichever read meets it.
    CCalibrationWarnings run;
    CPersonRecorder person;
    EXPECT_FALSE(ReadCalibration(L"zero y", nullptr, &run));
    EXPECT_EQ(ReadCalibrations(&run).size(), 2u);
    EXPECT_EQ(ReadCalibrations(&run).size(), 2u);
    for (const CString& strLabel : unusable) EXPECT_FALSE(ReadCalibration(strLabel, nullptr, &run));
    ASSERT_EQ(person.GetPrompts().size(), 2u);
    EXPECT_NE(person.GetPrompts()[1].strText.Find(L"\"null x\""), -1);
    EXPECT_EQ(person.GetPrompts()[1].strText.Find(L"\"zero y\""), -1) << "named by the first read";
  }

  // Neither a new row nor a calibration takes a size that cannot be used, or a label the
  // column cannot hold.
  EmptyTable(L"CalibConfig");
  AddCalibration({L"good", 1.5, 0.5});
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  for (double d : {0.0, -1.0, nan, inf, -inf, 1e308, AFX_RFX_DOUBLE_PSEUDO_NULL}) {
    SCOPED_TRACE(d);
    CPersonRecorder person;
    AddCalibration({L"new", d, 1.0});
    AddCalibration({L"new", 1.0, d});
    WriteCalibrationSize(L"good", d, 1.0);
    WriteCalibrationSize(L"good", 1.0, d);
    EXPECT_TRUE(person.GetPrompts().empty());
  }
  AddCalibration({strLong, 1.0, 1.0});
  WriteCalibrationSize(strLong, 1.0, 1.0);
  EXPECT_EQ(Query(L"SELECT strScaleName, dPerPixX, dPerPixY FROM CalibConfig"), (Rows{{L"good", L"1.5", L"0.5"}}));
}

// A calibration whose label lost its row meanwhile (deleted in another wizard run) is kept.
TEST_F(SettingsStore, ACalibrationOfALabelWithoutARowAddsTheRow) {
  Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('10x', 1.5, 1.25)");
  CPersonRecorder person;
  WriteCalibrationSize(L"10X", 0.75, 0.5);
  EXPECT_TRUE(person.GetPrompts().empty());
  EXPECT_EQ(Query(L"SELECT strScaleName, dPerPixX, dPerPixY FROM CalibConfig ORDER BY nID"),
            (Rows{{L"10x", L"1.5", L"1.25"}, {L"10X", L"0.75", L"0.5"}}));
}

TEST_F(SettingsStore, SingleRowTablesWithoutTheirRowReadAsNullValues) {
  EmptyTable(L"SavedConfig");
  EmptyTable(L"ImageDocConfig");
  EmptyTable(L"ToolsConfig");
  const S_SavedSettings saved = ReadSavedSettings();
  EXPECT_EQ(saved.nSaveType, AFX_RFX_LONG_PSEUDO_NULL);
  EXPECT_TRUE(saved.strSaveDirectory.IsEmpty());
  EXPECT_EQ(UnitText(ReadImageDocUnit()), CString(L"\u03BCm"));
  const S_ToolColours colours = ReadToolColours();
  EXPECT_EQ(colours.cPrimary, RGB(255, 0, 0));
  EXPECT_EQ(colours.cExtend, RGB(0, 255, 0));
}

TEST_F(SettingsStore, AStoredUnitOutsideTheTableShowsMicrometres) {
  Execute(L"UPDATE ImageDocConfig SET nUnit = 5");
  Execute(L"UPDATE VideoDocConfig SET nUnit = 5");
  for (long nUnit : {ReadImageDocUnit(), ReadVideoDocSettings().nUnit}) {
    EXPECT_EQ(nUnit, 5);
    EXPECT_STREQ(UnitText(nUnit), L"\u03BCm");
    EXPECT_EQ(FromMicrometres(12.5, nUnit), 12.5);
  }
}

// Labels are values, never part of the statement: each selects, changes and deletes exactly
// the rows of that label.
TEST_F(SettingsStore, LabelsWithQuotesSelectExactlyTheirRow) {
  const LPCWSTR labels[] = {L"10x", L"O'Brien 4x", L"x' OR '1'='1", L"'; DROP TABLE CalibConfig; --"};
  int nIndex = 0;
  for (LPCWSTR lpszLabel : labels) {
    AddCalibration({lpszLabel, 1.0 + nIndex, 2.0 + nIndex});
    ++nIndex;
  }
  ASSERT_EQ(ReadCalibrations(nullptr).size(), 4u);

  S_Calibration found;
  ASSERT_TRUE(ReadCalibration(L"O'Brien 4x", &found, nullptr));
  EXPECT_EQ(found.strName, L"O'Brien 4x");
  EXPECT_EQ(found.dX, 2.0);
  EXPECT_FALSE(ReadCalibration(L"O'Brien", nullptr, nullptr));

  WriteCalibrationSize(L"x' OR '1'='1", 7.5, 8.5);
  DeleteCalibration(L"'; DROP TABLE CalibConfig; --");
  EXPECT_EQ(Query(L"SELECT strScaleName, dPerPixX, dPerPixY FROM CalibConfig ORDER BY nID"),
            (Rows{{L"10x", L"1.0", L"2.0"}, {L"O'Brien 4x", L"2.0", L"3.0"}, {L"x' OR '1'='1", L"7.5", L"8.5"}}));
}

TEST(LengthUnits, TextAndFactorOfEachStoredUnit) {
  struct Case {
    long nUnit;
    const wchar_t* pszText;
    double dShownFor254;
  };
  const Case cases[] = {
      {0, L"\u03BCm", 254.0}, {1, L"mm", 0.254}, {2, L"mil", 10.0},
      {5, L"\u03BCm", 254.0}, {-1, L"\u03BCm", 254.0}, {AFX_RFX_LONG_PSEUDO_NULL, L"\u03BCm", 254.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nUnit);
    EXPECT_STREQ(UnitText(c.nUnit), c.pszText);
    EXPECT_NEAR(FromMicrometres(254.0, c.nUnit), c.dShownFor254, 1e-12);
  }
  // The micro sign of the unit text is the Greek letter mu.
  EXPECT_EQ(UnitText(0)[0], static_cast<wchar_t>(0x03BC));
  EXPECT_DOUBLE_EQ(g_LengthUnits[2].dFactor, 0.03937007874015748);
}

}  // namespace
