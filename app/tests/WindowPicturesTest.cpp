// Larkspire's dialogs and bars as a person sees them: each opened as the program opens it, its
// controls shown with their texts, drawn, inside it and not cut off, the caption's characters
// drawn, and a picture of each kept in the build tree (screenshots\larkspire_*.png) for people
// to look at.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <testsupport/DialogDriver.h>
#include <testsupport/DialogPicture.h>
#include <testsupport/DibCanvas.h>

#include "ImageFixture.h"
#include "MainFrameResource.h"
#include "StillVideo.h"
#include "documents/ResultFile.h"
#include "documents/VideoDoc.h"
#include "resource.h"
#include "settings/DlgSaveSetting.h"
#include "tools/api/ToolDllApi.h"

namespace {

using larkspire_test::AddHorizontalLine;
using larkspire_test::ImageDocuments;
using testsupport::DialogHands;

using ControlTexts = std::vector<std::pair<int, const wchar_t*>>;

// The colours the screen shows over a window: a control that was not drawn shows one.
size_t ColoursOnScreen(HWND hWnd) {
  CRect rect;
  ::GetWindowRect(hWnd, &rect);
  const std::vector<uint32_t> pixels = testsupport::ScreenPixels(rect);
  std::set<uint32_t> colours;
  for (uint32_t pixel : pixels) {
    colours.insert(pixel & 0xFFFFFF);
    if (colours.size() > 1) break;
  }
  return colours.size();
}

// hControls (a dialog, bar or wizard page) inside hWindow as a person must see it: each control
// named shown with its text and drawn, no control cut off or standing outside, the caption's
// characters drawn; the picture of hWindow kept under `name`.
void ExpectShownWhole(HWND hWindow, HWND hControls, const ControlTexts& controls, const wchar_t* name) {
  ::RedrawWindow(hWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  testsupport::PumpMessages(50);
  for (const auto& [nID, lpszText] : controls) {
    SCOPED_TRACE(nID);
    const HWND hControl = ::GetDlgItem(hControls, nID);
    ASSERT_NE(nullptr, hControl);
    EXPECT_TRUE(::IsWindowVisible(hControl));
    CString strText;
    CWnd::FromHandle(hControl)->GetWindowText(strText);
    EXPECT_EQ(CString(lpszText), strText);
    EXPECT_GT(ColoursOnScreen(hControl), 1u) << "the control is drawn";
  }
  for (const std::string& fault : testsupport::ControlsThatDoNotFit(hControls)) ADD_FAILURE() << fault;
  for (const std::string& fault : testsupport::CaptionCharactersNotDrawn(hWindow)) ADD_FAILURE() << fault;
  EXPECT_FALSE(testsupport::SaveWindowPicture(hWindow, name).empty());
}

class WindowPictures : public ImageDocuments {
protected:
  void FillSettings() override {
    m_strSavedDirectory = g_strSaveDirectory;
    g_strSaveDirectory = m_folder.Path() + L"\\";
    WritePicture(L"sample.bmp", 320, 240);
    const HTOOLOBJECT hList = QV_ToolDll_CreateResultList();
    AddHorizontalLine(hList, 40, 280, 120, TRUE);
    EXPECT_TRUE(WriteResultFile(ResultFilePath(m_folder / L"sample.bmp"), 1.0, 1.0, hList));
    QV_ToolDll_DeleteObject(hList);
  }
  void TearDown() override {
    ImageDocuments::TearDown();
    g_strSaveDirectory = m_strSavedDirectory;
  }

  CString m_strSavedDirectory;
};

// The modal dialogs: About and Save Settings as the application's commands run them, the tool
// colour dialog of an image view, and the calibration wizard of a video view on its first page.
TEST_F(WindowPictures, EachDialogShowsItsControlsWhole) {
  CImageDoc* pImage = Open(L"sample.bmp");
  ASSERT_NE(nullptr, pImage);
  larkspire_test::CStillVideo video(L"Still camera", 640, 480);

  struct Case {
    const wchar_t* lpszName;
    UINT nTemplate;            // the dialog's template, or 0 for the wizard found by its caption
    const wchar_t* lpszCaption;
    ControlTexts controls;
    std::function<void()> open;
  } const cases[] = {
      {L"larkspire_about", IDD_ABOUTBOX, L"About Larkspire", {{IDOK, L"OK"}},
       [] {
         CDialog dlg(IDD_ABOUTBOX);
         dlg.DoModal();
       }},
      {L"larkspire_save_settings", IDD_SAVESETTING, L"Save settings",
       {{IDC_RADIO_BMP, L"BMP"}, {IDC_RADIO_JPG, L"JPG"}, {IDC_EDIT_SAVEDIR, L"C:\\Pictures\\"},
        {IDC_BUTTON_BROWSE, L"Brouse"}, {IDOK, L"OK"}, {IDCANCEL, L"Cancel"}},
       [] {
         CDlgSaveSetting dlg;
         dlg.SetValues(0, L"C:\\Pictures\\");
         dlg.DoModal();
       }},
      {L"larkspire_tool_colour", IDD_TOOL_COLOR, L"Color setting",
       {{IDC_BUTTON_PRIMARY_COLOR, L"Primary color"}, {IDC_BUTTON_EXTEND_COLOR, L"Extended color"},
        {IDC_STATIC_COLOR_SAMPLE, L""}, {IDOK, L"OK"}, {IDCANCEL, L"Cancel"}},
       [this] { Command(ID_COLOR); }},
      {L"larkspire_calibration_wizard", 0, L"Calibration wizard",
       {{IDC_RADIO_CALIB_PRESENT, L"Calibrate present magnification"},
        {IDC_RADIO_CALIB_NEW, L"Add new magnification label"},
        {IDC_RADIO_CALIB_DELETE, L"Delete magnification label"}},
       [this, &video] {
         m_app.m_pCurrentVideo = &video;
         CDocument* pVideo = m_pVideoTemplate->OpenDocumentFile(nullptr);
         testsupport::PumpMessages(0);
         ASSERT_NE(nullptr, pVideo);
         Command(ID_CALIBRATION);
         pVideo->OnCloseDocument();
         testsupport::PumpMessages(0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lpszCaption);
    testsupport::DialogDriver driver;
    const auto check = [&c](DialogHands& hands) {
      EXPECT_EQ(CString(c.lpszCaption), hands.Caption());
      const HWND hControls = c.nTemplate == 0 ? hands.Page() : hands.Hwnd();
      if (c.nTemplate == 0) {
        for (int nButton : {ID_WIZNEXT, IDCANCEL}) EXPECT_TRUE(::IsWindowVisible(hands.Item(nButton))) << nButton;
      }
      ExpectShownWhole(hands.Hwnd(), hControls, c.controls, c.lpszName);
      hands.Click(hands.Item(IDCANCEL) != nullptr ? IDCANCEL : IDOK);
    };
    if (c.nTemplate == 0)
      driver.OnCaption(c.lpszCaption, check);
    else
      driver.OnTemplate(c.nTemplate, check);
    c.open();
    EXPECT_EQ(1, driver.Answered());
  }
}

// The frame's bars beside an image document with a measurement: the side bar's two buttons,
// the image width, the save folder's thumbnails and the results; and the whole frame.
TEST_F(WindowPictures, EachBarOfTheFrameShowsItsControlsWhole) {
  CImageDoc* pImage = Open(L"sample.bmp");
  ASSERT_NE(nullptr, pImage);
  m_pFrame->ShowControlBar(&m_pFrame->m_wndBarImage, TRUE, FALSE);
  m_pFrame->ShowControlBar(&m_pFrame->m_wndBarResult, TRUE, FALSE);
  m_pFrame->ShowControlBar(&m_pFrame->m_wndBarAppend, TRUE, FALSE);
  testsupport::PumpMessages(200);

  const CString strFolder = m_folder.Path() + L"\\";
  struct Case {
    const wchar_t* lpszName;
    CControlBar* pBar;
    ControlTexts controls;
  } const cases[] = {
      {L"larkspire_side_bar", &m_pFrame->m_wndSideBar,
       {{IDC_SHOW_IMAGE_BAR, L"I\nm\na\ng\ne"}, {IDC_SHOW_RESULT_BAR, L"R\ne\ns\nu\nl\nt\ns"}}},
      {L"larkspire_image_width_bar", &m_pFrame->m_wndBarAppend, {{IDC_IMAGE_WIDTH_SLIDER, L""}}},
      {L"larkspire_image_bar", &m_pFrame->m_wndBarImage,
       {{IDC_IMAGE_BAR_FOLDER, strFolder.GetString()}, {IDC_BUTTON_BROWSE, L"..."}, {IDC_IMAGE_BAR_LIST, L""}}},
      {L"larkspire_result_bar", &m_pFrame->m_wndBarResult,
       {{IDC_RESULT_BAR_UNIT, L"\u03bcm"}, {IDC_RESULT_BAR_MAGNIFICATION, L"Setting Para"},
        {IDC_RESULT_BAR_OBJECTS, L""}, {IDC_RESULT_BAR_SELECT_ALL, L"Select all"}, {IDC_RESULT_BAR_VALUES, L""},
        {IDC_RESULT_BAR_DELETE, L"Delete"}, {IDC_RESULT_BAR_DELETE_ALL, L"Delete all"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lpszName);
    ASSERT_TRUE(c.pBar->IsWindowVisible());
    // A floating bar is pictured with the caption of its little frame.
    CWnd* pFrame = c.pBar->GetParentFrame();
    const HWND hWindow = pFrame != nullptr && pFrame != m_pFrame ? pFrame->GetSafeHwnd() : c.pBar->GetSafeHwnd();
    ExpectShownWhole(hWindow, c.pBar->GetSafeHwnd(), c.controls, c.lpszName);
  }
  EXPECT_EQ(1, m_pFrame->m_wndBarResult.m_listObjects.GetItemCount());
  EXPECT_FALSE(testsupport::SaveWindowPicture(m_hFrame, L"larkspire_frame_image_view").empty());
}

}  // namespace
