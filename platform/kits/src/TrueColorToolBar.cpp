// CTrueColorToolBar: 24-bit image lists for a toolbar's three looks.
#include "kits/TrueColorToolBar.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CTrueColorToolBar, CToolBar)

namespace {
const COLORREF kTransparent = RGB(255, 0, 255);

// The slot in m_hImageLists for each message; -1 keeps SetTrueColorToolBar from sending the
// control any other message.
int SlotOf(UINT uToolBarType) {
  switch (uToolBarType) {
    case TB_SETIMAGELIST: return 0;
    case TB_SETHOTIMAGELIST: return 1;
    case TB_SETDISABLEDIMAGELIST: return 2;
    default: return -1;
  }
}
}  // namespace

CTrueColorToolBar::CTrueColorToolBar() : m_hImageLists{nullptr, nullptr, nullptr} {}

// The base destructor runs after this body, when the lists are already gone, so the window has to
// be destroyed here first.
CTrueColorToolBar::~CTrueColorToolBar() {
  // The control must not outlive the lists it draws from.
  if (m_hWnd != nullptr && CWnd::FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  for (HIMAGELIST& hList : m_hImageLists) {
    if (hList != nullptr) ::ImageList_Destroy(hList);
    hList = nullptr;
  }
}

// A failure leaves the strips set before it in place.
BOOL CTrueColorToolBar::LoadTrueColorToolBar(int nBtnWidth, UINT uToolBar, UINT uToolBarHot, UINT uToolBarDisabled) {
  if (!SetTrueColorToolBar(TB_SETIMAGELIST, uToolBar, nBtnWidth)) return FALSE;
  if (uToolBarHot != 0 && !SetTrueColorToolBar(TB_SETHOTIMAGELIST, uToolBarHot, nBtnWidth)) return FALSE;
  if (uToolBarDisabled != 0 && !SetTrueColorToolBar(TB_SETDISABLEDIMAGELIST, uToolBarDisabled, nBtnWidth)) {
    return FALSE;
  }
  return TRUE;
}

BOOL CTrueColorToolBar::SetTrueColorToolBar(UINT uToolBarType, UINT uToolBar, int nBtnWidth) {
  const int nSlot = SlotOf(uToolBarType);
  // The list is handed over by a window message, so the toolbar must have been created first.
  if (m_hWnd == nullptr || nSlot < 0 || nBtnWidth <= 0) return FALSE;
  HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(uToolBar), IMAGE_BITMAP,
                                                      0, 0, LR_DEFAULTSIZE | LR_CREATEDIBSECTION));
  if (hBitmap == nullptr) return FALSE;
  BITMAP bm = {};
  ::GetObjectW(hBitmap, sizeof(bm), &bm);
  // A partial cell at the right edge is not counted: a strip 100 pixels wide with 16-pixel buttons
  // gives 6 cells.
  const int nCells = bm.bmWidth / nBtnWidth;
  if (nCells <= 0 || bm.bmHeight <= 0) {
    ::DeleteObject(hBitmap);
    return FALSE;
  }
  HIMAGELIST hList = ::ImageList_Create(nBtnWidth, bm.bmHeight, ILC_COLOR24 | ILC_MASK, nCells, 0);
  // The image list keeps its own copy of the pixels, so the bitmap can go whether or not this
  // succeeds.
  const bool bAdded = hList != nullptr && ::ImageList_AddMasked(hList, hBitmap, kTransparent) >= 0;
  ::DeleteObject(hBitmap);
  if (!bAdded) {
    if (hList != nullptr) ::ImageList_Destroy(hList);
    return FALSE;
  }
  SendMessage(uToolBarType, 0, reinterpret_cast<LPARAM>(hList));
  // The old list is destroyed only after the control has been given the new one, so the control
  // never holds a destroyed list.
  if (m_hImageLists[nSlot] != nullptr) ::ImageList_Destroy(m_hImageLists[nSlot]);
  m_hImageLists[nSlot] = hList;
  // The buttons fit the pictures.
  if (nSlot == 0 && (m_sizeImage.cx != nBtnWidth || m_sizeImage.cy != bm.bmHeight)) {
    // Buttons get 7 pixels more than the picture each way for their borders: a 16 by 15 cell makes
    // a 23 by 22 button. Only the normal strip sets these sizes.
    SetSizes(CSize(nBtnWidth + 7, bm.bmHeight + 7), CSize(nBtnWidth, bm.bmHeight));
  }
  Invalidate();
  // New button sizes can change the bar's own size, so the frame is asked to lay out its bars
  // again.
  if (CFrameWnd* pFrame = GetDockingFrame()) pFrame->DelayRecalcLayout();
  return TRUE;
}
