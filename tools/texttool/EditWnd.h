#pragma once
// The window in which the text tool takes its text: a child of the host view over the dragged
// box, holding one multi-line edit control, with the Edit menu's cut, copy and paste.

#include <framework/framework.h>

class CEditWnd : public CWnd {
 public:
  CEditWnd();
  ~CEditWnd() override;

  // Control id of the edit control inside the window.
  static constexpr UINT kEditId = 123456789;

  // The text typed so far.
  CString GetText() const;

  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnPaint();
  afx_msg void OnEditCut();
  afx_msg void OnEditCopy();
  afx_msg void OnEditPaste();
  afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);

  // Whether some text of the edit control is selected.
  bool HasSelection() const;

  CEdit m_edit;

  DECLARE_MESSAGE_MAP()
};
