#include "documents/VideoView.h"

IMPLEMENT_DYNCREATE(CVideoView, CScrollView)

CVideoView::CVideoView() = default;

CVideoView::~CVideoView() = default;

BOOL CVideoView::ComposePicture(int& nWidth, int& nHeight, std::vector<BYTE>& bits) {
  nWidth = 0;
  nHeight = 0;
  bits.clear();
  return FALSE;
}

void CVideoView::SetInfo() {}

void CVideoView::OnDraw(CDC*) {}
