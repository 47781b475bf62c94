/*
 * Builds the two document templates and the main frame in dependency order, filling the caller's
 * struct as it goes, so a failed load leaves the struct partly filled.
 */
#include "ProgramFrame.h"

#include "MainFrameResource.h"
#include "app/mainframe/MainFrame.h"
#include "documents/ImageChildFrame.h"
#include "documents/ImageDoc.h"
#include "documents/ImageView.h"
#include "documents/VideoApp.h"
#include "documents/VideoChildFrame.h"
#include "documents/VideoDoc.h"
#include "documents/VideoView.h"

namespace larkspire_test {

BOOL MakeProgramFrame(CVideoApp& app, const CRect& rcFrame, ProgramFrame& frame) {
  frame.pVideoTemplate = new CMultiDocTemplate(IDR_VIDEOTYPE, RUNTIME_CLASS(CVideoDoc), RUNTIME_CLASS(CVideoChildFrame),
                                               RUNTIME_CLASS(CVideoView));
  frame.pImageTemplate = new CMultiDocTemplate(IDR_IMAGETYPE, RUNTIME_CLASS(CImageDoc), RUNTIME_CLASS(CImageChildFrame),
                                               RUNTIME_CLASS(CImageView));
  // The application owns the templates from here on; callers must not delete them.
  app.AddDocTemplate(frame.pVideoTemplate);
  app.AddDocTemplate(frame.pImageTemplate);
  frame.pFrame = new CMainFrame;
  // Handed over before LoadFrame, so the frame already has its templates while its window is being
  // created.
  frame.pFrame->SetDocumentTemplates(frame.pVideoTemplate, frame.pImageTemplate);
  // On this exit m_pMainWnd and hFrame keep their earlier values.
  if (!frame.pFrame->LoadFrame(IDR_MAINFRAME)) return FALSE;
  app.m_pMainWnd = frame.pFrame;
  frame.hFrame = frame.pFrame->GetSafeHwnd();
  frame.pFrame->MoveWindow(rcFrame);
  frame.pFrame->ShowWindow(SW_SHOW);
  return TRUE;
}

}  // namespace larkspire_test
