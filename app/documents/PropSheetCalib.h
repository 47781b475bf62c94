#pragma once
// The calibration wizard: before a calibration run the user picks the magnification label the
// run calibrates (an existing one), adds a new one, or deletes labels. The selection page adds
// the page of the choice to the sheet; that page's Back takes it out again, so that another
// choice can be made. The settings database changes at once: a new label is stored with
// 1.0 x 1.0 when the new page finishes, a label is deleted at its Delete button.

#include <framework/framework.h>

class CPropSheetCalib;

// What the three action pages (choose, new, delete) share: Back and Finish while shown, and
// Back takes the page out of the sheet, so that the selection page can add another.
class CPropCalibAction : public CPropertyPage {
public:
  explicit CPropCalibAction(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

protected:
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  CPropSheetCalib* CalibSheet() const;
  // The wizard's labels in a report-view list, one per row of column 0, row i holding label i.
  void ListLabels(CListCtrl& list);
};

// Dialog 126: an existing label from a drop-down list.
class CPropChooseCalib : public CPropCalibAction {
public:
  CPropChooseCalib();

protected:
  BOOL OnInitDialog() override;
  BOOL OnWizardFinish() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CComboBox m_comboLabels;
};

// Dialog 103: the three choices.
class CPropCalibSel : public CPropertyPage {
public:
  CPropCalibSel();

  int m_nSel;  // radio index, -1 while none is chosen

protected:
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  void DoDataExchange(CDataExchange* pDX) override;
};

// Dialog 127: a new label, beside the list of those that exist.
class CPropNewCalib : public CPropCalibAction {
public:
  CPropNewCalib();

  CString m_strNewLabel;

protected:
  BOOL OnInitDialog() override;
  BOOL OnWizardFinish() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CListCtrl m_listLabels;
};

// Dialog 130: the labels, each deleted by its row and the Delete button. Finish here ends the
// wizard with no label.
class CPropDeleteCalib : public CPropCalibAction {
public:
  CPropDeleteCalib();

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnDelete();

  CListCtrl m_listLabels;

  DECLARE_MESSAGE_MAP()
};

class CPropSheetCalib : public CPropertySheet {
public:
  // Reads the labels of every calibration row (CDBException when the data source cannot be read).
  explicit CPropSheetCalib(CWnd* pParentWnd = nullptr);

  // The chosen label; empty unless the choose or new page finished.
  CString GetLabel() const { return m_strLabel; }

  CPropChooseCalib m_pageChoose;
  CPropCalibSel m_pageSel;
  CPropNewCalib m_pageNew;
  CPropDeleteCalib m_pageDelete;
  CString m_strLabel;
  CStringArray m_arrLabels;
};
