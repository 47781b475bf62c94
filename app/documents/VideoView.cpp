#include "documents/VideoView.h"

IMPLEMENT_DYNCREATE(CVideoView, CView)

CVideoView::CVideoView() = default;

CVideoView::~CVideoView() = default;

void CVideoView::OnDraw(CDC*) {}
