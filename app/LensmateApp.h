#pragma once
// The application object of Larkspire: the start-up (single instance, the libraries' module
// check, the save settings, the document templates, the main frame, the capture pipe), the
// orderly exit, and the commands that belong to no document.

#include <framework/framework.h>

#include "capture/CapturePipe.h"
#include "documents/VideoApp.h"

class CLensmateApp : public CVideoApp {
public:
  CLensmateApp();
  ~CLensmateApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Every file the program is asked to open (the command line, a drop on the frame, the
  // framework's Open) is a picture: OpenImageFile.
  CDocument* OpenDocumentFile(LPCWSTR lpszFileName) override;
  // Opens the picture at strPath in an image document, or brings the frame of the document
  // that has it open already to the top. NULL when nothing was opened.
  CDocument* OpenImageFile(const CString& strPath);

  CDocTemplate* m_pVideoTemplate;
  CDocTemplate* m_pImageTemplate;
  HANDLE m_hInstanceMutex;
  BOOL m_bStartFailed;               // the start ended at the instance or module check
  CCapturePipe m_capturePipe;        // the pipe, its thread and its target window

protected:
  afx_msg void OnAppAbout();
  afx_msg void OnFileNew();
  afx_msg void OnOpenVideo();
  afx_msg void OnUpdateOpenVideo(CCmdUI* pCmdUI);
  afx_msg void OnOpenImage();
  afx_msg void OnSaveSettings();
  afx_msg void OnDeviceManagement();

  DECLARE_MESSAGE_MAP()

private:
  BOOL CheckSingleInstance();
  BOOL CheckModules();
  // The capture request of one pipe connection, on the GUI thread: the Capture command to the
  // first view of the earliest open video document; dropped when there is none.
  void OnCaptureRequest();
};

extern CLensmateApp theApp;
