#pragma once
// The view of a live-video document.

#include <vector>

#include <framework/framework.h>

class CVideoView : public CScrollView {
  DECLARE_DYNCREATE(CVideoView)
public:
  CVideoView();
  ~CVideoView() override;

  // The live frame at its full size with the tools and the selected results drawn over it:
  // bottom-up 24-bit rows (blue, green, red) padded to 4 bytes. FALSE when there is no frame.
  BOOL ComposePicture(int& nWidth, int& nHeight, std::vector<BYTE>& bits);
  // Hands the document's scale, unit and the tool colours to the tools and the ruler.
  void SetInfo();

protected:
  void OnDraw(CDC* pDC) override;
};
