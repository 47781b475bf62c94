#include "documents/VideoChildFrame.h"

IMPLEMENT_DYNCREATE(CVideoChildFrame, CMDIChildWnd)

CVideoChildFrame::CVideoChildFrame() = default;

CVideoChildFrame::~CVideoChildFrame() = default;
