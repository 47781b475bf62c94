#include "documents/ImageView.h"

IMPLEMENT_DYNCREATE(CImageView, CView)

CImageView::CImageView() = default;

CImageView::~CImageView() = default;

void CImageView::OnDraw(CDC*) {}
