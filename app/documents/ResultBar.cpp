/*
 * Mirrors the result list of one open document in a dialog bar and passes the user's selection,
 * deletions, unit and magnification back to it. SetDocument records the document together with its
 * list handle and refills the controls; after that, list events reach OnResultListEvent and keep
 * the rows current. The document is not owned and may be closed while it is shown, so handlers
 * that use it call KeepShownDocument first. Selection travels through painting: OnObjectsDraw
 * copies the row states into the measurements, and the value rows and OnDeleteSelected then go by
 * the measurements' own flags.
 */
#include "app/documents/ResultBar.h"

#include <vector>

#include "MainFrameResource.h"
#include "documents/ImageDoc.h"
#include "documents/ImageView.h"
#include "documents/VideoApp.h"
#include "documents/VideoDoc.h"
#include "documents/VideoView.h"
#include "settings/LengthUnits.h"
#include "settings/SettingsStore.h"
#include "tools/api/ResultListApi.h"

namespace {

// The first entry of an image document's magnification list, which stands for the pixel size
// the document has; choosing it changes nothing.
constexpr wchar_t kSettingPara[] = L"Setting Para";

// Every open document of the application's templates.
BOOL IsOpenDocument(const CDocument* pDocument) {
  // Only addresses are compared and pDocument is not dereferenced, so the pointer of a document
  // already destroyed may be passed.
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr || pDocument == nullptr) return FALSE;
  POSITION posTemplate = pApp->GetFirstDocTemplatePosition();
  while (posTemplate != nullptr) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(posTemplate);
    POSITION pos = pTemplate->GetFirstDocPosition();
    while (pos != nullptr) {
      if (pTemplate->GetNextDoc(pos) == pDocument) return TRUE;
    }
  }
  return FALSE;
}

// Second half of the test in KeepShownDocument: a new document can be allocated at the address of
// a closed one, and a differing list then gives it away.
bool SameList(const HTOOLOBJECT& a, const HTOOLOBJECT& b) { return a.pObject == b.pObject && a.nKind == b.nKind; }

// The row texts serve as keys: OnObjectsDraw turns them back into numbers with _wtoi and the
// removal event compares them as strings, so all of them must keep this one format.
CString IdText(int nID) {
  CString text;
  text.Format(L"%d", nID);
  return text;
}

}  // namespace

HTOOLOBJECT CDBarResult::ResultListOf(CDocument* pDocument) {
  // IsKindOf reads the object, so pDocument must be null or alive. The static_cast below relies on
  // this check.
  if (pDocument != nullptr && pDocument->IsKindOf(RUNTIME_CLASS(CVideoDoc))) {
    return static_cast<CVideoDoc*>(pDocument)->m_hResultList;
  }
  if (pDocument != nullptr && pDocument->IsKindOf(RUNTIME_CLASS(CImageDoc))) {
    return static_cast<CImageDoc*>(pDocument)->m_hResultList;
  }
  // The zeroed handle has a null pObject, which HasList reads as no list.
  return HTOOLOBJECT{};
}

BEGIN_MESSAGE_MAP(CDBarResult, CDialogBar)
  ON_MESSAGE(WM_INITDIALOG, &CDBarResult::OnInitDialog)
  ON_CBN_SELCHANGE(IDC_RESULT_BAR_MAGNIFICATION, &CDBarResult::OnMagnificationChange)
  ON_CBN_SELCHANGE(IDC_RESULT_BAR_UNIT, &CDBarResult::OnUnitChange)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_RESULT_BAR_OBJECTS, &CDBarResult::OnObjectsDraw)
  ON_BN_CLICKED(IDC_RESULT_BAR_SELECT_ALL, &CDBarResult::OnSelectAll)
  ON_BN_CLICKED(IDC_RESULT_BAR_DELETE, &CDBarResult::OnDeleteSelected)
  ON_BN_CLICKED(IDC_RESULT_BAR_DELETE_ALL, &CDBarResult::OnDeleteAll)
END_MESSAGE_MAP()

CDBarResult::CDBarResult() : m_pDocument(nullptr), m_hResultList{} {
  // Created with the bar, so that it exists before OnInitDialog adds the icon and hands it to the
  // list control.
  m_imgObjects.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  LoadScaleNames();
}

CDBarResult::~CDBarResult() = default;

void CDBarResult::LoadScaleNames() {
  // Cleared first, so that a reload replaces the labels instead of appending to them and a failed
  // read leaves no old ones.
  m_arrScaleNames.RemoveAll();
  try {
    for (const S_Calibration& calibration : ReadCalibrations(AfxGetCalibrationWarnings())) {
      m_arrScaleNames.Add(calibration.strName);
    }
  } catch (CDBException&) {
    // Without the table the image documents are offered no stored magnification.
  }
}

void CDBarResult::DoDataExchange(CDataExchange* pDX) {
  CDialogBar::DoDataExchange(pDX);
  // Until DDX_Control has attached them the members have no window handle, which is what
  // SetDocument and OnResultListEvent test for.
  DDX_Control(pDX, IDC_RESULT_BAR_UNIT, m_cbUnit);
  DDX_Control(pDX, IDC_RESULT_BAR_MAGNIFICATION, m_cbMagnification);
  DDX_Control(pDX, IDC_RESULT_BAR_VALUES, m_listValues);
  DDX_Control(pDX, IDC_RESULT_BAR_OBJECTS, m_listObjects);
  DDX_Control(pDX, IDC_RESULT_BAR_SELECT_ALL, m_btnSelectAll);
}

LRESULT CDBarResult::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = HandleInitDialog(wParam, lParam);
  m_listValues.SetExtendedStyle(m_listValues.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP |
                                LVS_EX_FULLROWSELECT);
  m_listObjects.SetExtendedStyle(m_listObjects.GetExtendedStyle() | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
  // Dragging a header changes only the display order; the column indexes used for reading and
  // writing texts stay as they are set here.
  m_listValues.InsertColumn(0, L"ID", LVCFMT_LEFT, 25);
  m_listValues.InsertColumn(1, L"Object", LVCFMT_LEFT, 75);
  m_listValues.InsertColumn(2, L"Value", LVCFMT_LEFT, 75);
  m_listObjects.InsertColumn(0, L"ID", LVCFMT_LEFT, 50);
  m_listObjects.InsertColumn(1, L"Name", LVCFMT_LEFT, 120);
  const HICON hIcon = static_cast<HICON>(
      ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_RESULT_OBJECT), IMAGE_ICON, 16, 16, 0));
  if (hIcon != nullptr) {
    // The image list keeps its own copy of the icon, so the handle can be destroyed right after.
    // It becomes image 0, the one AddObjectRow gives its rows.
    m_imgObjects.Add(hIcon);
    ::DestroyIcon(hIcon);
  }
  // The bar's image list stays its own: the control must not destroy it with itself.
  m_listObjects.ModifyStyle(0, LVS_SHAREIMAGELISTS);
  m_listObjects.SetImageList(&m_imgObjects, LVSIL_SMALL);
  return result;
}

BOOL CDBarResult::KeepShownDocument(BOOL bEmptyRows) {
  // The order of the tests matters: ResultListOf reads the document, so it may run only after
  // IsOpenDocument has found the address among the open ones.
  if (m_pDocument != nullptr && IsOpenDocument(m_pDocument) && SameList(ResultListOf(m_pDocument), m_hResultList)) {
    return TRUE;
  }
  if (m_pDocument != nullptr) {
    // Pointer and handle are dropped at once so that no later call uses them. The rows stay for
    // now, and the flag remembers that they belong to nothing.
    m_pDocument = nullptr;
    m_hResultList = HTOOLOBJECT{};
    m_bRowsOfClosedDocument = TRUE;
  }
  // The flag outlasts the call that set it. A call from painting passes FALSE and leaves the rows;
  // the next call with TRUE finds m_pDocument already null, still gets here and empties them.
  // SetDocument resets the flag, so this happens once per closed document.
  if (bEmptyRows && m_bRowsOfClosedDocument) SetDocument(nullptr);
  return FALSE;
}

void CDBarResult::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  KeepShownDocument(TRUE);
  CDialogBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

void CDBarResult::SetDocument(CDocument* pDocument) {
  m_pDocument = pDocument;
  m_hResultList = ResultListOf(pDocument);
  // A document of another kind, or one whose list has no object, counts as none, so m_pDocument is
  // non-null only with a list behind it.
  if (!HasList()) m_pDocument = nullptr;
  m_bRowsOfClosedDocument = FALSE;
  // Without the control windows the document is recorded but nothing is filled.
  if (GetSafeHwnd() == nullptr || m_listObjects.GetSafeHwnd() == nullptr) return;
  FillObjects();
  FillValues();
  FillMagnification();
  FillUnit();
}

void CDBarResult::AddObjectRow(const CObjectResult& result) {
  const int nRow = m_listObjects.InsertItem(m_listObjects.GetItemCount(), IdText(result.m_nID), 0);
  if (nRow < 0) return;
  // Every measurement has at least one description row; a record read from a damaged file
  // might not, and then shows no name.
  if (result.m_arrDescribe.GetSize() > 0) m_listObjects.SetItemText(nRow, 1, result.m_arrDescribe[0].strValue);
  // The row has to start with the measurement's own state: the next paint copies row states into
  // the measurements and would otherwise clear the flag.
  if (result.m_bSelected) m_listObjects.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
}

void CDBarResult::AddValueBlock(const CObjectResult& result) {
  for (INT_PTR i = 0; i < result.m_arrDescribe.GetSize(); ++i) {
    // Only the first row of a block carries the ID. Measurement 7 with three descriptions gives
    // the ID texts "7", "", "" and then the empty closing row; the removal event finds the end of
    // a block by these empty texts.
    const int nRow = m_listValues.InsertItem(m_listValues.GetItemCount(), i == 0 ? IdText(result.m_nID) : CString());
    if (nRow < 0) return;
    m_listValues.SetItemText(nRow, 1, result.m_arrDescribe[i].strName);
    m_listValues.SetItemText(nRow, 2, result.m_arrDescribe[i].strValue);
  }
  m_listValues.InsertItem(m_listValues.GetItemCount(), L"");
}

void CDBarResult::ScrollToEnd(CListCtrl& list) {
  // The range is read once, before scrolling. With nMax = 20 each step asks for 200 pixels and the
  // hundred steps for 20000; with nMax = 0 nothing moves.
  int nMin = 0;
  int nMax = 0;
  ::GetScrollRange(list.GetSafeHwnd(), SB_VERT, &nMin, &nMax);
  // The control rounds each step to whole rows; steps past the end stay at the end.
  for (int i = 0; i < 100; ++i) list.Scroll(CSize(0, nMax * 10));
}

void CDBarResult::FillObjects() {
  m_listObjects.DeleteAllItems();
  // Tested after the rows are deleted, so that a bar without a document ends up empty.
  if (!HasList()) return;
  const int nCount = QV_ResultList_GetSize(m_hResultList);
  for (int i = 0; i < nCount; ++i) {
    if (const CObjectResult* pResult = QV_ResultList_GetAt(m_hResultList, i)) AddObjectRow(*pResult);
  }
  ScrollToEnd(m_listObjects);
}

void CDBarResult::FillValues() {
  m_listValues.DeleteAllItems();
  if (!HasList()) return;
  const int nCount = QV_ResultList_GetSize(m_hResultList);
  for (int i = 0; i < nCount; ++i) {
    const CObjectResult* pResult = QV_ResultList_GetAt(m_hResultList, i);
    // Goes by the measurement's flag, not by the row's state, so a caller reacting to a changed
    // selection must update the flags first, as OnObjectsDraw does.
    if (pResult != nullptr && pResult->m_bSelected) AddValueBlock(*pResult);
  }
  ScrollToEnd(m_listValues);
}

void CDBarResult::FillMagnification() {
  m_cbMagnification.ResetContent();
  if (auto* pVideo = dynamic_cast<CVideoDoc*>(m_pDocument)) {
    // Stays 0 when no label equals m_strScaleName, and the first entry is then shown. An empty
    // list gets no selection.
    int nSelect = 0;
    for (INT_PTR i = 0; i < pVideo->m_arrCalib.GetSize(); ++i) {
      const int nItem = m_cbMagnification.AddString(pVideo->m_arrCalib[i].strName);
      if (nSelect == 0 && nItem >= 0 && pVideo->m_arrCalib[i].strName == pVideo->m_strScaleName) nSelect = nItem;
    }
    m_cbMagnification.SetCurSel(m_cbMagnification.GetCount() > 0 ? nSelect : -1);
  } else if (dynamic_cast<CImageDoc*>(m_pDocument) != nullptr) {
    // OnMagnificationChange takes index 0 as no choice for image documents, so this entry goes in
    // ahead of the stored labels.
    m_cbMagnification.AddString(kSettingPara);
    for (INT_PTR i = 0; i < m_arrScaleNames.GetSize(); ++i) m_cbMagnification.AddString(m_arrScaleNames[i]);
    // SetCurSel sends no CBN_SELCHANGE, so filling the box does not run OnMagnificationChange.
    m_cbMagnification.SetCurSel(0);
  }
}

void CDBarResult::FillUnit() {
  m_cbUnit.ResetContent();
  int nUnit = 0;
  if (auto* pVideo = dynamic_cast<CVideoDoc*>(m_pDocument)) {
    nUnit = pVideo->m_nUnit;
  } else if (auto* pImage = dynamic_cast<CImageDoc*>(m_pDocument)) {
    nUnit = pImage->m_nUnit;
  } else {
    return;
  }
  // The position in the box is the unit index in both directions: it is selected from m_nUnit here
  // and stored back by OnUnitChange. The texts therefore go in by index.
  for (int i = 0; i < kLengthUnitCount; ++i) m_cbUnit.AddString(UnitText(i));
  m_cbUnit.SetCurSel(ValidUnitIndex(nUnit));
}

void CDBarResult::OnResultListEvent(int nEvent, int nResultID, void* pUser, CResultList* pList) {
  auto* pBar = static_cast<CDBarResult*>(pUser);
  // pList is known to be non-null when it is compared, so a bar without a list, whose pObject is
  // null, ignores the event.
  if (pBar == nullptr || pList == nullptr || pList != pBar->m_hResultList.pObject) return;
  if (pBar->GetSafeHwnd() == nullptr || pBar->m_listObjects.GetSafeHwnd() == nullptr) return;
  switch (nEvent) {
    case RLEVENT_ADD: {
      CObjectResult* pResult = QV_ResultList_FindResult(pBar->m_hResultList, nResultID);
      if (pResult == nullptr) return;
      // Set before the row is added, because AddObjectRow takes the row's state from this flag.
      // Row and value block then agree, and the next paint copies the same state back.
      pResult->m_bSelected = TRUE;
      pBar->AddObjectRow(*pResult);
      ScrollToEnd(pBar->m_listObjects);
      pBar->AddValueBlock(*pResult);
      ScrollToEnd(pBar->m_listValues);
      // Through the frame the bar belongs to: it also shows the floating window holding it.
      if (pBar->m_pDockSite != nullptr) pBar->m_pDockSite->ShowControlBar(pBar, TRUE, FALSE);
      break;
    }
    case RLEVENT_REMOVE: {
      const CString strID = IdText(nResultID);
      for (int i = 0; i < pBar->m_listObjects.GetItemCount(); ++i) {
        if (pBar->m_listObjects.GetItemText(i, 0) == strID) {
          pBar->m_listObjects.DeleteItem(i);
          break;
        }
      }
      // With the ID texts "3", "", "", "5", "" and ID 3 removed, the first row goes, then the two
      // empty ones, and the loop stops at "5". The index stays in place because each deletion
      // moves the following rows up.
      CListCtrl& values = pBar->m_listValues;
      for (int i = 0; i < values.GetItemCount(); ++i) {
        if (values.GetItemText(i, 0) != strID) continue;
        // The block's first row, then the rows without an ID that follow it: the block's
        // other rows and its closing empty row.
        values.DeleteItem(i);
        while (i < values.GetItemCount() && values.GetItemText(i, 0).IsEmpty()) values.DeleteItem(i);
        break;
      }
      break;
    }
    case RLEVENT_REMOVE_ALL:
    case RLEVENT_LOAD:
    case RLEVENT_CHANGE:
      // Rows of measurements that are gone, or that a load replaced, would show stale texts.
      pBar->FillObjects();
      pBar->FillValues();
      break;
    default:
      break;
  }
}

void CDBarResult::OnObjectsDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* pDraw = reinterpret_cast<const NMLVCUSTOMDRAW*>(pNMHDR);
  switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: *pResult = CDRF_NOTIFYITEMDRAW; break;
    case CDDS_ITEMPREPAINT: *pResult = CDRF_DODEFAULT; break;
    default: *pResult = 2; break;
  }
  // The rows are carried over once per paint cycle, not again for each item drawn.
  if (pDraw->nmcd.dwDrawStage != CDDS_PREPAINT) return;
  const int nRows = m_listObjects.GetItemCount();
  // FALSE keeps the rows in place, since emptying them here would change the list in the middle of
  // its own painting.
  if (KeepShownDocument(FALSE)) {
    BOOL bChanged = FALSE;
    for (int j = 0; j < nRows; ++j) {
      // By the row's own ID, so that a row never speaks for another measurement.
      const int nID = _wtoi(m_listObjects.GetItemText(j, 0));
      const BOOL bSelected = (m_listObjects.GetItemState(j, LVIS_SELECTED) & LVIS_SELECTED) != 0;
      // The value list is rebuilt only when one of these calls reports TRUE, so a repaint without
      // a report leaves it alone.
      if (QV_ResultList_SetSelected(m_hResultList, nID, bSelected)) bChanged = TRUE;
    }
    if (bChanged) {
      FillValues();
      UpdateData(FALSE);
    }
  }
  // Follows the rows whichever way they were selected: 3 of 3 gives a check, 2 of 3 none. An empty
  // list is not counted as fully selected.
  m_btnSelectAll.SetCheck(nRows > 0 && m_listObjects.GetSelectedCount() == static_cast<UINT>(nRows) ? BST_CHECKED
                                                                                                    : BST_UNCHECKED);
}

void CDBarResult::OnSelectAll() {
  const UINT nState = m_btnSelectAll.GetCheck() == BST_CHECKED ? LVIS_SELECTED : 0;
  // Changes row states only; the repaint this causes brings them into the measurements through
  // OnObjectsDraw.
  for (int i = 0; i < m_listObjects.GetItemCount(); ++i) m_listObjects.SetItemState(i, nState, LVIS_SELECTED);
}

void CDBarResult::OnDeleteSelected() {
  // Whether to ask depends on the selected rows, while what is deleted depends on m_bSelected,
  // which OnObjectsDraw has copied from those rows.
  if (!KeepShownDocument() || m_listObjects.GetSelectedCount() == 0) return;
  if (AfxMessageBox(L"Delete selections?", MB_YESNO) != IDYES) return;
  // The IDs first: every removal moves the later measurements up by one place.
  std::vector<int> selected;
  const int nCount = QV_ResultList_GetSize(m_hResultList);
  for (int i = 0; i < nCount; ++i) {
    const CObjectResult* pResult = QV_ResultList_GetAt(m_hResultList, i);
    if (pResult != nullptr && pResult->m_bSelected) selected.push_back(pResult->m_nID);
  }
  // Each ID is looked up afresh. With IDs 4, 5, 6 at places 0 to 2 and 4 and 6 selected, removing
  // 4 moves 6 to place 1, where the second search finds it.
  for (const int nID : selected) {
    for (int i = 0; i < QV_ResultList_GetSize(m_hResultList); ++i) {
      const CObjectResult* pResult = QV_ResultList_GetAt(m_hResultList, i);
      if (pResult != nullptr && pResult->m_nID == nID) {
        QV_ResultList_RemoveAt(m_hResultList, i);
        break;
      }
    }
  }
}

void CDBarResult::OnDeleteAll() {
  if (!KeepShownDocument() || QV_ResultList_GetSize(m_hResultList) == 0) return;
  if (AfxMessageBox(L"Delete all?", MB_YESNO) != IDYES) return;
  m_listObjects.DeleteAllItems();
  m_listValues.DeleteAllItems();
  QV_ResultList_RemoveAll(m_hResultList);
}

void CDBarResult::OnUnitChange() {
  if (!KeepShownDocument()) return;
  const int nIndex = m_cbUnit.GetCurSel();
  // GetCurSel gives a negative value when nothing is selected, which must not be stored as a unit.
  if (nIndex < 0) return;
  if (auto* pVideo = dynamic_cast<CVideoDoc*>(m_pDocument)) {
    // A video document takes the index directly and its view, if there is one, is told to show it;
    // an image document does both through SetUnit.
    pVideo->m_nUnit = nIndex;
    if (CVideoView* pView = pVideo->GetVideoView()) pView->SetInfo();
  } else if (auto* pImage = dynamic_cast<CImageDoc*>(m_pDocument)) {
    pImage->SetUnit(nIndex);
  }
}

void CDBarResult::OnMagnificationChange() {
  if (!KeepShownDocument()) return;
  const int nIndex = m_cbMagnification.GetCurSel();
  if (nIndex < 0) return;
  CString strLabel;
  m_cbMagnification.GetLBText(nIndex, strLabel);
  if (auto* pVideo = dynamic_cast<CVideoDoc*>(m_pDocument)) {
    // A video document takes the label itself, without a question; only image documents need the
    // stored pixel sizes read below.
    pVideo->SetScaleName(strLabel);
    return;
  }
  auto* pImage = dynamic_cast<CImageDoc*>(m_pDocument);
  if (pImage == nullptr) return;
  S_Calibration calibration;
  BOOL bFound = FALSE;
  // Index 0 is the "Setting Para" entry and no label of the table, so it is not looked up and
  // bFound stays FALSE.
  if (nIndex > 0) {
    try {
      // The bar keeps only labels, so the sizes are read from the table at the moment of choice.
      bFound = ReadCalibration(strLabel, &calibration, AfxGetCalibrationWarnings());
    } catch (CDBException&) {
      bFound = FALSE;  // the table cannot be read: the list is reloaded as for a label gone
    }
  }
  if (!bFound) {
    // "Setting Para", or a label deleted from the table since the list was read.
    LoadScaleNames();
    FillMagnification();
    return;
  }
  if (AfxMessageBox(L"Do you want to change the Setting Para?", MB_YESNO) == IDYES) {
    pImage->SetPixelSize(calibration.dX, calibration.dY);
    if (CImageView* pView = pImage->GetImageView()) pView->RefreshToolInfo();
  }
  // After either answer the box returns to entry 0, which stands for the pixel size the document
  // now has.
  m_cbMagnification.SetCurSel(0);
}
