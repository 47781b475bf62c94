// The overlay window: its place over the owner's picture, its painting and its mouse hook.
#include "app/overlay/WndDraw.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Each overlay hooks the mouse with a procedure of its own, so that a hook knows the one
// overlay it serves; a thread's hooks run on that thread, hence a table per thread.
constexpr int kHookSlots = 32;
thread_local CWndDraw* t_hookOverlays[kHookSlots] = {};

// The scroll bars' room as the picture's owner leaves it.
constexpr int kCreateScrollBar = 19;
constexpr int kRealignScrollBar = 17;
constexpr int kRealignBorder = 2;

LRESULT ServeHook(int nSlot, int nCode, WPARAM wParam, LPARAM lParam) {
  CWndDraw* pOverlay = t_hookOverlays[nSlot];
  HHOOK hHook = pOverlay != nullptr ? pOverlay->m_hHook : nullptr;
  // HC_NOREMOVE is a look at a message that stays queued: the click is handed over once, when
  // it is taken.
  if (pOverlay != nullptr && nCode == HC_ACTION && wParam == WM_LBUTTONDOWN) {
    const auto* pInfo = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    const HWND hOwner = pOverlay->m_pOwner != nullptr ? pOverlay->m_pOwner->GetSafeHwnd() : nullptr;
    if (pInfo != nullptr && pOverlay->m_hWnd != nullptr && pInfo->hwnd == pOverlay->m_hWnd && hOwner != nullptr) {
      POINT pt = pInfo->pt;
      ::ScreenToClient(pOverlay->m_hWnd, &pt);
      ::SendMessageW(hOwner, WM_LBUTTONDOWN, 0, MAKELPARAM(pt.x, pt.y));
    }
  }
  return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}

template <int N>
LRESULT CALLBACK SlotHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
  return ServeHook(N, nCode, wParam, lParam);
}

template <int... N>
constexpr std::array<HOOKPROC, sizeof...(N)> MakeHookProcs(std::integer_sequence<int, N...>) {
  return {&SlotHookProc<N>...};
}
constexpr std::array<HOOKPROC, kHookSlots> kHookProcs = MakeHookProcs(std::make_integer_sequence<int, kHookSlots>());

const CScrollView* AsScrollView(const CWnd* pWnd) { return dynamic_cast<const CScrollView*>(pWnd); }

CSize ScrollSizeOf(const CScrollView* pView) {
  int nMapMode = 0;
  SIZE sizeTotal = {}, sizePage = {}, sizeLine = {};
  pView->GetDeviceScrollSizes(nMapMode, sizeTotal, sizePage, sizeLine);
  return sizeTotal;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWndDraw, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CWndDraw::CWndDraw()
    : m_pOwner(nullptr),
      m_pfnPaint(nullptr),
      m_pPaintUser(nullptr),
      m_hHook(nullptr),
      m_crKey(RGB(16, 0, 0)),
      m_pObstacles(nullptr),
      m_nHookSlot(-1) {
  m_brKey.CreateSolidBrush(m_crKey);
  for (int nSlot = 0; nSlot < kHookSlots; ++nSlot) {
    if (t_hookOverlays[nSlot] != nullptr) continue;
    t_hookOverlays[nSlot] = this;
    m_hHook = ::SetWindowsHookExW(WH_MOUSE, kHookProcs[nSlot], nullptr, ::GetCurrentThreadId());
    if (m_hHook != nullptr) {
      m_nHookSlot = nSlot;
    } else {
      t_hookOverlays[nSlot] = nullptr;
    }
    break;
  }
}

CWndDraw::~CWndDraw() {
  // The window goes first: its class's background is m_brKey.
  if (m_hWnd != nullptr) DestroyWindow();
  if (m_hHook != nullptr) ::UnhookWindowsHookEx(m_hHook);
  m_hHook = nullptr;
  if (m_nHookSlot >= 0 && t_hookOverlays[m_nHookSlot] == this) t_hookOverlays[m_nHookSlot] = nullptr;
  m_brKey.DeleteObject();
  m_dcMemory.DeleteDC();
  m_bmpMemory.DeleteObject();
}

BOOL CWndDraw::CreateOver(CView* pView) {
  if (m_hWnd != nullptr) {
    DestroyWindow();
    m_pOwner = nullptr;
    m_pfnPaint = nullptr;
    m_pPaintUser = nullptr;
    m_pObstacles = nullptr;
  }
  if (pView == nullptr || pView->GetSafeHwnd() == nullptr) return FALSE;
  m_pOwner = pView;

  CRect rect;
  pView->GetWindowRect(&rect);
  if (const CScrollView* pScroll = AsScrollView(pView)) {
    const CSize sizeScroll = ScrollSizeOf(pScroll);
    if (sizeScroll.cx > rect.Width()) rect.bottom -= kCreateScrollBar;
    if (sizeScroll.cy > rect.Height()) rect.right -= kCreateScrollBar;
  }

  // Each key brush gets a window class of its own, so that no overlay's class ever keeps the
  // brush of an overlay that has gone.
  m_brKey.DeleteObject();
  if (!m_brKey.CreateSolidBrush(m_crKey)) return FALSE;
  LPCWSTR lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, m_brKey);
  if (!CreateEx(0, lpszClass, L"", WS_POPUP | WS_VISIBLE, rect.left, rect.top, rect.Width(), rect.Height(),
                pView->GetSafeHwnd(), nullptr)) {
    return FALSE;
  }
  ModifyStyleEx(0, WS_EX_LAYERED);
  ::SetLayeredWindowAttributes(m_hWnd, m_crKey, 0, LWA_COLORKEY);
  RebuildMemory();
  return TRUE;
}

void CWndDraw::Realign() {
  if (m_pOwner == nullptr || m_pOwner->GetSafeHwnd() == nullptr || m_hWnd == nullptr) return;
  CRect rect;
  m_pOwner->GetWindowRect(&rect);
  if (const CScrollView* pScroll = AsScrollView(m_pOwner)) {
    const CSize sizeScroll = ScrollSizeOf(pScroll);
    if (rect.Width() - 4 < sizeScroll.cx) {
      rect.bottom -= kRealignScrollBar;
      if (rect.Height() < sizeScroll.cy + 21) rect.right -= kRealignScrollBar;
    } else if (rect.Height() - 4 < sizeScroll.cy) {
      rect.right -= kRealignScrollBar;
      if (rect.Width() < sizeScroll.cx + 21) rect.bottom -= kRealignScrollBar;
    }
  }
  rect.DeflateRect(kRealignBorder, kRealignBorder);
  CRect rectNow;
  GetWindowRect(&rectNow);
  if (rectNow.EqualRect(&rect)) return;
  MoveWindow(&rect, TRUE);
  RebuildMemory();
  Invalidate();
}

CSize CWndDraw::DrawingSize() const {
  if (m_pOwner == nullptr || m_pOwner->GetSafeHwnd() == nullptr) return CSize(0, 0);
  if (const CScrollView* pScroll = AsScrollView(m_pOwner)) return ScrollSizeOf(pScroll);
  CRect rect;
  m_pOwner->GetClientRect(&rect);
  return rect.Size();
}

CSize CWndDraw::MemorySizeFor(CSize sizeDrawing) {
  return CSize(std::max<LONG>(sizeDrawing.cx, 1), std::max<LONG>(sizeDrawing.cy, 1));
}

BOOL CWndDraw::MemoryFits(CSize sizeDrawing) const {
  BITMAP bm = {};
  if (m_dcMemory.GetSafeHdc() == nullptr || m_bmpMemory.GetBitmap(&bm) == 0) return FALSE;
  return CSize(bm.bmWidth, bm.bmHeight) == MemorySizeFor(sizeDrawing);
}

void CWndDraw::RebuildMemory() {
  m_dcMemory.DeleteDC();
  m_bmpMemory.DeleteObject();
  const CSize size = MemorySizeFor(DrawingSize());
  CClientDC dcScreen(nullptr);
  if (!m_dcMemory.CreateCompatibleDC(&dcScreen)) return;
  if (!m_bmpMemory.CreateCompatibleBitmap(&dcScreen, size.cx, size.cy)) {
    // Without its picture the context would draw into a one-pixel monochrome stand-in.
    m_dcMemory.DeleteDC();
    return;
  }
  m_dcMemory.SelectObject(&m_bmpMemory);
}

void CWndDraw::FillScreenRect(CRect rcScreen, CPoint ptScroll) {
  ScreenToClient(&rcScreen);
  rcScreen.OffsetRect(ptScroll);
  if (!rcScreen.IsRectEmpty()) m_dcMemory.FillRect(&rcScreen, &m_brKey);
}

void CWndDraw::OnPaint() {
  CPaintDC dc(this);
  if (m_pOwner == nullptr || m_pOwner->GetSafeHwnd() == nullptr) return;
  const CSize size = DrawingSize();
  // The picture's size changes without the window moving, e.g. with a new zoom.
  if (!MemoryFits(size)) RebuildMemory();
  if (m_dcMemory.GetSafeHdc() == nullptr) return;
  CPoint ptScroll(0, 0);
  if (const CScrollView* pScroll = AsScrollView(m_pOwner)) ptScroll = pScroll->GetDeviceScrollPosition();
  const CRect rcDrawing(0, 0, size.cx, size.cy);
  m_dcMemory.FillRect(&rcDrawing, &m_brKey);
  if (m_pfnPaint != nullptr) m_pfnPaint(&m_dcMemory, m_pPaintUser);

  CRect rcClient;
  GetClientRect(&rcClient);
  CRect rcOverlay = rcClient;
  ClientToScreen(&rcOverlay);
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != nullptr && pMain->GetSafeHwnd() != nullptr) {
    CRect rcMain;
    pMain->GetWindowRect(&rcMain);
    // The strips of the overlay above, below, right of and left of the main window.
    const CRect strips[] = {
        CRect(rcOverlay.left, rcOverlay.top, rcOverlay.right, std::min(rcOverlay.bottom, rcMain.top)),
        CRect(rcOverlay.left, std::max(rcOverlay.top, rcMain.bottom), rcOverlay.right, rcOverlay.bottom),
        CRect(std::max(rcOverlay.left, rcMain.right), rcOverlay.top, rcOverlay.right, rcOverlay.bottom),
        CRect(rcOverlay.left, rcOverlay.top, std::min(rcOverlay.right, rcMain.left), rcOverlay.bottom)};
    for (const CRect& rcStrip : strips) FillScreenRect(rcStrip, ptScroll);
  }
  if (m_pObstacles != nullptr) {
    for (INT_PTR i = 0; i < m_pObstacles->GetSize(); ++i) FillScreenRect(m_pObstacles->GetAt(i), ptScroll);
  }
  dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &m_dcMemory, ptScroll.x, ptScroll.y, SRCCOPY);
}
