#pragma once
// CDLGManager: dialog 14000 "Video Manager", one check box per back-end module name, checked
// when that name is enabled. OK writes the checked names to table VideoManager; when that
// write fails the user is told, the table keeps its rows and the dialog stays open.

#include <framework/framework.h>

class CVideoManager;

class CDLGManager : public CDialog {
public:
  explicit CDLGManager(CVideoManager* pManager, CWnd* pParent = nullptr);
  ~CDLGManager() override;

  // The first check box's control id; the box of module name i has id kFirstCheckId + i.
  static constexpr UINT kFirstCheckId = 60000;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  CVideoManager* m_pManager;
  CArray<CButton*, CButton*> m_arrCheckBoxes;  // owned; box k is module name k + 1
};
