#pragma once
// CDlgImageCombo: "Assembling Images", the modal dialog that combines two pictures of a folder
// (or any files) pixel by pixel, shows the result and saves it as BMP or JPEG.

#include <windows.h>

#include <framework/framework.h>

#include "imagecombo/StaticShowImage.h"
#include "imagecombo/combine/ImageCombination.h"
#include "utils/listimage/ListImage.h"

class CDlgImageCombo : public CDialog {
 public:
  CDlgImageCombo(const CString& strFolder, CWnd* pParent = nullptr);

  CStaticShowImage m_showResult;  // 1035
  CStaticShowImage m_showImage2;  // 1033
  CStaticShowImage m_showImage1;  // 1032
  CListImage m_listImage;         // 1009
  CString m_strDir;               // the folder shown

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnListCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnToImage1();
  afx_msg void OnToImage2();
  afx_msg void OnLoadImage1();
  afx_msg void OnLoadImage2();
  afx_msg void OnAdd();
  afx_msg void OnSub();
  afx_msg void OnAnd();
  afx_msg void OnOr();
  afx_msg void OnMax();
  afx_msg void OnMin();
  afx_msg void OnAverage();
  afx_msg void OnSave();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

 private:
  // The first selected thumbnail into the picture control, when one is selected.
  void SelectedToPicture(CStaticShowImage& picture);
  // A file from the open dialog into the picture control.
  void LoadIntoPicture(CStaticShowImage& picture);
  // The first and second pictures combined by the rule into the combination control.
  void Combine(mosaicor::CombineRule rule);
  // The list's folder browser as this library titles it: the folder as the shell gives it, or
  // the list's folder when cancelled.
  CString ChooseCatalog();
};
