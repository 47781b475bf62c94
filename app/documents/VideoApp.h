#pragma once
// The application's side of Open Video as the video document sees it: the video that the next
// video document takes. The program's application object derives from it.

#include <framework/framework.h>

class CVideoInterface;

class CVideoApp : public CWinApp {
  DECLARE_DYNAMIC(CVideoApp)
public:
  explicit CVideoApp(LPCWSTR lpszAppName = nullptr) : CWinApp(lpszAppName) {}

  CVideoInterface* m_pCurrentVideo = nullptr;  // the video the next video document takes
};

// The running application as a CVideoApp; NULL when the application is of another kind.
CVideoApp* AfxGetVideoApp();
