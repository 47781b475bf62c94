#pragma once
// What the calibration tests share: a host view with a picture tools manager, its result list
// and the calibration tool, set up as the views set them up, the calibration window found on
// the display, and the person at the screen (message boxes noted and answered, dialogs
// answered by a dialog driver).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../managers/tests/HostView.h"
#include "api/CalibToolApi.h"
#include "api/DrawToolApi.h"
#include "testsupport/DialogDriver.h"

namespace calibtest {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr UINT kCalibTemplate = 128;
constexpr UINT kTwoDistancesTemplate = 131;
constexpr UINT kOneDistanceTemplate = 135;
// Controls of the calibration window and the distance dialogs.
constexpr int kList = 1050, kAvgX = 1051, kAvgY = 1052, kName = 1054, kDelete = 1027;
constexpr int kOneDim = 3000, kTwoDim = 3001;
constexpr int kDistance = 3001, kDistance1 = 1053, kDistance2 = 1055;

// Three clicks of one parallel-line measurement, in view coordinates.
struct Measurement {
  CPoint p1, p2, p3;
};

class CalibHostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:  // also for the steps a table of cases names

  // The calibration window opened with `label` and the tool activated, as the host's run
  // starts; the window is moved aside, clear of the picture's measured part.
  void OpenCalibration(const wchar_t* label);
  // The calibration window, or NULL when it is not open.
  HWND CalibWindow() const;
  // Mode radio buttons as the user clicks them.
  void ClickInWindow(int nID) const;
  void Measure(const Measurement& m);
  // Process from the view, as the host's Process command: the view's window is active.
  BOOL ProcessFromView();
  // The rows of the calibration window: {x, y} texts.
  std::vector<std::pair<CString, CString>> Rows() const;
  CString WindowText(int nID) const;

 protected:

  HTOOLOBJECT manager_{};
  HTOOLOBJECT list_{};
  HTOOLOBJECT tool_{};
  std::unique_ptr<HostView> view_;
  std::unique_ptr<CPersonRecorder> person_;
  std::unique_ptr<testsupport::DialogDriver> driver_;
};

// Answers the one-distance dialog with `text` typed, then OK.
testsupport::DialogDriver::Script TypeDistance(const wchar_t* text);
// Answers the two-distance dialog with both texts typed, then OK.
testsupport::DialogDriver::Script TypeDistances(const wchar_t* first, const wchar_t* second);

}  // namespace calibtest
