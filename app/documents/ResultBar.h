#pragma once
// CDBarResult: the floating result bar (dialog 135). It shows the measurements of the active
// video or image document: one row per measurement in the object list and, in the value list,
// the description rows of the selected ones; it sets the document's length unit and
// magnification, carries the selection between the object list and the measurements, and
// deletes the selected or all measurements. It holds no measurement of its own: everything is
// rebuilt from the document's result list, and only while that document is still open.
#include <framework/framework.h>

#include "tools/api/ToolHandle.h"

class CObjectResult;
class CResultList;

class CDBarResult : public CDialogBar {
public:
  CDBarResult();
  ~CDBarResult() override;

  // Shows pDocument's measurements, units and magnifications (NULL, or a document other than
  // a video or image document, shows none).
  void SetDocument(CDocument* pDocument);
  // The document shown, NULL for none.
  CDocument* GetDocument() const { return m_pDocument; }
  // The result list of a video or image document; a null object for any other document.
  static HTOOLOBJECT ResultListOf(CDocument* pDocument);

  // The result lists' callback; pUser is the bar. Events of another list than the shown
  // document's are ignored.
  static void OnResultListEvent(int nEvent, int nResultID, void* pUser, CResultList* pList);

  // Every label of the calibration table, in the order read (empty when it cannot be read).
  void LoadScaleNames();

  // At idle time: a document that has been closed leaves the bar.
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  CComboBox m_cbUnit;           // control 1014
  CComboBox m_cbMagnification;  // control 1018
  CListCtrl m_listValues;       // control 1004: ID, Object, Value
  CListCtrl m_listObjects;      // control 1008: ID, Name; row i is measurement i of the list
  CButton m_btnSelectAll;       // control 1020
  CStringArray m_arrScaleNames;
  CImageList m_imgObjects;      // icon 113, the object list's small pictures
  CDocument* m_pDocument;
  HTOOLOBJECT m_hResultList;

protected:
  BOOL m_bRowsOfClosedDocument = FALSE;  // rows still shown of a document that has gone

  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMagnificationChange();
  afx_msg void OnUnitChange();
  // The object list's custom draw, sent at each of its repaints: carries the rows' selection
  // into the measurements.
  afx_msg void OnObjectsDraw(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSelectAll();
  afx_msg void OnDeleteSelected();
  afx_msg void OnDeleteAll();

  DECLARE_MESSAGE_MAP()

private:
  BOOL HasList() const { return m_hResultList.pObject != nullptr; }
  // TRUE while m_pDocument is an open document of the application that still holds
  // m_hResultList. Otherwise the bar lets the document go; its rows are emptied at once when
  // bEmptyRows is set, else at the next idle time (not inside the object list's own paint).
  BOOL KeepShownDocument(BOOL bEmptyRows = TRUE);
  void FillObjects();
  void FillValues();
  void FillMagnification();
  void FillUnit();
  void AddObjectRow(const CObjectResult& result);
  void AddValueBlock(const CObjectResult& result);
  static void ScrollToEnd(CListCtrl& list);
};
