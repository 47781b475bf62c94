/*
 * Decodes the picture of an image document once and shows it, zoomed, beneath the measuring tools.
 * DecodePicture turns the document's bytes into m_pictureBits, which m_imageData points into and
 * the tools share. RenderResults stretches those pixels into a memory bitmap with the selected
 * results on top; OnDraw copies that bitmap and draws the tools over it, so a paint neither
 * decodes nor scales. The scroll sizes must be set before RenderResults, which takes the bitmap's
 * size from them. ComposeImage bypasses the memory bitmap and draws everything again at full size.
 */
#include "documents/ImageView.h"


#include <cmath>
#include <cstring>

#include "MainFrameResource.h"
#include "app/mainframe/MainFrame.h"
#include "documents/ImageDoc.h"
#include "documents/ImageZoom.h"
#include "documents/ToolPicture.h"
#include "documents/ViewTools.h"
#include "tools/api/CalibToolApi.h"
#include "tools/api/DrawToolApi.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolDllApi.h"
#include "tools/api/ToolsManagerApi.h"
#include "utils/ImageConverter.h"

namespace {

// The header of 32-bit pixels, top row first.
BITMAPINFO TopDownPixelsInfo(int nWidth, int nHeight) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = nWidth;
  // A negative height tells GDI that the first row in memory is the top one. At 32 bits a pixel
  // the rows need no padding, so a row is exactly width x 4 bytes.
  info.bmiHeader.biHeight = -nHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

IMPLEMENT_DYNCREATE(CImageView, CToolView)

BEGIN_MESSAGE_MAP(CImageView, CToolView)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONDOWN()
  ON_COMMAND_RUNTIME_RANGE(&CImageView::ImageToolRange, &CImageView::OnToolCommand)
  ON_UPDATE_COMMAND_UI_RUNTIME_RANGE(&CImageView::ImageToolRange, &CImageView::OnUpdateToolCommand)
  ON_COMMAND(ID_CALIBRATION, &CImageView::OnCalibration)
  ON_UPDATE_COMMAND_UI(ID_CALIBRATION, &CImageView::OnUpdateCalibration)
  ON_COMMAND(ID_COLOR, &CImageView::OnColor)
  ON_COMMAND(ID_ZOOM_IN, &CImageView::OnZoomIn)
  ON_COMMAND(ID_ZOOM_OUT, &CImageView::OnZoomOut)
  ON_COMMAND(ID_PROCESS, &CImageView::OnProcess)
  ON_COMMAND(ID_UNDO, &CImageView::OnUndo)
  ON_UPDATE_COMMAND_UI(ID_UNDO, &CImageView::OnUpdateUndo)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_IMAGE_WIDTH_SLIDER, &CImageView::OnWidthSliderDraw)
  ON_COMMAND(ID_RULER, &CImageView::OnRuler)
  ON_UPDATE_COMMAND_UI(ID_RULER, &CImageView::OnUpdateRuler)
END_MESSAGE_MAP()

CImageView::CImageView()
    : CToolView(QV_ToolDll_CreateToolsManagerImage()),
      m_dZoom(1.0),
      m_nImageWidth(kImageShowWidth),
      m_nImageHeight(kImageShowHeight),
      m_nShowWidth(kImageShowWidth),
      m_nShowHeight(kImageShowHeight) {}

// Members are destroyed in reverse order, m_bmpMemory before m_dcMemory, so the bitmap has to be
// taken out of the DC here first.
CImageView::~CImageView() { ReleaseMemoryPicture(); }

CImageDoc* CImageView::GetDocument() const { return static_cast<CImageDoc*>(m_pDocument); }

HTOOLOBJECT CImageView::DocumentResultList() const {
  const CImageDoc* pDoc = GetDocument();
  return pDoc != nullptr ? pDoc->m_hResultList : HTOOLOBJECT{};
}

void CImageView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  // OnDraw covers the whole client area: nothing may erase it first.
  ::SetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND, 0);
  CImageDoc* pDoc = GetDocument();
  const HTOOLOBJECT hList = DocumentResultList();
  QV_ToolsManager_Init(m_hToolsManager, this, 1, hList);
  QV_DrawTool_Init(m_hCalibTool, this, 1, 0, HTOOLOBJECT{}, 0);
  // The list cannot forget a callback and outlives the view: the callback finds the view
  // through the document, which forgets its views as they go.
  QV_ResultList_AddEventHandleFun(hList, &CImageView::OnResultListChanged, pDoc);
  if (!DecodePicture()) return;
  AttachPictureFor(kEventSetUp);
  // A tiny scroll size keeps scroll bars from taking room in the client area while
  // FitFrameToPicture measures it; the real size follows once the frame fits.
  SetScrollSizes(MM_TEXT, CSize(10, 10));
  FitFrameToPicture();
  SetScrollSizes(MM_TEXT, CSize(m_nImageWidth, m_nImageHeight));
  // Read before RefreshToolInfo, which hands this width to the tools.
  m_nAppendValue = ImageWidthSliderPosition();
  m_dZoom = 1.0;
  RefreshToolInfo();
  m_shapeCross.m_pOwner = this;
  CRect rcClient;
  GetClientRect(&rcClient);
  // At zoom 1.0 and not yet scrolled, client pixels are picture pixels, so the client centre needs
  // no conversion.
  m_shapeCross.m_nX = rcClient.Width() / 2;
  m_shapeCross.m_nY = rcClient.Height() / 2;
  RenderResults();
}

BOOL CImageView::DecodePicture() {
  CImageDoc* pDoc = GetDocument();
  if (pDoc == nullptr || pDoc->m_pFileData.empty()) return FALSE;
  CImageConverter picture;
  if (!picture.LoadFromMemory(pDoc->m_pFileData.data(), pDoc->m_nFileLength)) return FALSE;
  const int nWidth = picture.m_nWidth;
  const int nHeight = picture.m_nHeight;
  // Width x height x 4 is counted in 64 bits: a picture too large to hold leaves the view empty.
  const std::size_t nBytes = ToolPictureBytes(nWidth, nHeight);
  if (nBytes == 0) return FALSE;

  const BITMAPINFO info = TopDownPixelsInfo(nWidth, nHeight);
  void* pSectionBits = nullptr;
  HDC hScreen = ::GetDC(nullptr);
  // The picture is drawn into a DIB section because its pixels can then be read directly from
  // memory, in the layout that info describes.
  HBITMAP hSection = ::CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pSectionBits, nullptr, 0);
  HDC hMemory = ::CreateCompatibleDC(hScreen);
  ::ReleaseDC(nullptr, hScreen);
  BOOL bDrawn = FALSE;
  if (hSection != nullptr && hMemory != nullptr && pSectionBits != nullptr) {
    HGDIOBJ hOld = ::SelectObject(hMemory, hSection);
    CDC dc;
    dc.Attach(hMemory);
    bDrawn = picture.Draw(&dc, CRect(0, 0, nWidth, nHeight), CRect(0, 0, nWidth, nHeight));
    // Detached so that dc does not delete hMemory, which is still needed below and is deleted
    // there.
    dc.Detach();
    ::GdiFlush();
    ::SelectObject(hMemory, hOld);
    if (bDrawn) {
      // The held picture is given up only after the new one has been drawn, so a failed decode
      // does not touch it.
      FreePicture();
      m_pictureBits.assign(static_cast<const BYTE*>(pSectionBits), static_cast<const BYTE*>(pSectionBits) + nBytes);
    }
  }
  if (hMemory != nullptr) ::DeleteDC(hMemory);
  if (hSection != nullptr) ::DeleteObject(hSection);
  if (!bDrawn) return FALSE;
  m_nImageWidth = nWidth;
  m_nImageHeight = nHeight;
  // Points into m_pictureBits, so it has to be set again after each assign; the buffer must not be
  // resized while a tool still uses the pointer.
  m_imageData = S_ImageData{1, m_pictureBits.data(), nWidth, nHeight};
  return TRUE;
}

void CImageView::FitFrameToPicture() {
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame == nullptr) return;
  CRect rcFrame, rcClient;
  pFrame->GetWindowRect(&rcFrame);
  GetClientRect(&rcClient);
  const int cx = std::min(m_nImageWidth, m_nShowWidth);
  const int cy = std::min(m_nImageHeight, m_nShowHeight);
  // Adds to the frame what the client area lacks. A 500 x 400 frame with a 480 x 360 client area
  // and a 1000 x 300 picture wants 640 x 300 inside, so the frame becomes 660 x 340.
  pFrame->SetWindowPos(nullptr, 0, 0, rcFrame.Width() + cx - rcClient.Width(), rcFrame.Height() + cy - rcClient.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void CImageView::PassInfoToTools() {
  CImageDoc* pDoc = GetDocument();
  const double dX = pDoc != nullptr ? pDoc->m_dScaleX : 1.0;
  const double dY = pDoc != nullptr ? pDoc->m_dScaleY : 1.0;
  PassInfoToBothTools(dX, dY, pDoc != nullptr ? pDoc->m_strUnit : CString());
}

void CImageView::RefreshToolInfo() {
  PassInfoToTools();
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CImageView::ReleaseMemoryPicture() {
  if (m_dcMemory.GetSafeHdc() != nullptr) {
    // GDI does not delete a bitmap that is selected into a DC, so the DC's own bitmap goes back
    // first. The checks let this run on a half-built or absent memory picture too.
    if (m_hOldMemoryBitmap != nullptr) m_dcMemory.SelectObject(m_hOldMemoryBitmap);
    m_dcMemory.DeleteDC();
  }
  m_hOldMemoryBitmap = nullptr;
  m_bmpMemory.DeleteObject();
}

void CImageView::DrawPixels(CDC* pDC, int cx, int cy) const {
  if (m_imageData.pData == nullptr) return;
  const BITMAPINFO info = TopDownPixelsInfo(m_imageData.nWidth, m_imageData.nHeight);
  // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining them, as the
  // default mode does, which would distort the colours.
  const int nOldMode = pDC->SetStretchBltMode(COLORONCOLOR);
  ::StretchDIBits(pDC->GetSafeHdc(), 0, 0, cx, cy, 0, 0, m_imageData.nWidth, m_imageData.nHeight, m_imageData.pData, &info,
                  DIB_RGB_COLORS, SRCCOPY);
  pDC->SetStretchBltMode(nOldMode);
}

// Has to run again after a change of zoom or of the results. The measurement in progress is left
// to OnDraw, so moving the mouse does not need a rebuild.
void CImageView::RenderResults() {
  ReleaseMemoryPicture();
  const CSize total = GetTotalSize();
  if (m_imageData.pData == nullptr || total.cx <= 0 || total.cy <= 0) return;
  HDC hScreen = ::GetDC(nullptr);
  CDC screen;
  screen.Attach(hScreen);
  // The bitmap is made compatible with the screen, not with m_dcMemory: a new memory DC holds a
  // monochrome bitmap, and one compatible with it would be monochrome as well.
  const BOOL bMade = m_dcMemory.CreateCompatibleDC(&screen) && m_bmpMemory.CreateCompatibleBitmap(&screen, total.cx, total.cy);
  // The screen DC must go back through ReleaseDC, so the wrapper lets go of it before its
  // destructor could delete it.
  screen.Detach();
  ::ReleaseDC(nullptr, hScreen);
  // With either object missing both are dropped; OnDraw then finds no memory DC and skips the
  // copy.
  if (!bMade) {
    ReleaseMemoryPicture();
    return;
  }
  m_hOldMemoryBitmap = m_dcMemory.SelectObject(static_cast<HGDIOBJ>(m_bmpMemory.GetSafeHandle()));
  DrawPixels(&m_dcMemory, total.cx, total.cy);
  DrawSelectedResults(&m_dcMemory);
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CImageView::OnResultListChanged(int, int, void* pUser, CResultList*) {
  if (pUser == nullptr) return;
  if (CImageView* pView = static_cast<CImageDoc*>(pUser)->GetImageView()) pView->RenderResults();
}

// The order sets what covers what: the tools lie over the picture, the black margins hide whatever
// a tool drew beyond it, and the ruler stays on top.
void CImageView::OnDraw(CDC* pDC) {
  const CSize total = GetTotalSize();
  if (m_dcMemory.GetSafeHdc() != nullptr) {
    const int nOldMode = pDC->SetStretchBltMode(COLORONCOLOR);
    pDC->BitBlt(0, 0, total.cx, total.cy, &m_dcMemory, 0, 0, SRCCOPY);
    pDC->SetStretchBltMode(nOldMode);
  }
  DrawTools(pDC);
  PaintMarginsBlack(this, pDC);
  if (m_bRuler) m_shapeCross.Draw(pDC);
  m_bRedrawn = TRUE;
}

void CImageView::AttachPictureFor(int nEvent) {
  if (m_imageData.pData == nullptr) return;
  // Runs before the event reaches the tools, so that a tool needing pixels for that event already
  // has them. The tools get a pointer to the view's buffer, and m_picturedTools records who holds
  // it.
  for (const HTOOLOBJECT& hTool : ToolsAskingForPicture(m_hToolsManager, m_hCalibTool, nEvent)) {
    QV_DrawTool_AttachImage(hTool, m_imageData);
    m_picturedTools.push_back(hTool);
  }
}

void CImageView::OnMouseMove(UINT, CPoint point) {
  const CPoint pt = ToLogical(point);
  // The tools ignore the mouse while a ruler line is dragged.
  if (m_bRuler && m_shapeCross.OnMouseMove(pt.x, pt.y)) {
    QV_ToolsManager_HangTools(m_hToolsManager);
  } else if (!m_bCalibrating) {
    // A calibration run keeps the measuring tools suspended until it ends.
    QV_ToolsManager_ActiveTools(m_hToolsManager);
  }
  CClientDC dc(this);
  // Shifts the DC's origin by the scroll position, so that the tools draw in the same coordinates
  // as pt.
  OnPrepareDC(&dc);
  MoveToolsMouse(&dc, pt);
  Default();
}

void CImageView::OnLButtonDown(UINT, CPoint point) {
  // A second press before the release is ignored. The capture below brings the release here even
  // when the mouse has left the window; otherwise the flag could stay set and block later presses.
  if (m_bButtonDown) return;
  m_bButtonDown = TRUE;
  SetCapture();
  const CPoint pt = ToLogical(point);
  AttachPictureFor(kEventButtonDown);
  PressToolsButton(pt);
  SyncWidthSlider();
  Invalidate(TRUE);
  Default();
}

void CImageView::OnLButtonUp(UINT, CPoint point) {
  const CPoint pt = ToLogical(point);
  // Another window may have taken the capture meanwhile, and its capture must not be released.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  AttachPictureFor(kEventButtonUp);
  ReleaseToolsButton(pt);
  Invalidate(TRUE);
  m_bButtonDown = FALSE;
  Default();
}

void CImageView::OnRButtonDown(UINT, CPoint) {
  OnProcess();
  Default();
}

// The ids are cut to 16 bits because WM_COMMAND carries the id in the low word of its parameter:
// 0x18003 arrives as 0x8003.
void CImageView::ImageToolRange(UINT& nFirst, UINT& nLast) {
  // Asked of the library once, when the message map is first used.
  static const UINT nBegin = QV_ToolDll_GetImageBeginCommandID() & 0xFFFF;
  static const UINT nEnd = QV_ToolDll_GetImageEndCommandID() & 0xFFFF;
  nFirst = nBegin;
  nLast = nEnd;
}

void CImageView::OnToolCommand(UINT nID) {
  QV_ToolsManager_OnCommand(m_hToolsManager, nID);
  // The command may have changed the manager's width, so it is read back into the slider.
  SyncWidthSlider();
}

void CImageView::OnCalibration() {
  if (m_bCalibrating) return;
  CImageDoc* pDoc = GetDocument();
  const CString strPath = pDoc != nullptr ? pDoc->m_strFilePath : CString();
  // The file name without its folder: for C:\pics\a.bmp the last backslash is at 7 and the name
  // starts at 8. Without a backslash ReverseFind gives -1, and Mid(0) is the whole text.
  BeginCalibration(strPath.Mid(strPath.ReverseFind(L'\\') + 1));
  SyncWidthSlider();
}

void CImageView::OnColor() {
  if (PickToolColours(this, m_crPrimary, m_crExtend)) RefreshToolInfo();
}

// Besides setting the check mark, this is where the end of a calibration run is noticed: the
// framework calls it whenever it refreshes the command, and a run whose dialog has gone is
// finished here.
void CImageView::OnUpdateCalibration(CCmdUI* pCmdUI) {
  if (!m_bCalibrating || QV_CalibTool_IsCalibDlgExist(m_hCalibTool)) {
    pCmdUI->SetCheck(m_bCalibrating ? 1 : 0);
    return;
  }
  if (QV_CalibTool_IsCalibOK(m_hCalibTool)) {
    const S_CalibData data = QV_CalibTool_GetCalibData(m_hCalibTool);
    // A pixel size the tools would divide by must be a positive number.
    CImageDoc* pDoc = GetDocument();
    // NaN and infinity fail isfinite, zero and negatives fail the comparison; the document then
    // keeps its old pixel size, but the run still ends.
    if (pDoc != nullptr && std::isfinite(data.dX) && std::isfinite(data.dY) && data.dX > 0.0 && data.dY > 0.0) {
      pDoc->SetPixelSize(data.dX, data.dY);
    }
  }
  EndCalibration();
  RefreshToolInfo();
  pCmdUI->SetCheck(0);
}

// The scroll sizes and the tools' zoom come before RenderResults, which sizes its bitmap by the
// first and draws the results. At 0.8 a 1000 x 500 picture scrolls over 800 x 400.
void CImageView::ApplyZoom(double dZoom) {
  m_dZoom = dZoom;
  SetScrollSizes(MM_TEXT, ZoomedPictureSize(m_dZoom, m_nImageWidth, m_nImageHeight));
  SetToolsZoom(m_dZoom);
  m_shapeCross.m_dZoom = m_dZoom;
  RenderResults();
  Invalidate(TRUE);
}

void CImageView::OnZoomIn() { ApplyZoom(ZoomedIn(m_dZoom)); }

void CImageView::OnZoomOut() { ApplyZoom(ZoomedOut(m_dZoom, m_nImageWidth)); }

void CImageView::OnProcess() {
  AttachPictureFor(kEventProcess);
  ProcessTools();
  Invalidate(TRUE);
}

void CImageView::OnUndo() { UndoTools(); }

void CImageView::OnUpdateUndo(CCmdUI*) {}

// The slider sends this notification whenever it repaints, so it serves as the sign that the
// position may have moved.
void CImageView::OnWidthSliderDraw(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  const int nPosition = ImageWidthSliderPosition();
  // Most repaints change nothing; without this test each would pass the values on and redraw the
  // view.
  if (nPosition == m_nAppendValue) return;
  m_nAppendValue = nPosition;
  PassInfoToTools();
  Invalidate(TRUE);
}

void CImageView::SyncWidthSlider() {
  // Stored before the slider is moved, so that the repaint this causes finds an equal position, as
  // long as the slider can hold the value.
  m_nAppendValue = m_bCalibrating ? QV_DrawTool_GetAppendValue(m_hCalibTool) : QV_ToolsManager_GetAppendValue(m_hToolsManager);
  if (CMainFrame* pMain = DocumentMainFrame()) pMain->SetImageWidthSlider(m_nAppendValue);
}

BOOL CImageView::ComposeImage(int& nWidth, int& nHeight, std::vector<BYTE>& bits) {
  // Cleared first, so that both sizes are 0 whenever FALSE is returned.
  nWidth = 0;
  nHeight = 0;
  bits.clear();
  if (m_imageData.pData == nullptr) return FALSE;
  const int cx = m_nImageWidth;
  const int cy = m_nImageHeight;
  // Rounds a row up to a multiple of 4 bytes: 641 pixels take 1923 bytes and get 1924. The 64-bit
  // arithmetic keeps wide pictures from overflowing.
  const UINT64 nRowBytes = (static_cast<UINT64>(cx) * 24 + 31) / 32 * 4;
  bits.assign(static_cast<size_t>(nRowBytes * static_cast<UINT64>(cy)), 0);

  const BOOL bDrawn = DrawIntoRgb24(cx, cy, bits, [this, cx, cy](CDC* pDC) {
    // The tools draw at their current zoom, so they are set to full size for this drawing and put
    // back to the view's zoom afterwards.
    SetToolsZoom(1.0);
    DrawPixels(pDC, cx, cy);
    DrawSelectedResults(pDC);
    DrawTools(pDC);
    SetToolsZoom(m_dZoom);
  });
  if (!bDrawn) return FALSE;
  nWidth = cx;
  nHeight = cy;
  return TRUE;
}
