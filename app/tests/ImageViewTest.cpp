// The image view on real windows in the real main frame: the zoom steps, the frame sized for
// the picture with black beside and below it, the selected results in the memory picture, a
// second press before the release, the image-width slider, the main frame told of an
// activation, and the composed picture at full size through Save As BMP and JPG.
#include <gtest/gtest.h>
#include <testsupport/DialogPicture.h>
#include <testsupport/DibCanvas.h>
#include <testsupport/DialogDriver.h>

#include <cstring>
#include <vector>

#include <wincodec.h>

#include "ViewActions.h"
#include "CalibrationDialogWindow.h"
#include "ImageFixture.h"
#include "MainFrameResource.h"
#include "documents/ImageZoom.h"
#include "documents/ResultFile.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolDllApi.h"
#include "tools/api/ToolsManagerApi.h"
#include "resource.h"
#include "tools/resources/resource.h"

namespace {

using larkspire_test::CheckStateOf;
using larkspire_test::DragWithLeftButton;
using larkspire_test::SendMouse;

using larkspire_test::FindCalibrationDialog;
using larkspire_test::ImageDocuments;
using larkspire_test::ImagePatternAt;

// Little-endian 32-bit number at an offset of a file's bytes.
long FileLong(const std::string& bytes, size_t nOffset) {
  // The copy works at an unaligned offset such as 10 or 18. The caller must make sure that four
  // bytes follow the offset.
  long value = 0;
  std::memcpy(&value, bytes.data() + nOffset, 4);
  return value;
}

TEST(ImageZoom, StepsOutToThe640PixelWidthAndBackToOne) {
  struct Case {
    int nWidth;
    std::vector<double> out;  // after each Zoom Out from 1.0
    std::vector<double> in;   // after each Zoom In from the last of out
  } cases[] = {
      {2000, {0.8, 0.6, 0.4, 0.32, 0.32}, {0.52, 0.72, 0.92, 1.0, 1.0}},
      {1000, {0.8, 0.64, 0.64}, {0.84, 1.0}},
      {641, {640.0 / 641}, {1.0}},
      {640, {1.0, 1.0}, {1.0}},
      {500, {1.0}, {1.0}},
  };
  for (const Case& c : cases) {
    // One zoom value runs through both lists: the first expected value of in is counted from the
    // last one of out, as 0.32 + 0.2 = 0.52.
    double dZoom = 1.0;
    for (double expected : c.out) {
      dZoom = ZoomedOut(dZoom, c.nWidth);
      EXPECT_NEAR(expected, dZoom, 1e-9) << c.nWidth << " out";
    }
    for (double expected : c.in) {
      dZoom = ZoomedIn(dZoom);
      EXPECT_NEAR(expected, dZoom, 1e-9) << c.nWidth << " in";
    }
  }
  const SIZE size = ZoomedPictureSize(0.32, 2000, 1001);
  EXPECT_EQ(640, size.cx);
  EXPECT_EQ(320, size.cy);  // 320.32 rounds down
  EXPECT_EQ(161, ZoomedPictureSize(0.5, 321, 10).cx);  // 160.5 rounds up
}

// Opens pictures that have a result file beside them and measures lines on them with the real
// tool. m_pDoc is the document opened last, and MeasureLine reads its results from there, so the
// view passed to it must belong to that document and be the active one.
class ImageViews : public ImageDocuments {
protected:
  // A picture of that size with a result file of pixel size 1 and no results, opened.
  CImageView* OpenPicture(LPCWSTR lpszName, int nWidth, int nHeight) {
    WritePicture(lpszName, nWidth, nHeight);
    // The result file has to exist before the open: without one, opening a picture asks about the
    // pixel size, and no answer is queued here.
    const HTOOLOBJECT hList = QV_ToolDll_CreateResultList();
    EXPECT_TRUE(WriteResultFile(ResultFilePath(m_folder / lpszName), 1.0, 1.0, hList));
    QV_ToolDll_DeleteObject(hList);
    m_pDoc = Open(lpszName);
    return m_pDoc != nullptr ? ViewOf(m_pDoc) : nullptr;
  }
  // A line measured with the line tool from one picture point to another at zoom 1; the tool
  // is switched off again, so only the record remains. Its colour.
  COLORREF MeasureLine(CImageView* pView, CPoint from, CPoint to) {
    // The command is a toggle, so the same command after the drag switches the tool off. A later
    // drag would otherwise measure again.
    Command(ID_TOOL_LINE);
    DragWithLeftButton(pView, from, to);
    Command(ID_TOOL_LINE);
    const int nCount = QV_ResultList_GetSize(m_pDoc->m_hResultList);
    EXPECT_GT(nCount, 0);
    // EXPECT_GT does not leave the function, so an empty list has to stop here before index -1 is
    // asked for.
    if (nCount == 0) return RGB(0, 0, 0);
    // New records are taken from the end of the list. One that carries no colour of its own counts
    // as red.
    const CObjectResult* pResult = QV_ResultList_GetAt(m_pDoc->m_hResultList, nCount - 1);
    return pResult->m_arrColors.GetSize() > 0 ? pResult->m_arrColors[0] : RGB(255, 0, 0);
  }
  static CSize ClientSize(CWnd* pWnd) {
    CRect rect;
    pWnd->GetClientRect(&rect);
    return rect.Size();
  }

  // Replaced by each OpenPicture; a test with two pictures has to keep the first pointer itself.
  CImageDoc* m_pDoc = nullptr;
};

// Follows a 2000 x 100 picture down to its smallest zoom and back. The scroll size is the
// picture's size times the zoom, as 2000 x 0.8 = 1600 and 100 x 0.8 = 80, and the fifth Zoom Out
// changes nothing because 640 / 2000 = 0.32 is already reached.
TEST_F(ImageViews, ZoomCommandsStepTheScrollSizesTheToolsAndTheRuler) {
  CImageView* pView = OpenPicture(L"wide.bmp", 2000, 100);
  ASSERT_NE(nullptr, pView);
  EXPECT_DOUBLE_EQ(1.0, pView->m_dZoom);
  EXPECT_EQ(CSize(2000, 100), pView->GetTotalSize());
  const struct Step {
    UINT nCommand;
    double dZoom;
    CSize total;
  } steps[] = {
      {ID_ZOOM_OUT, 0.8, CSize(1600, 80)}, {ID_ZOOM_OUT, 0.6, CSize(1200, 60)}, {ID_ZOOM_OUT, 0.4, CSize(800, 40)},
      {ID_ZOOM_OUT, 0.32, CSize(640, 32)}, {ID_ZOOM_OUT, 0.32, CSize(640, 32)}, {ID_ZOOM_IN, 0.52, CSize(1040, 52)},
      {ID_ZOOM_IN, 0.72, CSize(1440, 72)}, {ID_ZOOM_IN, 0.92, CSize(1840, 92)}, {ID_ZOOM_IN, 1.0, CSize(2000, 100)},
  };
  for (const Step& step : steps) {
    Command(step.nCommand);
    EXPECT_NEAR(step.dZoom, pView->m_dZoom, 1e-9);
    // The ruler keeps a zoom of its own, which has to move together with the view's.
    EXPECT_NEAR(step.dZoom, pView->m_shapeCross.m_dZoom, 1e-9);
    EXPECT_EQ(step.total, pView->GetTotalSize()) << step.dZoom;
    // The bitmap is asked for its real size, since a scroll size alone would not show that the
    // memory picture was made anew.
    BITMAP bitmap{};
    ASSERT_TRUE(pView->m_bmpMemory.GetBitmap(&bitmap));
    EXPECT_EQ(step.total, CSize(bitmap.bmWidth, bitmap.bmHeight)) << "the memory picture follows the zoom";
  }
  // A picture at most 640 pixels wide is never zoomed out.
  CImageView* pNarrow = OpenPicture(L"narrow.bmp", 500, 100);
  ASSERT_NE(nullptr, pNarrow);
  // The picture just opened is the active one, so the command reaches it and not the wide picture.
  Command(ID_ZOOM_OUT);
  EXPECT_DOUBLE_EQ(1.0, pNarrow->m_dZoom);
  EXPECT_EQ(CSize(500, 100), pNarrow->GetTotalSize());
}

TEST_F(ImageViews, TheFrameFitsThePictureUpTo640By480AndBlackFillsTheRest) {
  CImageView* pLarge = OpenPicture(L"large.bmp", 900, 700);
  ASSERT_NE(nullptr, pLarge);
  // The client area is 640 x 480 before the scroll sizes take the picture's; the scroll bars
  // then take their part of it.
  EXPECT_EQ(CSize(640, 480), ClientSize(pLarge) + CSize(::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL)));

  CImageView* pView = OpenPicture(L"small.bmp", 300, 200);
  ASSERT_NE(nullptr, pView);
  EXPECT_EQ(CSize(300, 200), ClientSize(pView));
  CRect rcClient;
  ::GetClientRect(m_pFrame->m_hWndMDIClient, &rcClient);
  CRect rcFrame;
  pView->GetParentFrame()->GetWindowRect(&rcFrame);
  // GetWindowRect answers in screen coordinates, so the MDI client's origin is converted to them
  // before the two are compared.
  CPoint ptClient(0, 0);
  ::ClientToScreen(m_pFrame->m_hWndMDIClient, &ptClient);
  EXPECT_EQ(ptClient, rcFrame.TopLeft()) << "at the MDI client's top left";

  // The person enlarges the frame.
  pView->GetParentFrame()->SetWindowPos(nullptr, 0, 0, rcFrame.Width() + 150, rcFrame.Height() + 100,
                                        SWP_NOZORDER | SWP_NOMOVE);
  // The pixels below are read from the screen, so the frame must lie above the large picture's
  // window and be painted before they are taken.
  pView->GetParentFrame()->BringWindowToTop();
  pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  testsupport::PumpMessages(100);
  CRect rcView;
  pView->GetClientRect(&rcView);
  pView->ClientToScreen(&rcView);
  // 300 pixels plus the 150 added give about 450. The points checked below need this width,
  // because a column past the edge would index into the next row.
  ASSERT_GE(rcView.Width(), 440);
  const std::vector<uint32_t> pixels = testsupport::ScreenPixels(rcView);
  // The pixels lie row by row from the top, and the mask drops the high byte, which is no part of
  // the colour.
  const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * rcView.Width() + x] & 0xFFFFFFu; };
  // A COLORREF keeps red in its lowest byte while the screen pixels keep blue there, so the two
  // are swapped before comparing.
  const auto rgb = [](COLORREF c) { return static_cast<uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
  EXPECT_EQ(rgb(ImagePatternAt(10, 10)), at(10, 10));
  // The picture's last pixel; its columns end at 299 and its rows at 199, so columns and rows from
  // 300 and 200 on must be black.
  EXPECT_EQ(rgb(ImagePatternAt(299, 199)), at(299, 199));
  EXPECT_EQ(0u, at(301, 10)) << "right of the picture";
  EXPECT_EQ(0u, at(rcView.Width() - 2, rcView.Height() - 2));
  EXPECT_EQ(0u, at(10, 201)) << "below the picture";
  MeasureLine(pView, CPoint(20, 60), CPoint(200, 60));
  // An unselected result is not drawn, so the line is selected to appear in the saved window
  // picture.
  QV_ResultList_SetSelected(m_pDoc->m_hResultList, QV_ResultList_GetAt(m_pDoc->m_hResultList, 0)->m_nID, TRUE);
  pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  testsupport::PumpMessages(100);
  const std::wstring shot = testsupport::SaveWindowPicture(m_hFrame, L"image_view_small_picture_enlarged");
  EXPECT_FALSE(shot.empty());
}

TEST_F(ImageViews, OnlySelectedResultsAreDrawnIntoTheMemoryPicture) {
  CImageView* pView = OpenPicture(L"a.bmp", 320, 240);
  ASSERT_NE(nullptr, pView);
  const COLORREF line = MeasureLine(pView, CPoint(20, 100), CPoint(200, 100));
  ASSERT_EQ(1, QV_ResultList_GetSize(m_pDoc->m_hResultList));
  const int nID = QV_ResultList_GetAt(m_pDoc->m_hResultList, 0)->m_nID;
  // Counts the pixels of one row of the memory picture that have exactly the line's colour. The
  // pattern contains no pure red, so untouched picture pixels do not count for a red line.
  const auto lineOnRow = [pView, line](int y) {
    int n = 0;
    for (int x = 0; x < 320; ++x) n += pView->m_dcMemory.GetPixel(x, y) == line ? 1 : 0;
    return n;
  };
  // As the result panel selects and deselects it.
  QV_ResultList_SetSelected(m_pDoc->m_hResultList, nID, TRUE);
  // From x = 20 to 200 the line covers about 180 pixels; 150 leaves room for parts of it drawn
  // over in another colour.
  EXPECT_GE(lineOnRow(100), 150);
  EXPECT_EQ(ImagePatternAt(100, 150), pView->m_dcMemory.GetPixel(100, 150));
  QV_ResultList_SetSelected(m_pDoc->m_hResultList, nID, FALSE);
  EXPECT_EQ(0, lineOnRow(100));
  // Deselecting has to bring the picture's own pixel back, here RGB(60, 90, 120), and not merely
  // remove the line's colour.
  EXPECT_EQ(ImagePatternAt(100, 100), pView->m_dcMemory.GetPixel(100, 100));
}

TEST_F(ImageViews, ASecondPressBeforeTheReleaseIsIgnored) {
  CImageView* pView = OpenPicture(L"a.bmp", 400, 300);
  ASSERT_NE(nullptr, pView);
  Command(ID_RULER);
  ASSERT_TRUE(pView->m_bRuler);
  const CPoint centre(pView->m_shapeCross.m_nX, pView->m_shapeCross.m_nY);
  // The ruler starts in the middle of the 400 x 300 picture. The presses below aim at its lines,
  // so this position is checked first.
  EXPECT_EQ(CPoint(200, 150), centre);
  // The point (200, 30) lies on the vertical line and 120 pixels away from the horizontal one, so
  // it can take hold of only one of them.
  SendMouse(pView, WM_LBUTTONDOWN, CPoint(centre.x, 30));  // the vertical line
  EXPECT_EQ(CShapeCross::dragVertical, pView->m_shapeCross.m_nDragMode);
  SendMouse(pView, WM_LBUTTONDOWN, CPoint(30, centre.y));  // the horizontal line: ignored
  EXPECT_EQ(CShapeCross::dragVertical, pView->m_shapeCross.m_nDragMode);
  SendMouse(pView, WM_LBUTTONUP, CPoint(centre.x, 30));
  EXPECT_FALSE(pView->m_bButtonDown);
  // The same point as the ignored press now takes the horizontal line, which shows that the
  // earlier press was refused because of the held button and not because it missed.
  SendMouse(pView, WM_LBUTTONDOWN, CPoint(30, centre.y));
  EXPECT_EQ(CShapeCross::dragHorizontal, pView->m_shapeCross.m_nDragMode);
  SendMouse(pView, WM_LBUTTONUP, CPoint(30, centre.y));
}

TEST_F(ImageViews, TheSliderShowsTheToolsWidthClampedTo100AndGivesItsOwnToTheTools) {
  CImageView* pView = OpenPicture(L"a.bmp", 320, 240);
  ASSERT_NE(nullptr, pView);
  CSliderCtrl& slider = m_pFrame->m_wndBarAppend.m_sliderWidth;
  ASSERT_NE(nullptr, slider.GetSafeHwnd());
  // A hidden window is not painted, and the last step of this test depends on the slider's
  // repaint, so the bar has to be visible.
  m_pFrame->ShowControlBar(&m_pFrame->m_wndBarAppend, TRUE, FALSE);
  EXPECT_EQ(slider.GetPos(), pView->m_nAppendValue);
  // The line tool, whose width is 150.
  Command(ID_TOOL_LINE);
  pView->m_nAppendValue = 150;
  // Setting the view's member does not reach the tools by itself; this call hands the width of 150
  // on to the tools manager.
  pView->RefreshToolInfo();
  ASSERT_EQ(150, QV_ToolsManager_GetAppendValue(pView->m_hToolsManager));
  pView->SyncWidthSlider();
  // The slider shows at most 100, but the view's value stays 150: displaying a clamped value must
  // not shorten the width in use.
  EXPECT_EQ(100, slider.GetPos());
  EXPECT_EQ(150, pView->m_nAppendValue);
  // Setting the position from code raises no scroll notice, unlike a drag by mouse.
  slider.SetPos(37);
  slider.UpdateWindow();  // its repaint is what tells the view
  EXPECT_EQ(37, pView->m_nAppendValue);
  EXPECT_EQ(37, QV_ToolsManager_GetAppendValue(pView->m_hToolsManager));
}

// Runs the calibration twice on one document. Cancel comes first, while the document still has the
// pixel size 1.0 of its result file; after OK the old size would no longer be there to compare
// with.
TEST_F(ImageViews, ACalibrationRunGivesTheDocumentItsPixelSizeOnlyWhenConfirmed) {
  CImageView* pView = OpenPicture(L"a.bmp", 320, 240);
  ASSERT_NE(nullptr, pView);
  struct Case {
    UINT nButton;
    double dX, dY;  // the pixel size afterwards
    BOOL bModified;
  } cases[] = {{IDCANCEL, 1.0, 1.0, FALSE}, {IDOK, 2.5, 3.5, TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nButton);
    Command(ID_CALIBRATION);
    ASSERT_TRUE(pView->m_bCalibrating);
    EXPECT_EQ(1, CheckStateOf(pView, ID_CALIBRATION));
    Command(ID_CALIBRATION);  // a second start while one runs does nothing
    // The dialog belongs to the first start. Its averages are typed in directly, so no line has to
    // be drawn for the run.
    const HWND hDialog = FindCalibrationDialog();
    ASSERT_NE(nullptr, hDialog);
    ::SetDlgItemTextW(hDialog, IDC_CALIB_AVG_X, L"2.5");
    ::SetDlgItemTextW(hDialog, IDC_CALIB_AVG_Y, L"3.5");
    ::SendMessageW(hDialog, WM_COMMAND, MAKEWPARAM(c.nButton, BN_CLICKED), 0);
    testsupport::PumpMessages(0);
    ASSERT_FALSE(::IsWindow(hDialog));
    // The run ends at the next update of the command's state.
    EXPECT_EQ(0, CheckStateOf(pView, ID_CALIBRATION));
    EXPECT_FALSE(pView->m_bCalibrating);
    EXPECT_DOUBLE_EQ(c.dX, m_pDoc->m_dPerPixX);
    EXPECT_DOUBLE_EQ(c.dY, m_pDoc->m_dPerPixY);
    EXPECT_DOUBLE_EQ(c.dX, m_pDoc->m_dScaleX);  // micrometres
    EXPECT_EQ(c.bModified, m_pDoc->m_bDataModified);
    EXPECT_DOUBLE_EQ(c.dX, pView->m_shapeCross.m_dScaleX) << "the ruler takes the new scale";
  }
}

// The Color command: the tool colour dialog's colours reach the tools only after OK.
TEST_F(ImageViews, TheColorCommandHandsTheDialogsColoursToTheToolsOnOK) {
  CImageView* pView = OpenPicture(L"a.bmp", 160, 120);
  ASSERT_NE(nullptr, pView);
  const COLORREF crPrimaryBefore = pView->m_crPrimary;
  const COLORREF crExtendBefore = pView->m_crExtend;
  // The numbers are COLORREF values with blue in the high byte: 16711680 is 0xFF0000, RGB(0, 0,
  // 255), and 65535 is 0x00FFFF, RGB(255, 255, 0).
  Execute(L"UPDATE ToolsConfig SET cPrimary = 16711680, cExtend = 65535");  // blue, yellow
  // Cancel goes first, since the colours from before are compared after it; OK replaces them for
  // good.
  for (INT_PTR nAnswer : {INT_PTR(IDCANCEL), INT_PTR(IDOK)}) {
    // A new recorder for each round, so that the count of one dialog holds for this command alone.
    CPersonRecorder person;
    person.QueueDialogResult(nAnswer);
    Command(ID_COLOR);
    ASSERT_EQ(1u, person.GetDialogs().size());
    EXPECT_EQ(UINT(IDD_TOOL_COLOR), person.GetDialogs()[0].nIDTemplate);
    EXPECT_EQ(nAnswer == IDOK ? RGB(0, 0, 255) : crPrimaryBefore, pView->m_crPrimary);
    EXPECT_EQ(nAnswer == IDOK ? RGB(255, 255, 0) : crExtendBefore, pView->m_crExtend);
  }
}

TEST_F(ImageViews, ActivatingAViewTellsTheMainFrame) {
  CImageView* pFirst = OpenPicture(L"a.bmp", 100, 100);
  CImageDoc* pFirstDoc = m_pDoc;
  CImageView* pSecond = OpenPicture(L"b.bmp", 100, 100);
  ASSERT_NE(nullptr, pFirst);
  ASSERT_NE(nullptr, pSecond);
  ASSERT_NE(pFirstDoc, m_pDoc);
  // The second view is active after the opens, so each of the three steps really changes the
  // active window. Returning to the first shows that a frame already known moves to the end of the
  // list again.
  for (CImageView* pView : {pFirst, pSecond, pFirst}) {
    m_pFrame->MDIActivate(pView->GetParentFrame());
    testsupport::PumpMessages(0);
    ASSERT_GT(m_pFrame->m_arrChildFrames.GetSize(), 0);
    EXPECT_EQ(pView->GetParentFrame(), m_pFrame->m_arrChildFrames[m_pFrame->m_arrChildFrames.GetSize() - 1]);
  }
}

// Whether the system's imaging decoders read the file whole, and its size.
bool DecodeWithImagingDecoders(const CString& strPath, UINT* pWidth, UINT* pHeight) {
  // Fails when the thread already runs COM in another mode; COM is usable then, but this call must
  // not be balanced with CoUninitialize. S_FALSE counts as success and needs the balance.
  const HRESULT hrInit = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool bDecoded = false;
  IWICImagingFactory* pFactory = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&pFactory)))) {
    IWICBitmapDecoder* pDecoder = nullptr;
    if (SUCCEEDED(pFactory->CreateDecoderFromFilename(strPath, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                      &pDecoder))) {
      IWICBitmapFrameDecode* pFrame = nullptr;
      if (SUCCEEDED(pDecoder->GetFrame(0, &pFrame))) {
        IWICFormatConverter* pConverter = nullptr;
        if (SUCCEEDED(pFrame->GetSize(pWidth, pHeight)) && SUCCEEDED(pFactory->CreateFormatConverter(&pConverter)) &&
            SUCCEEDED(pConverter->Initialize(pFrame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                             0.0, WICBitmapPaletteTypeCustom))) {
          // Four bytes per pixel without padding: 641 x 5 pixels take 12820 bytes.
          std::vector<BYTE> pixels(static_cast<size_t>(*pWidth) * *pHeight * 4);
          // Copying all pixels makes the decoder go through the image data; a file cut off after
          // its header could still give a frame and a size.
          bDecoded = SUCCEEDED(pConverter->CopyPixels(nullptr, *pWidth * 4, static_cast<UINT>(pixels.size()),
                                                      pixels.data()));
        }
        // Still null when GetSize failed, because the converter is then not created.
        if (pConverter != nullptr) pConverter->Release();
        pFrame->Release();
      }
      pDecoder->Release();
    }
    pFactory->Release();
  }
  // Comes after the releases, as COM must stay up while its interfaces are held.
  if (SUCCEEDED(hrInit)) ::CoUninitialize();
  return bDecoded;
}

// At 641 pixels a single Zoom Out already shrinks the view, to 640, and a row of 1923 bytes needs
// one byte of padding. A save made from the zoomed picture or with unpadded rows would therefore
// show in the sizes checked here.
TEST_F(ImageViews, SaveAsWritesTheComposedPictureAtFullSizeAtAnyZoom) {
  CImageView* pView = OpenPicture(L"a.bmp", 641, 5);
  ASSERT_NE(nullptr, pView);
  const COLORREF line = MeasureLine(pView, CPoint(10, 2), CPoint(400, 2));
  QV_ResultList_SetSelected(m_pDoc->m_hResultList, QV_ResultList_GetAt(m_pDoc->m_hResultList, 0)->m_nID, TRUE);
  Command(ID_ZOOM_OUT);
  ASSERT_NEAR(640.0 / 641, pView->m_dZoom, 1e-9);

  CPersonRecorder person;
  person.QueueFileName(m_folder / L"x.bmp");
  Command(ID_SAVEAS_BMP);
  ASSERT_EQ(1u, person.GetFileQuestions().size());
  EXPECT_STREQ(L"Save bitmap", person.GetFileQuestions()[0].strTitle);
  EXPECT_STREQ(L"BMP Files(*.bmp)|*.bmp|", person.GetFileQuestions()[0].strFilter);
  EXPECT_STREQ(L"bmp", person.GetFileQuestions()[0].strDefExt);
  EXPECT_NE(0u, person.GetFileQuestions()[0].dwFlags & OFN_OVERWRITEPROMPT);
  const std::string bmp = FileBytes(L"x.bmp");
  // 54 bytes of headers and five rows of 1924 bytes, 9674 in all. The assertion also keeps the
  // offsets read below inside the string.
  ASSERT_EQ(size_t{54} + 1924 * 5, bmp.size());
  EXPECT_EQ("BM", bmp.substr(0, 2));
  EXPECT_EQ(0, FileLong(bmp, 2)) << "the size field stays 0";
  // In the headers, offset 10 holds the start of the pixels, 18 the width and 22 the height; a
  // positive height means that the bottom row comes first.
  EXPECT_EQ(54, FileLong(bmp, 10));
  EXPECT_EQ(641, FileLong(bmp, 18));
  EXPECT_EQ(5, FileLong(bmp, 22));
  // Bottom row first: the picture's row 4, then the line's row 2 in red.
  const auto pixel = [&](int x, int y) {
    // Row y of five lies at index 4 - y, so y = 4 directly follows the headers. The bytes of a
    // pixel are blue, green, red.
    const size_t at = 54 + size_t{1924} * (4 - y) + x * 3;
    return RGB(static_cast<BYTE>(bmp[at + 2]), static_cast<BYTE>(bmp[at + 1]), static_cast<BYTE>(bmp[at]));
  };
  EXPECT_EQ(ImagePatternAt(640, 4), pixel(640, 4));
  EXPECT_EQ(ImagePatternAt(0, 0), pixel(0, 0));
  EXPECT_EQ(line, pixel(200, 2));
  EXPECT_NEAR(640.0 / 641, pView->m_dZoom, 1e-9) << "the view keeps its zoom";
  UINT nBmpWidth = 0, nBmpHeight = 0;
  EXPECT_TRUE(DecodeWithImagingDecoders(m_folder / L"x.bmp", &nBmpWidth, &nBmpHeight));
  EXPECT_EQ(641u, nBmpWidth);
  EXPECT_EQ(5u, nBmpHeight);

  // Every extension that selects an encoder, and one that selects none. Each file written is
  // read back by the system's imaging decoders, not by the encoder's library; one that its
  // encoder cannot write whole is not left behind, and the failure is said.
  enum Writer { kNone, kAny, kEverySystem };  // kEverySystem: an encoder every system has
  struct Case {
    const wchar_t* name;
    Writer writer;
    std::string signature;  // empty: not checked
  } cases[] = {{L"x.jpg", kEverySystem, "\xFF\xD8"}, {L"x.png", kEverySystem, "\x89PNG"},
               {L"x.bmp", kEverySystem, "BM"},        {L"x.JPG", kEverySystem, "\xFF\xD8"},
               {L"x.gif", kAny, "GIF8"},              {L"x.tiff", kAny, ""},
               {L"x.jpeg", kNone, ""}};
  for (const Case& c : cases) {
    // The old file is deleted first: x.bmp exists from the save above, and x.jpg and x.JPG are one
    // file where names ignore case, so leftover bytes could pass for a new save.
    SCOPED_TRACE(std::wstring(c.name));
    ::DeleteFileW(m_folder / c.name);
    CPersonRecorder jpg;
    jpg.QueueFileName(m_folder / c.name);
    Command(ID_SAVEAS_JPG);
    ASSERT_EQ(1u, jpg.GetFileQuestions().size());
    EXPECT_STREQ(L"SaveAs JPG", jpg.GetFileQuestions()[0].strTitle);
    const std::string bytes = FileBytes(c.name);
    // No encoder belongs to .jpeg, so there is no file, and the one message names the extension.
    if (c.writer == kNone) {
      EXPECT_EQ("<missing>", bytes);
      ASSERT_EQ(1u, jpg.GetPrompts().size());
      EXPECT_NE(-1, jpg.GetPrompts()[0].strText.Find(L".jpeg")) << std::wstring(jpg.GetPrompts()[0].strText);
      continue;
    }
    // Accepted just for the encoders a system may lack; the failure then shows as one message and
    // no file.
    if (bytes == "<missing>") {
      EXPECT_NE(kEverySystem, c.writer);
      ASSERT_EQ(1u, jpg.GetPrompts().size());
      EXPECT_STREQ(L"Bitmap writing faild !", jpg.GetPrompts()[0].strText);
      continue;
    }
    EXPECT_TRUE(jpg.GetPrompts().empty());
    if (!c.signature.empty()) EXPECT_EQ(c.signature, bytes.substr(0, c.signature.size()));
    UINT nWidth = 0, nHeight = 0;
    EXPECT_TRUE(DecodeWithImagingDecoders(m_folder / c.name, &nWidth, &nHeight));
    EXPECT_EQ(641u, nWidth);
    EXPECT_EQ(5u, nHeight);
  }
}

TEST_F(ImageViews, ComposeImageGivesTheFullSizeWhileZoomedOut) {
  CImageView* pView = OpenPicture(L"wide.bmp", 2000, 60);
  ASSERT_NE(nullptr, pView);
  // Three steps lead from 1.0 over 0.8 and 0.6 to 0.4, where the view's own picture is 800 x 24.
  for (int i = 0; i < 3; ++i) Command(ID_ZOOM_OUT);
  ASSERT_NEAR(0.4, pView->m_dZoom, 1e-9);
  int nWidth = 0, nHeight = 0;
  std::vector<BYTE> bits;
  ASSERT_TRUE(pView->ComposeImage(nWidth, nHeight, bits));
  EXPECT_EQ(2000, nWidth);
  EXPECT_EQ(60, nHeight);
  // 2000 pixels of three bytes make 6000, a multiple of 4, so these rows have no padding.
  EXPECT_EQ(size_t{6000} * 60, bits.size());
  // The rows start at the bottom, so y = 30 of 60 is row 29; 1999 is the last column, which a
  // picture composed at the zoomed width would not have.
  const BYTE* p = bits.data() + size_t{6000} * (59 - 30) + 1999 * 3;
  EXPECT_EQ(ImagePatternAt(1999, 30), RGB(p[2], p[1], p[0]));
}

TEST_F(ImageViews, AFileThatIsNoPictureLeavesTheViewEmpty) {
  ASSERT_TRUE(larkspire_test::WriteWholeFile(m_folder / L"a.bmp", "not a picture at all"));
  const HTOOLOBJECT hList = QV_ToolDll_CreateResultList();
  // With a result file in place the open asks nothing, so the unreadable picture is the one thing
  // out of the ordinary.
  ASSERT_TRUE(WriteResultFile(m_folder / L"a.grv", 1.0, 1.0, hList));
  QV_ToolDll_DeleteObject(hList);
  m_pDoc = Open(L"a.bmp");
  // The open still gives a document and a view; the failed picture shows as missing image data and
  // a memory DC that was not created.
  ASSERT_NE(nullptr, m_pDoc);
  CImageView* pView = ViewOf(m_pDoc);
  ASSERT_NE(nullptr, pView);
  EXPECT_EQ(nullptr, pView->m_imageData.pData);
  EXPECT_EQ(nullptr, pView->m_dcMemory.GetSafeHdc());
  int nWidth = -1, nHeight = -1;
  std::vector<BYTE> bits;
  EXPECT_FALSE(pView->ComposeImage(nWidth, nHeight, bits));
  // Zooming and painting also have to get along without a picture, and neither may create one.
  Command(ID_ZOOM_OUT);
  pView->UpdateWindow();
  CPersonRecorder person;
  person.QueueFileName(m_folder / L"x.bmp");
  Command(ID_SAVEAS_BMP);
  // The file name is asked for first and the failure is told afterwards, with nothing left under
  // the chosen name.
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_STREQ(L"Bitmap writing faild !", person.GetPrompts()[0].strText);
  EXPECT_EQ("<missing>", FileBytes(L"x.bmp"));
}

}  // namespace
