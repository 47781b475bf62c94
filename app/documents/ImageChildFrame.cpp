/*
 * A plain MDI child frame that the framework can create dynamically.
 */
#include "documents/ImageChildFrame.h"

IMPLEMENT_DYNCREATE(CImageChildFrame, CMDIChildWnd)

CImageChildFrame::CImageChildFrame() = default;

CImageChildFrame::~CImageChildFrame() = default;
