#pragma once
// CDlgVideoSelect: dialog 158, the choice of a video source among the names it is given,
// offered in a sorted drop-down list with its first entry selected.

#include <framework/framework.h>

class CDlgVideoSelect : public CDialog {
public:
  explicit CDlgVideoSelect(CWnd* pParent = nullptr);

  CStringArray m_strNames;     // the names to offer
  CString m_strSelected;       // the chosen text, set by OK
  CComboBox m_comboVideo;      // control 1009

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
