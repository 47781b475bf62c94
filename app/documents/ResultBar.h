#pragma once
// CDBarResult: the floating result bar (dialog 135). It shows the measurements of the active
// video or image document: one row per measurement in the object list and, in the value list,
// the description rows of the selected ones; it sets the document's length unit and
// magnification, carries the selection between the object list and the measurements, and
// deletes the selected or all measurements. It holds no measurement of its own: everything is
// rebuilt from the document's result list.
#include <framework/framework.h>

#include "tools/api/ToolHandle.h"

class CResultList;

class CDBarResult : public CDialogBar {
public:
  CDBarResult();
  ~CDBarResult() override;

  // Shows pDocument's measurements (NULL, or a document other than a video or image
  // document, shows none).
  void SetDocument(CDocument* pDocument);
  // The document shown, NULL for none.
  CDocument* GetDocument() const { return m_pDocument; }

  // The result lists' callback; pUser is the bar. Events of another list than the shown
  // document's are ignored.
  static void OnResultListEvent(int nEvent, int nResultID, void* pUser, CResultList* pList);

  CComboBox m_cbUnit;           // control 1014
  CComboBox m_cbMagnification;  // control 1018
  CListCtrl m_listValues;       // control 1004
  CListCtrl m_listObjects;      // control 1008
  CButton m_btnSelectAll;       // control 1020
  CStringArray m_arrScaleNames;
  CDocument* m_pDocument;
  HTOOLOBJECT m_hResultList;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
