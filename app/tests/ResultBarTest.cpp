// The result bar on real windows in the real main frame, over video documents on a test
// video: measurements added, selected and deselected in the object list (carried by its
// repaint), Select all, Delete of the selected rows and Delete all with their questions, the
// unit and magnification reaching the document, the bar following the activated window, and a
// closed document leaving the bar.
#include <gtest/gtest.h>
#include <testsupport/DialogPicture.h>

#include <memory>
#include <vector>

#include "LensmateFixture.h"
#include "MainFrameResource.h"
#include "ProgramFrame.h"
#include "app/mainframe/MainFrame.h"
#include "documents/VideoApp.h"
#include "documents/VideoDoc.h"
#include "documents/VideoView.h"
#include "settings/LengthUnits.h"
#include "testsupport/DialogDriver.h"
#include "tools/api/ResultListApi.h"
#include "video/interface/tests/RecordingVideo.h"

namespace resultbartest {

class CResultBarTestApp : public CVideoApp {
public:
  CResultBarTestApp() : CVideoApp(L"ResultBarTest") {}
};

void Pump() { testsupport::PumpMessages(0); }

// The object list's rows as their ID texts.
std::vector<CString> RowIds(CListCtrl& list) {
  std::vector<CString> ids;
  for (int i = 0; i < list.GetItemCount(); ++i) ids.push_back(list.GetItemText(i, 0));
  return ids;
}

std::vector<CString> Texts(std::initializer_list<const wchar_t*> texts) { return {texts.begin(), texts.end()}; }

class ResultBarTest : public larkspire_test::LensmateDatabase {
protected:
  void SetUp() override {
    LensmateDatabase::SetUp();
    Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('10X', 1.5, 1.25)");
    Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('40X', 0.5, 0.25)");
    larkspire_test::ProgramFrame frame;
    ASSERT_TRUE(larkspire_test::MakeProgramFrame(m_app, CRect(20, 20, 1120, 820), frame));
    m_pVideoTemplate = frame.pVideoTemplate;
    m_pFrame = frame.pFrame;
    m_hFrame = frame.hFrame;
    Pump();
  }

  void TearDown() override {
    for (CVideoDoc* pDoc : OpenVideoDocs()) pDoc->m_bResultsChanged = FALSE;
    if (::IsWindow(m_hFrame)) ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
    Pump();
    m_app.m_pMainWnd = nullptr;
    LensmateDatabase::TearDown();
  }

  std::vector<CVideoDoc*> OpenVideoDocs() const {
    std::vector<CVideoDoc*> docs;
    POSITION pos = m_pVideoTemplate->GetFirstDocPosition();
    while (pos != nullptr) docs.push_back(static_cast<CVideoDoc*>(m_pVideoTemplate->GetNextDoc(pos)));
    return docs;
  }

  CVideoDoc* OpenVideo(const wchar_t* lpszName) {
    m_videos.push_back(std::make_unique<CRecordingVideo>(lpszName, 320, 240));
    m_app.m_pCurrentVideo = m_videos.back().get();
    auto* pDoc = static_cast<CVideoDoc*>(m_pVideoTemplate->OpenDocumentFile(nullptr));
    Pump();
    return pDoc;
  }

  // A line measurement with a name row and a length row; its ID as the list gave it.
  static int AddMeasurement(CVideoDoc* pDoc, const wchar_t* lpszName, const wchar_t* lpszLength) {
    CObjectResult result;
    result.m_arrDescribe.Add(S_ResultDescribe{L"Name", lpszName});
    result.m_arrDescribe.Add(S_ResultDescribe{L"Length", lpszLength});
    QV_ResultList_Add(pDoc->m_hResultList, &result);
    const int nSize = QV_ResultList_GetSize(pDoc->m_hResultList);
    return QV_ResultList_GetAt(pDoc->m_hResultList, nSize - 1)->m_nID;
  }

  static BOOL SelectedFlag(CVideoDoc* pDoc, int nID) {
    const CObjectResult* pResult = QV_ResultList_FindResult(pDoc->m_hResultList, nID);
    return pResult != nullptr && pResult->m_bSelected;
  }

  // The rows as the person selects them in the control; the repaint carries them over.
  void SelectRows(std::initializer_list<int> rows) {
    CListCtrl& list = Bar().m_listObjects;
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
    for (int row : rows) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    Repaint();
  }
  void Repaint() {
    Bar().m_listObjects.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
  }
  void Click(UINT nID) {
    Bar().SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(Bar().GetDlgItem(nID)->GetSafeHwnd()));
    Pump();
  }
  void Choose(CComboBox& box, int nIndex) {
    box.SetCurSel(nIndex);
    Bar().SendMessage(WM_COMMAND, MAKEWPARAM(box.GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(box.GetSafeHwnd()));
    Pump();
  }
  // The ID column of the value list, block by block.
  std::vector<CString> ValueIds() { return RowIds(Bar().m_listValues); }

  CDBarResult& Bar() { return m_pFrame->m_wndBarResult; }

  CResultBarTestApp m_app;
  CMultiDocTemplate* m_pVideoTemplate = nullptr;
  CMainFrame* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
  std::vector<std::unique_ptr<CRecordingVideo>> m_videos;  // after the frame: they outlive its documents
};

TEST_F(ResultBarTest, ControlsCarryTheirColumnsAndTheRowIcon) {
  struct Column {
    CListCtrl* pList;
    int nColumn;
    const wchar_t* lpszHeading;
    int nWidth;
  } const columns[] = {{&Bar().m_listValues, 0, L"ID", 25},      {&Bar().m_listValues, 1, L"Object", 75},
                       {&Bar().m_listValues, 2, L"Value", 75},   {&Bar().m_listObjects, 0, L"ID", 50},
                       {&Bar().m_listObjects, 1, L"Name", 120}};
  for (const Column& c : columns) {
    EXPECT_EQ(c.pList->GetColumnHeading(c.nColumn), CString(c.lpszHeading));
    EXPECT_EQ(c.pList->GetColumnWidth(c.nColumn), c.nWidth);
  }
  EXPECT_TRUE(Bar().m_listValues.GetExtendedStyle() & LVS_EX_GRIDLINES);
  EXPECT_TRUE(Bar().m_listObjects.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
  EXPECT_EQ(Bar().m_listObjects.GetImageList(LVSIL_SMALL), Bar().m_imgObjects.GetSafeHandle());
  EXPECT_EQ(Bar().m_imgObjects.GetImageCount(), 1);
  // The labels of the calibration table, read with the frame.
  ASSERT_EQ(Bar().m_arrScaleNames.GetSize(), 2);
  EXPECT_EQ(Bar().m_arrScaleNames[1], CString(L"40X"));
}

TEST_F(ResultBarTest, AddedMeasurementIsSelectedListedAndShowsTheHiddenBar) {
  CVideoDoc* pDoc = OpenVideo(L"Cam A");
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Bar().GetDocument(), pDoc);
  m_pFrame->ShowControlBar(&Bar(), FALSE, FALSE);
  Pump();
  ASSERT_FALSE(Bar().IsWindowVisible());

  const int nFirst = AddMeasurement(pDoc, L"Line 1", L"12.5");
  const int nSecond = AddMeasurement(pDoc, L"Line 2", L"3.0");
  Pump();
  EXPECT_TRUE(Bar().IsWindowVisible());
  EXPECT_TRUE(SelectedFlag(pDoc, nFirst));
  EXPECT_TRUE(SelectedFlag(pDoc, nSecond));
  CListCtrl& objects = Bar().m_listObjects;
  ASSERT_EQ(objects.GetItemCount(), 2);
  EXPECT_EQ(objects.GetItemText(1, 0), CString(L"2"));
  EXPECT_EQ(objects.GetItemText(1, 1), CString(L"Line 2"));
  EXPECT_EQ(objects.GetSelectedCount(), 2u);
  // Two blocks, each of its rows and a closing empty row.
  EXPECT_EQ(ValueIds(), Texts({L"1", L"", L"", L"2", L"", L""}));
  EXPECT_EQ(Bar().m_listValues.GetItemText(4, 1), CString(L"Length"));
  EXPECT_EQ(Bar().m_listValues.GetItemText(4, 2), CString(L"3.0"));
  EXPECT_EQ(Bar().m_btnSelectAll.GetCheck(), BST_CHECKED);
  EXPECT_FALSE(testsupport::SaveWindowPicture(Bar().GetParent()->GetParent()->GetSafeHwnd(), L"result_bar").empty());
}

TEST_F(ResultBarTest, SelectionGoesBothWaysAndSelectAllFollowsTheRows) {
  CVideoDoc* pDoc = OpenVideo(L"Cam A");
  ASSERT_NE(pDoc, nullptr);
  const int ids[] = {AddMeasurement(pDoc, L"A", L"1"), AddMeasurement(pDoc, L"B", L"2"), AddMeasurement(pDoc, L"C", L"3")};
  Pump();

  SelectRows({2});
  EXPECT_FALSE(SelectedFlag(pDoc, ids[0]));
  EXPECT_FALSE(SelectedFlag(pDoc, ids[1]));
  EXPECT_TRUE(SelectedFlag(pDoc, ids[2]));
  EXPECT_EQ(ValueIds(), Texts({L"3", L"", L""}));
  EXPECT_EQ(Bar().m_btnSelectAll.GetCheck(), BST_UNCHECKED);

  Bar().m_btnSelectAll.SetCheck(BST_CHECKED);
  Click(IDC_RESULT_BAR_SELECT_ALL);
  Repaint();
  EXPECT_EQ(Bar().m_listObjects.GetSelectedCount(), 3u);
  for (int nID : ids) EXPECT_TRUE(SelectedFlag(pDoc, nID));
  EXPECT_EQ(ValueIds().size(), 9u);

  SelectRows({0, 2});
  EXPECT_EQ(Bar().m_btnSelectAll.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(ValueIds(), Texts({L"1", L"", L"", L"3", L"", L""}));

  Bar().m_btnSelectAll.SetCheck(BST_UNCHECKED);
  Click(IDC_RESULT_BAR_SELECT_ALL);
  Repaint();
  for (int nID : ids) EXPECT_FALSE(SelectedFlag(pDoc, nID));
  EXPECT_EQ(Bar().m_listValues.GetItemCount(), 0);
}

TEST_F(ResultBarTest, DeleteAsksAndRemovesExactlyTheSelectedRows) {
  CVideoDoc* pDoc = OpenVideo(L"Cam A");
  ASSERT_NE(pDoc, nullptr);
  for (const wchar_t* name : {L"A", L"B", L"C", L"D", L"E"}) AddMeasurement(pDoc, name, L"1");
  Pump();
  SelectRows({1, 3});  // rows 2 and 4

  struct Case {
    int nAnswer;
    std::vector<CString> rows;
  } const cases[] = {{IDNO, Texts({L"1", L"2", L"3", L"4", L"5"})}, {IDYES, Texts({L"1", L"3", L"5"})}};
  for (const Case& c : cases) {
    CPersonRecorder person;
    person.QueueAnswer(c.nAnswer);
    Click(IDC_RESULT_BAR_DELETE);
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_EQ(person.GetPrompts()[0].strText, CString(L"Delete selections?"));
    EXPECT_EQ(person.GetPrompts()[0].nType & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(RowIds(Bar().m_listObjects), c.rows);
  }
  std::vector<CString> listed;
  for (int i = 0; i < QV_ResultList_GetSize(pDoc->m_hResultList); ++i) {
    CString id;
    id.Format(L"%d", QV_ResultList_GetAt(pDoc->m_hResultList, i)->m_nID);
    listed.push_back(id);
  }
  EXPECT_EQ(listed, Texts({L"1", L"3", L"5"}));
  EXPECT_TRUE(ValueIds().empty());

  // Nothing selected: no question.
  CPersonRecorder person;
  Click(IDC_RESULT_BAR_DELETE);
  EXPECT_TRUE(person.GetPrompts().empty());
}

TEST_F(ResultBarTest, DeleteAllAsksAndEmptiesBothListsOnlyOnYes) {
  CVideoDoc* pDoc = OpenVideo(L"Cam A");
  ASSERT_NE(pDoc, nullptr);
  for (int nAnswer : {IDNO, IDYES}) {
    AddMeasurement(pDoc, L"A", L"1");
    Pump();
    CPersonRecorder person;
    person.QueueAnswer(nAnswer);
    Click(IDC_RESULT_BAR_DELETE_ALL);
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_EQ(person.GetPrompts()[0].strText, CString(L"Delete all?"));
    const bool bEmptied = nAnswer == IDYES;
    EXPECT_EQ(QV_ResultList_GetSize(pDoc->m_hResultList) == 0, bEmptied);
    EXPECT_EQ(Bar().m_listObjects.GetItemCount() == 0, bEmptied);
    EXPECT_EQ(Bar().m_listValues.GetItemCount() == 0, bEmptied);
  }
  // An empty list asks nothing.
  CPersonRecorder person;
  Click(IDC_RESULT_BAR_DELETE_ALL);
  EXPECT_TRUE(person.GetPrompts().empty());
}

TEST_F(ResultBarTest, UnitAndMagnificationReachTheVideoDocument) {
  CVideoDoc* pDoc = OpenVideo(L"Cam A");
  ASSERT_NE(pDoc, nullptr);
  ASSERT_EQ(Bar().m_cbUnit.GetCount(), kLengthUnitCount);
  EXPECT_EQ(Bar().m_cbUnit.GetCurSel(), pDoc->m_nUnit);
  ASSERT_EQ(Bar().m_cbMagnification.GetCount(), 2);
  CString strShown;
  Bar().m_cbMagnification.GetLBText(Bar().m_cbMagnification.GetCurSel(), strShown);
  EXPECT_EQ(strShown, pDoc->m_strScaleName);

  Choose(Bar().m_cbUnit, 2);
  EXPECT_EQ(pDoc->m_nUnit, 2);
  Choose(Bar().m_cbMagnification, 1);
  EXPECT_EQ(pDoc->m_strScaleName, CString(L"40X"));
  // Shown again from the document as the bar comes back to it.
  Bar().SetDocument(nullptr);
  EXPECT_EQ(Bar().m_cbUnit.GetCount(), 0);
  m_pFrame->RefreshActiveChild();
  EXPECT_EQ(Bar().m_cbUnit.GetCurSel(), 2);
  EXPECT_EQ(Bar().m_cbMagnification.GetCurSel(), 1);
}

TEST_F(ResultBarTest, BarFollowsTheActivatedVideoViewAndLeavesAClosedDocument) {
  CVideoDoc* pFirst = OpenVideo(L"Cam A");
  ASSERT_NE(pFirst, nullptr);
  AddMeasurement(pFirst, L"A", L"1");
  CVideoDoc* pSecond = OpenVideo(L"Cam B");
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(Bar().GetDocument(), pSecond);
  EXPECT_EQ(Bar().m_listObjects.GetItemCount(), 0);
  // The first document's events do not reach the bar while it shows the second.
  AddMeasurement(pFirst, L"B", L"2");
  EXPECT_EQ(Bar().m_listObjects.GetItemCount(), 0);

  POSITION pos = pFirst->GetFirstViewPosition();
  m_pFrame->MDIActivate(pFirst->GetNextView(pos)->GetParentFrame());
  Pump();
  EXPECT_EQ(Bar().GetDocument(), pFirst);
  EXPECT_EQ(RowIds(Bar().m_listObjects), Texts({L"1", L"2"}));

  // Closing the shown document hands the bar to the one left, then to none.
  pFirst->m_bResultsChanged = FALSE;
  pFirst->OnCloseDocument();
  Pump();
  EXPECT_EQ(Bar().GetDocument(), pSecond);
  pSecond->OnCloseDocument();
  Pump();
  EXPECT_EQ(Bar().GetDocument(), nullptr);
  EXPECT_EQ(Bar().m_listObjects.GetItemCount(), 0);
  EXPECT_EQ(Bar().m_listValues.GetItemCount(), 0);
  EXPECT_EQ(Bar().m_cbUnit.GetCount(), 0);
  Repaint();
}

TEST_F(ResultBarTest, ADocumentClosedBehindTheBarsBackIsLetGoAtTheNextRepaintOrIdleTime) {
  CVideoDoc* pDoc = OpenVideo(L"Cam A");
  ASSERT_NE(pDoc, nullptr);
  AddMeasurement(pDoc, L"A", L"1");
  Pump();
  // Closed by the framework alone, as a document that does not tell the frame would be.
  pDoc->m_bResultsChanged = FALSE;
  pDoc->CDocument::OnCloseDocument();
  Repaint();
  EXPECT_EQ(Bar().GetDocument(), nullptr);
  m_app.OnIdle(0);
  EXPECT_EQ(Bar().m_listObjects.GetItemCount(), 0);
  EXPECT_EQ(Bar().m_listValues.GetItemCount(), 0);
  // The buttons have nothing to work on and ask nothing.
  CPersonRecorder person;
  Click(IDC_RESULT_BAR_DELETE_ALL);
  EXPECT_TRUE(person.GetPrompts().empty());
}

}  // namespace resultbartest
