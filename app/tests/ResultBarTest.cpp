// The result bar on real windows in the real main frame, over video documents on a test video
// and image documents over pictures in the test's folder: measurements added, selected and
// deselected in the object list (carried by its repaint), Select all, Delete of the selected
// rows and Delete all with their questions, the unit and magnification reaching the document
// ("Setting Para" and the stored pixel sizes for a picture), the bar following each activated
// window, and a closed document leaving the bar.
#include <gtest/gtest.h>
#include <testsupport/DialogPicture.h>

#include <memory>
#include <vector>

#include "ImageFixture.h"
#include "MainFrameResource.h"
#include "documents/VideoDoc.h"
#include "settings/LengthUnits.h"
#include "testsupport/DialogDriver.h"
#include "tools/api/ResultListApi.h"
#include "video/interface/tests/RecordingVideo.h"

namespace resultbartest {

void Pump() { testsupport::PumpMessages(0); }

// The list's rows as their ID texts.
std::vector<CString> RowIds(CListCtrl& list) {
  std::vector<CString> ids;
  for (int i = 0; i < list.GetItemCount(); ++i) ids.push_back(list.GetItemText(i, 0));
  return ids;
}

std::vector<CString> Texts(std::initializer_list<const wchar_t*> texts) { return {texts.begin(), texts.end()}; }

enum class DocumentKind { kVideo, kImage };

class ResultBarTest : public larkspire_test::ImageDocuments {
protected:
  void FillSettings() override {
    Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('10X', 1.5, 1.25)");
    Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('40X', 0.5, 0.25)");
  }

  CVideoDoc* OpenVideo(const wchar_t* lpszName) {
    m_videos.push_back(std::make_unique<CRecordingVideo>(lpszName, 320, 240));
    m_app.m_pCurrentVideo = m_videos.back().get();
    auto* pDoc = static_cast<CVideoDoc*>(m_pVideoTemplate->OpenDocumentFile(nullptr));
    Pump();
    return pDoc;
  }

  // A new picture of the test's folder, opened; its result file is made at once.
  CImageDoc* OpenPicture() {
    CString strName;
    strName.Format(L"%d.bmp", m_nPictures++);
    WritePicture(strName, 64, 48);
    CPersonRecorder person;
    person.QueueAnswer(IDNO);  // no result file to take the pixel size from
    return Open(strName);
  }

  CDocument* OpenDocument(DocumentKind kind) {
    if (kind == DocumentKind::kVideo) return OpenVideo(L"Cam A");
    return OpenPicture();
  }

  // Closes the document as the person does, with nothing to save.
  static void CloseUnchanged(CDocument* pDoc) {
    if (auto* pVideo = dynamic_cast<CVideoDoc*>(pDoc)) pVideo->m_bResultsChanged = FALSE;
    if (auto* pImage = dynamic_cast<CImageDoc*>(pDoc)) pImage->m_bDataModified = FALSE;
    pDoc->OnCloseDocument();
    Pump();
  }

  // A measurement with a name row and a length row; its ID as the list gave it.
  static int AddMeasurement(CDocument* pDoc, const wchar_t* lpszName, const wchar_t* lpszLength) {
    const HTOOLOBJECT hList = CDBarResult::ResultListOf(pDoc);
    CObjectResult result;
    result.m_arrDescribe.Add(S_ResultDescribe{L"Name", lpszName});
    result.m_arrDescribe.Add(S_ResultDescribe{L"Length", lpszLength});
    QV_ResultList_Add(hList, &result);
    return QV_ResultList_GetAt(hList, QV_ResultList_GetSize(hList) - 1)->m_nID;
  }

  static BOOL SelectedFlag(CDocument* pDoc, int nID) {
    const CObjectResult* pResult = QV_ResultList_FindResult(CDBarResult::ResultListOf(pDoc), nID);
    return pResult != nullptr && pResult->m_bSelected;
  }

  // The IDs of the document's measurements, in list order.
  static std::vector<CString> ListedIds(CDocument* pDoc) {
    const HTOOLOBJECT hList = CDBarResult::ResultListOf(pDoc);
    std::vector<CString> ids;
    for (int i = 0; i < QV_ResultList_GetSize(hList); ++i) {
      CString id;
      id.Format(L"%d", QV_ResultList_GetAt(hList, i)->m_nID);
      ids.push_back(id);
    }
    return ids;
  }

  void Activate(CDocument* pDoc) {
    POSITION pos = pDoc->GetFirstViewPosition();
    m_pFrame->MDIActivate(pDoc->GetNextView(pos)->GetParentFrame());
    Pump();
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
  std::vector<CString> Magnifications() {
    std::vector<CString> entries;
    for (int i = 0; i < Bar().m_cbMagnification.GetCount(); ++i) {
      CString text;
      Bar().m_cbMagnification.GetLBText(i, text);
      entries.push_back(text);
    }
    return entries;
  }
  CString ChosenMagnification() {
    CString text;
    const int nIndex = Bar().m_cbMagnification.GetCurSel();
    if (nIndex >= 0) Bar().m_cbMagnification.GetLBText(nIndex, text);
    return text;
  }
  // The ID column of the value list, block by block.
  std::vector<CString> ValueIds() { return RowIds(Bar().m_listValues); }

  CDBarResult& Bar() { return m_pFrame->m_wndBarResult; }

  std::vector<std::unique_ptr<CRecordingVideo>> m_videos;  // the frame closes their documents first
  int m_nPictures = 0;
};

// What the bar does alike for both kinds of document.
class ResultBarOverDocuments : public ResultBarTest, public ::testing::WithParamInterface<DocumentKind> {};

INSTANTIATE_TEST_SUITE_P(Kinds, ResultBarOverDocuments, ::testing::Values(DocumentKind::kVideo, DocumentKind::kImage),
                         [](const ::testing::TestParamInfo<DocumentKind>& info) {
                           return info.param == DocumentKind::kVideo ? "Video" : "Image";
                         });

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

TEST_P(ResultBarOverDocuments, AddedMeasurementIsSelectedListedAndShowsTheHiddenBar) {
  CDocument* pDoc = OpenDocument(GetParam());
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
  const wchar_t* lpszPicture = GetParam() == DocumentKind::kVideo ? L"result_bar_video" : L"result_bar_image";
  EXPECT_FALSE(testsupport::SaveWindowPicture(Bar().GetParent()->GetParent()->GetSafeHwnd(), lpszPicture).empty());
}

TEST_P(ResultBarOverDocuments, SelectionGoesBothWaysAndSelectAllFollowsTheRows) {
  CDocument* pDoc = OpenDocument(GetParam());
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

TEST_P(ResultBarOverDocuments, DeleteAsksAndRemovesExactlyTheSelectedRows) {
  CDocument* pDoc = OpenDocument(GetParam());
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
  EXPECT_EQ(ListedIds(pDoc), Texts({L"1", L"3", L"5"}));
  EXPECT_TRUE(ValueIds().empty());

  // Nothing selected: no question.
  CPersonRecorder person;
  Click(IDC_RESULT_BAR_DELETE);
  EXPECT_TRUE(person.GetPrompts().empty());
}

TEST_P(ResultBarOverDocuments, DeleteAllAsksAndEmptiesBothListsOnlyOnYes) {
  CDocument* pDoc = OpenDocument(GetParam());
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
    EXPECT_EQ(ListedIds(pDoc).empty(), bEmptied);
    EXPECT_EQ(Bar().m_listObjects.GetItemCount() == 0, bEmptied);
    EXPECT_EQ(Bar().m_listValues.GetItemCount() == 0, bEmptied);
  }
  // An empty list asks nothing.
  {
    CPersonRecorder person;
    Click(IDC_RESULT_BAR_DELETE_ALL);
    EXPECT_TRUE(person.GetPrompts().empty());
  }
  // Emptied elsewhere (a result file loaded again): no row is left of a measurement gone.
  AddMeasurement(pDoc, L"B", L"2");
  Pump();
  QV_ResultList_RemoveAll(CDBarResult::ResultListOf(pDoc));
  EXPECT_EQ(Bar().m_listObjects.GetItemCount(), 0);
  EXPECT_EQ(Bar().m_listValues.GetItemCount(), 0);
}

TEST_P(ResultBarOverDocuments, ADocumentClosedBehindTheBarsBackIsLetGoAtTheNextRepaintOrIdleTime) {
  CDocument* pDoc = OpenDocument(GetParam());
  ASSERT_NE(pDoc, nullptr);
  AddMeasurement(pDoc, L"A", L"1");
  Pump();
  // Closed by the framework alone, as a document that does not tell the frame would be.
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

TEST_F(ResultBarTest, UnitAndMagnificationReachTheVideoDocument) {
  CVideoDoc* pDoc = OpenVideo(L"Cam A");
  ASSERT_NE(pDoc, nullptr);
  ASSERT_EQ(Bar().m_cbUnit.GetCount(), kLengthUnitCount);
  EXPECT_EQ(Bar().m_cbUnit.GetCurSel(), pDoc->m_nUnit);
  EXPECT_EQ(Magnifications(), Texts({L"10X", L"40X"}));
  EXPECT_EQ(ChosenMagnification(), pDoc->m_strScaleName);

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

TEST_F(ResultBarTest, UnitChoiceSetsThePicturesUnitAndScales) {
  CImageDoc* pDoc = OpenPicture();
  ASSERT_NE(pDoc, nullptr);
  ASSERT_EQ(Bar().m_cbUnit.GetCount(), kLengthUnitCount);
  EXPECT_EQ(Bar().m_cbUnit.GetCurSel(), pDoc->m_nUnit);
  const double dMicrometres = pDoc->m_dPerPixX;
  Choose(Bar().m_cbUnit, 1);
  EXPECT_EQ(pDoc->m_nUnit, 1);
  EXPECT_EQ(pDoc->m_strUnit, CString(UnitText(1)));
  EXPECT_DOUBLE_EQ(pDoc->m_dScaleX, FromMicrometres(dMicrometres, 1));
  EXPECT_DOUBLE_EQ(ViewOf(pDoc)->m_shapeCross.m_dScaleX, pDoc->m_dScaleX) << "the view's tools take it at once";
}

TEST_F(ResultBarTest, APicturesStoredMagnificationAsksAndSetsThePixelSizeOnlyOnYes) {
  CImageDoc* pDoc = OpenPicture();
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Magnifications(), Texts({L"Setting Para", L"10X", L"40X"}));
  EXPECT_EQ(ChosenMagnification(), CString(L"Setting Para"));

  // A row added since the frame read the table: choosing "Setting Para" asks nothing and
  // reloads the list. A quote in a label is a label like any other.
  Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('it''s 60X', 0.75, 0.5)");
  {
    CPersonRecorder person;
    Choose(Bar().m_cbMagnification, 0);
    EXPECT_TRUE(person.GetPrompts().empty());
  }
  EXPECT_EQ(Magnifications(), Texts({L"Setting Para", L"10X", L"40X", L"it's 60X"}));

  pDoc->m_bDataModified = FALSE;
  struct Case {
    int nAnswer;
    double dX, dY;
    BOOL bModified;
  } const cases[] = {{IDNO, 1.0, 1.0, FALSE}, {IDYES, 0.75, 0.5, TRUE}};
  for (const Case& c : cases) {
    CPersonRecorder person;
    person.QueueAnswer(c.nAnswer);
    Choose(Bar().m_cbMagnification, 3);
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_EQ(person.GetPrompts()[0].strText, CString(L"Do you want to change the Setting Para?"));
    EXPECT_EQ(person.GetPrompts()[0].nType & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_DOUBLE_EQ(pDoc->m_dPerPixX, c.dX);
    EXPECT_DOUBLE_EQ(pDoc->m_dPerPixY, c.dY);
    EXPECT_EQ(pDoc->m_bDataModified, c.bModified);
    EXPECT_DOUBLE_EQ(ViewOf(pDoc)->m_shapeCross.m_dScaleX, pDoc->m_dScaleX);
    EXPECT_EQ(ChosenMagnification(), CString(L"Setting Para"));
  }

  // A label deleted from the table since: the list loses it and nothing is asked.
  Execute(L"DELETE FROM CalibConfig WHERE strScaleName = '10X'");
  CPersonRecorder person;
  Choose(Bar().m_cbMagnification, 1);
  EXPECT_TRUE(person.GetPrompts().empty());
  EXPECT_EQ(Magnifications(), Texts({L"Setting Para", L"40X", L"it's 60X"}));
  EXPECT_DOUBLE_EQ(pDoc->m_dPerPixX, 0.75);
}

TEST_F(ResultBarTest, BarFollowsEachActivatedWindowAndLeavesEachClosedDocument) {
  CVideoDoc* pVideo = OpenVideo(L"Cam A");
  ASSERT_NE(pVideo, nullptr);
  AddMeasurement(pVideo, L"A", L"1");
  CImageDoc* pPicture = OpenPicture();
  ASSERT_NE(pPicture, nullptr);
  EXPECT_EQ(Bar().GetDocument(), pPicture);
  EXPECT_EQ(Bar().m_listObjects.GetItemCount(), 0);
  EXPECT_EQ(ChosenMagnification(), CString(L"Setting Para"));
  // The video's events do not reach the bar while it shows the picture.
  AddMeasurement(pVideo, L"B", L"2");
  EXPECT_EQ(Bar().m_listObjects.GetItemCount(), 0);
  AddMeasurement(pPicture, L"P", L"3");
  CVideoDoc* pSecondVideo = OpenVideo(L"Cam B");
  ASSERT_NE(pSecondVideo, nullptr);
  EXPECT_EQ(Bar().GetDocument(), pSecondVideo);

  struct Step {
    CDocument* pDoc;
    std::vector<CString> rows;
  } const steps[] = {{pVideo, Texts({L"1", L"2"})}, {pPicture, Texts({L"1"})}, {pSecondVideo, {}}, {pVideo, Texts({L"1", L"2"})}};
  for (const Step& step : steps) {
    Activate(step.pDoc);
    EXPECT_EQ(Bar().GetDocument(), step.pDoc);
    EXPECT_EQ(RowIds(Bar().m_listObjects), step.rows);
  }

  // Closing the shown document hands the bar to the window now active, at last to none.
  for (CDocument* pDoc : std::vector<CDocument*>{pVideo, pPicture, pSecondVideo}) {
    Activate(pDoc);
    ASSERT_EQ(Bar().GetDocument(), pDoc);
    CloseUnchanged(pDoc);
    EXPECT_NE(Bar().GetDocument(), pDoc);
    CMDIChildWnd* pActive = m_pFrame->MDIGetActive();
    EXPECT_EQ(Bar().GetDocument(), pActive != nullptr ? pActive->GetActiveDocument() : nullptr);
  }
  EXPECT_EQ(Bar().GetDocument(), nullptr);
  EXPECT_EQ(Bar().m_listObjects.GetItemCount(), 0);
  EXPECT_EQ(Bar().m_listValues.GetItemCount(), 0);
  EXPECT_EQ(Bar().m_cbUnit.GetCount(), 0);
  EXPECT_EQ(Bar().m_cbMagnification.GetCount(), 0);
  Repaint();
}

}  // namespace resultbartest
