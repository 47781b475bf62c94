#pragma once
// Shared by the application tests: an application object made for one test, the registry key
// its settings go to (removed before and after), and a document type with its frames and view
// whose command handlers count.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "TestSupport.h"
#include "test_resources.h"

namespace apptest {

constexpr wchar_t kRegistryKey[] = L"Framework Tests";
constexpr wchar_t kAppName[] = L"AppTest";

// Which target ran which command, in order.
inline std::vector<CString>& Handled() {
  static std::vector<CString> handled;
  return handled;
}

inline void RemoveSettings() {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + kRegistryKey);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\Framework.TestSheet");
  ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\.tsh");
}

// A registry text value of the test application's settings, or "<none>".
inline CString RegistryText(LPCWSTR lpszSection, LPCWSTR lpszEntry) {
  CString strKey;
  strKey.Format(L"Software\\%s\\%s\\%s", kRegistryKey, kAppName, lpszSection);
  wchar_t value[1024] = {};
  DWORD cb = sizeof(value);
  if (::RegGetValueW(HKEY_CURRENT_USER, strKey, lpszEntry, RRF_RT_REG_SZ, nullptr, value, &cb) != ERROR_SUCCESS) {
    return CString(L"<none>");
  }
  return CString(value);
}

// Runs the messages waiting on this thread (and drops a quit left by a closed main window).
inline void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

class CTestApp : public CWinApp {
public:
  CTestApp() : CWinApp(kAppName) {}
  std::vector<CString> m_opened;  // paths given to OpenDocumentFile
  BOOL m_bOwnNew = FALSE;         // the program's own New does nothing

  CDocument* OpenDocumentFile(LPCWSTR lpszFileName) override {
    m_opened.push_back(CString(lpszFileName));
    return CWinApp::OpenDocumentFile(lpszFileName);
  }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    if (!m_bOwnNew && nID == ID_FILE_NEW) return FALSE;
    return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }

  afx_msg void OnAppCmd() { Handled().push_back(L"app"); }
  afx_msg void OnNothing() {}

  DECLARE_MESSAGE_MAP()
};

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)
public:
  CTestDoc() { ++s_nAlive; }
  ~CTestDoc() override { --s_nAlive; }
  static int s_nAlive;
  static BOOL s_bRefuseNew;

  BOOL OnNewDocument() override { return s_bRefuseNew ? FALSE : CDocument::OnNewDocument(); }
  afx_msg void OnDocCmd() { Handled().push_back(L"doc"); }
  afx_msg void OnViewCmd() { Handled().push_back(L"doc view"); }
  afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  afx_msg void OnDisabled() { Handled().push_back(L"disabled"); }

  DECLARE_MESSAGE_MAP()
};

class CTestView : public CView {
  DECLARE_DYNCREATE(CTestView)
public:
  CTestDoc* GetDocument() const { return static_cast<CTestDoc*>(m_pDocument); }
  int m_nInitialUpdates = 0;
  std::vector<LPARAM> m_hints;  // of every OnUpdate
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {
    m_hints.push_back(lHint);
    CView::OnUpdate(pSender, lHint, pHint);
  }
  void OnInitialUpdate() override {
    ++m_nInitialUpdates;
    CView::OnInitialUpdate();
  }
  // Each OnActivateView, and whether the view's frame was then the active child of the active
  // main frame (what a view's activation handler reads about its program).
  struct Activation {
    BOOL bActivate;
    CView* pActivateView;
    CView* pDeactiveView;
    BOOL bShownActive;
  };
  std::vector<Activation> m_activations;
  std::vector<UINT> m_frameStates;  // of every OnActivateFrame
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override {
    BOOL bShownActive = FALSE;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) {
      CMDIFrameWnd* pMain = static_cast<CMDIChildWnd*>(pFrame)->GetMDIFrame();
      bShownActive = pMain != nullptr && pMain->MDIGetActive() == pFrame && ::GetActiveWindow() == pMain->GetSafeHwnd();
    }
    m_activations.push_back({bActivate, pActivateView, pDeactiveView, bShownActive});
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  }
  void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) override {
    m_frameStates.push_back(nState);
    CView::OnActivateFrame(nState, pFrameWnd);
  }
  afx_msg void OnViewCmd() { Handled().push_back(L"view"); }
  afx_msg void OnAccelCmd() { Handled().push_back(L"accel"); }

protected:
  void OnDraw(CDC*) override {}
  DECLARE_MESSAGE_MAP()
};

class CTestChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CTestChild)
public:
  afx_msg void OnFrameCmd() { Handled().push_back(L"child"); }
  DECLARE_MESSAGE_MAP()
};

class CTestMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CTestMainFrame)
public:
  afx_msg void OnFrameCmd() { Handled().push_back(L"main"); }
  afx_msg void OnDocCmd() { Handled().push_back(L"main doc"); }
  DECLARE_MESSAGE_MAP()
};

}  // namespace apptest
