/*
 * Runs the small window that the user types into. It holds no text of its own: creating it creates
 * a multi-line edit control, and sizing, focus and the Edit commands are passed on to that
 * control. GetText reads the control directly, so the text must be taken before the window is
 * destroyed.
 */
#include "texttool/EditWnd.h"

BEGIN_MESSAGE_MAP(CEditWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_PAINT()
  ON_COMMAND(ID_EDIT_CUT, &CEditWnd::OnEditCut)
  ON_COMMAND(ID_EDIT_COPY, &CEditWnd::OnEditCopy)
  ON_COMMAND(ID_EDIT_PASTE, &CEditWnd::OnEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CEditWnd::OnUpdateEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CEditWnd::OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CEditWnd::OnUpdateEditPaste)
END_MESSAGE_MAP()

CEditWnd::CEditWnd() = default;

CEditWnd::~CEditWnd() {
  // CWnd's destructor runs only after m_edit is gone, so the window is destroyed here, while its
  // child control object still exists.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CEditWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                     ::LoadCursorW(nullptr, IDC_ARROW),
                                     reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  cs.style &= ~WS_BORDER;
  return CWnd::PreCreateWindow(cs);
}

int CEditWnd::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The control starts with no size; OnSize stretches it over the client area. Returning -1 makes
  // the creation of the whole window fail.
  if (!m_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 0, 0), this, kEditId))
    return -1;
  return 0;
}

void CEditWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_edit.GetSafeHwnd() != nullptr) m_edit.MoveWindow(0, 0, cx, cy);
}

void CEditWnd::OnSetFocus(CWnd*) {
  if (m_edit.GetSafeHwnd() != nullptr) m_edit.SetFocus();
}

void CEditWnd::OnPaint() {
  // The edit control covers the whole client area and paints itself.
  ValidateRect(nullptr);
}

CString CEditWnd::GetText() const {
  CString text;
  if (m_edit.GetSafeHwnd() != nullptr) m_edit.GetWindowText(text);
  return text;
}

bool CEditWnd::HasSelection() const {
  if (m_edit.GetSafeHwnd() == nullptr) return false;
  int start = 0, end = 0;
  m_edit.GetSel(start, end);
  // A bare caret has start equal to end, which counts as no selection.
  return start != end;
}

void CEditWnd::OnEditCut() { m_edit.Cut(); }

void CEditWnd::OnEditCopy() { m_edit.Copy(); }

void CEditWnd::OnEditPaste() { m_edit.Paste(); }

void CEditWnd::OnUpdateEditCut(CCmdUI* pCmdUI) { pCmdUI->Enable(HasSelection()); }

void CEditWnd::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(HasSelection()); }

void CEditWnd::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  // Windows offers CF_TEXT for Unicode text too, by converting between the formats.
  pCmdUI->Enable(::IsClipboardFormatAvailable(CF_TEXT));
}
