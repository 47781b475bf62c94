#pragma once
// The main frame's image-width bar (dialog 132) with its slider. The result bar (135) is
// CDBarResult of app/documents/ResultBar.h, the image-folder bar (136) CDBarImage of
// app/mainframe/ImageBar.h.
#include <framework/framework.h>

#include "app/resources/MainFrameResource.h"

// The smallest and largest image width the slider offers, and where it starts.
constexpr int kImageWidthMin = 4;
constexpr int kImageWidthMax = 100;
constexpr int kImageWidthStart = 10;

class CDBarAppend : public CDialogBar {
public:
  CSliderCtrl m_sliderWidth;  // control 1000

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
