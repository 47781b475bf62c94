#pragma once
// CWinThread and CWinApp: the application object and its message loop. A program declares one
// global object of a class derived from CWinApp and links FrameworkMain (the program entry,
// AfxWinMain): the entry sets the object's handles and command line, calls InitInstance, runs
// the message loop (Run) when it succeeded, and returns what ExitInstance returns.
//
// The loop does the class library's idle work whenever the queue runs dry: the main window and
// its descendants are sent WM_IDLEUPDATECMDUI (the frames update their titles and menus, the
// control bars their buttons), then the temporary wrappers are freed (AfxDeleteTempObjects).
// Before a message is translated, the windows from its own up to the top level are asked
// (PreTranslateMessage: accelerators of frames, dialog keys), then the main window.
//
// Settings go to the registry under HKEY_CURRENT_USER\Software\<registry key>\<profile name>
// once SetRegistryKey has been called, otherwise to <profile name>.INI in the Windows folder.

#include "framework/CmdTarget.h"
#include "framework/String.h"

class CWnd;
class CDocument;
class CDocTemplate;
class CDocManager;
class CRecentFileList;
class CCommandLineInfo;

class FRAMEWORK_API CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
public:
  CWinThread();
  ~CWinThread() override;

  virtual BOOL InitInstance();
  // The message loop; returns ExitInstance's value when WM_QUIT arrives.
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Gets and dispatches one message; FALSE on WM_QUIT.
  virtual BOOL PumpMessage();
  // Idle work; lCount counts the calls since the last message that was not idle-neutral.
  // TRUE asks for more idle calls.
  virtual BOOL OnIdle(LONG lCount);
  // FALSE for messages that must not restart the idle work (mouse moves to the same place,
  // the caret's blink).
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual int ExitInstance();
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }

  CWnd* m_pMainWnd;    // the program ends when this window is destroyed
  CWnd* m_pActiveWnd;
  DWORD m_nThreadID;
  MSG m_msgCur;

protected:
  POINT m_ptCursorLast;
  UINT m_nMsgLast;
};

class FRAMEWORK_API CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
public:
  // lpszAppName NULL: the string AFX_IDS_APP_TITLE of the program, else the program file's name.
  explicit CWinApp(LPCWSTR lpszAppName = nullptr);
  ~CWinApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL OnIdle(LONG lCount) override;
  int Run() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // Set up by the entry (AfxWinInit) before InitInstance.
  HINSTANCE m_hInstance;
  LPWSTR m_lpCmdLine;
  int m_nCmdShow;
  LPCWSTR m_pszAppName;
  LPCWSTR m_pszExeName;
  LPCWSTR m_pszRegistryKey;
  LPCWSTR m_pszProfileName;
  LPCWSTR m_pszHelpFilePath;

  // Documents.
  CDocManager* m_pDocManager;
  CRecentFileList* m_pRecentFileList;
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  // Opens lpszFileName with the template that fits it best; the document already open on that
  // path is activated instead. NULL when it could not be opened (the person has been told).
  virtual CDocument* OpenDocumentFile(LPCWSTR lpszFileName);
  virtual void AddToRecentFileList(LPCWSTR lpszPathName);
  // Asks every document to save its changes; FALSE when one refused (Cancel).
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  int GetOpenDocumentCount();
  // The file dialog of Open and Save As (through the person seam).
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);

  // Settings.
  void SetRegistryKey(LPCWSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  // Reads the recent-file list (nMaxMRU entries, 0: none) and the standard settings.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();
  UINT GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue);
  CString GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault = nullptr);
  // lpszEntry NULL deletes the section, lpszValue NULL the entry.
  BOOL WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue);
  // HKEY_CURRENT_USER\Software\<registry key>\<profile name>, made when missing; NULL without
  // a registry key. The caller closes it.
  HKEY GetAppRegistryKey();
  HKEY GetSectionKey(LPCWSTR lpszSection);

  // The command line.
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  // Does what the command line asks; FALSE ends the start.
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

  // The shell.
  void EnableShellOpen();
  // Registers each template's document type (its regFileTypeId and regFileTypeName strings)
  // under HKEY_CURRENT_USER\Software\Classes, with the open command of this program, and the
  // template's file extension when it has one.
  void RegisterShellFileTypes(BOOL bCompat = FALSE);
  void UnregisterShellFileTypes();

  // Controls hosted in dialogs are the system's own here: nothing to set up.
  void EnableControlContainer() {}

  // The standard commands: Exit (ID_APP_EXIT) and the recent files are in CWinApp's own table;
  // a program lists the others in its table as it needs them.
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnFilePrintSetup();
  afx_msg void OnAppExit();
  afx_msg BOOL OnOpenRecentFile(UINT nID);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

protected:
  DECLARE_MESSAGE_MAP()

private:
  CString m_strAppName, m_strExeName, m_strRegistryKey, m_strProfileName;
  friend FRAMEWORK_API BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPWSTR, int);
};

// The application object of the current module (the program's when that module has none),
// NULL before it is made.
FRAMEWORK_API CWinApp* AfxGetApp();
// The thread's application object (the GUI thread's for every thread here).
FRAMEWORK_API CWinThread* AfxGetThread();
// The application's main window, NULL when none.
FRAMEWORK_API CWnd* AfxGetMainWnd();

// The steps of the program entry, for programs and tests that drive them themselves.
FRAMEWORK_API BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
FRAMEWORK_API int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);

// COM for the thread (apartment-threaded), undone when the program ends. FALSE on failure.
FRAMEWORK_API BOOL AfxOleInit();

// The string the class library's application title comes from.
#define AFX_IDS_APP_TITLE 0xE000
