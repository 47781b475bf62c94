// CWinThread and CWinApp: the application object, its message loop with the idle work, the
// program entry and the document operations it hands to the document manager.
#include "framework/WinApp.h"

#include <objbase.h>

#include <vector>

#include "framework/CommandIds.h"
#include "framework/CommandLineInfo.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/FrameWnd.h"
#include "framework/ModuleState.h"
#include "framework/Person.h"
#include "framework/RecentFileList.h"
#include "framework/Wnd.h"

// Carries a program from its entry to its exit code. AfxWinMain fills in the application object
// through AfxWinInit, then calls InitInstance and either runs the message loop or, after a failed
// start, goes straight to ExitInstance. That object must exist before AfxWinMain, since its
// constructor enters it in its module's state and in g_pProgramApp, where AfxGetApp looks.
// Document work is passed to m_pDocManager, which stays null until something needs it. Settings go
// to the registry once SetRegistryKey has been called, and to an INI file otherwise.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
  ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

namespace {

// The module whose data holds pObject: a global application object lies in its program's or
// library's image.
HINSTANCE ModuleOfAddress(const void* pObject) {
  HMODULE hModule = nullptr;
  // The first flag makes the call take the pointer as an address inside a module, not as a name;
  // the second leaves the module's reference count alone, so there is nothing to release. An
  // object on the heap or stack lies in no module and gives null.
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(pObject), &hModule)) {
    return nullptr;
  }
  return hModule;
}

CWinApp* g_pProgramApp = nullptr;  // the program's own (or the first made) application object
// Set by AfxOleInit and cleared at the end of AfxWinMain, so that OleInitialize and
// OleUninitialize stay paired.
BOOL g_bOleInitialized = FALSE;

}  // namespace

// CWinThread

CWinThread::CWinThread()
    : m_pMainWnd(nullptr), m_pActiveWnd(nullptr), m_nThreadID(::GetCurrentThreadId()), m_msgCur(),
      m_ptCursorLast{-1, -1}, m_nMsgLast(0) {}

CWinThread::~CWinThread() = default;

BOOL CWinThread::InitInstance() { return FALSE; }

// When the loop ends, m_msgCur still holds WM_QUIT, whose wParam is the code given to
// PostQuitMessage.
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  // The windows from the message's own up to its top level, then the main window when the
  // message is for another top-level window (a modeless dialog still gets the frame's keys).
  if (AfxPreTranslateMessage(pMsg)) return TRUE;
  CWnd* pMainWnd = GetMainWnd();
  if (pMainWnd != nullptr && pMainWnd->GetSafeHwnd() != nullptr && pMsg->hwnd != nullptr) {
    HWND hTop = ::GetAncestor(pMsg->hwnd, GA_ROOT);
    // Only a window directly owned by the main window passes its keys on, and not while the main
    // window is disabled, as it is under a modal dialog.
    if (hTop != pMainWnd->GetSafeHwnd() && ::IsWindowEnabled(pMainWnd->GetSafeHwnd()) &&
        ::GetWindow(hTop, GW_OWNER) == pMainWnd->GetSafeHwnd()) {
      return pMainWnd->PreTranslateMessage(pMsg);
    }
  }
  return FALSE;
}

BOOL CWinThread::PumpMessage() {
  const BOOL bResult = ::GetMessageW(&m_msgCur, nullptr, 0, 0);
  // 0 stands for WM_QUIT and -1 for an error; both end the loop in Run.
  if (bResult == 0 || bResult == -1) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageW(&m_msgCur);
  }
  return TRUE;
}

// Tells Run whether a message should start the idle work anew. Windows can send mouse moves
// without the cursor moving, and counting those would keep the idle work going for nothing.
BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // A mouse move to where the cursor already was, and the caret's blink, change nothing.
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    // The message kind is compared too, so passing between client and non-client area at the same
    // point still counts.
    if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast) {
      return FALSE;
    }
    m_ptCursorLast = pMsg->pt;
    m_nMsgLast = pMsg->message;
    return TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118;  // WM_SYSTIMER (the caret)
}

// Pass 0 updates the command states, and later passes delete the temporary objects.
BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // The command states of the main window's menus, titles and bars.
    CWnd* pMainWnd = GetMainWnd();
    if (pMainWnd != nullptr && pMainWnd->GetSafeHwnd() != nullptr && pMainWnd->IsWindowVisible()) {
      pMainWnd->WindowProc(WM_IDLEUPDATECMDUI, TRUE, 0);
      pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
  } else {
    AfxDeleteTempObjects();
  }
  // FALSE from pass 0 on means a plain thread stops after one pass; CWinApp::OnIdle asks for a
  // second.
  return lCount < 0;
}

int CWinThread::Run() {
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  for (;;) {
    // Idle passes go on until a message is waiting or OnIdle returns FALSE. The message is only
    // looked at here, as PumpMessage has to fetch it.
    while (bIdle && !::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdleCount++)) bIdle = FALSE;
    }
    do {
      // With an empty queue this is where the program sleeps. WM_QUIT leads from here to
      // ExitInstance, whose result Run returns.
      if (!PumpMessage()) return ExitInstance();
      // Has to come before the PeekMessageW below, which overwrites m_msgCur.
      if (IsIdleMessage(&m_msgCur)) {
        bIdle = TRUE;
        // The next quiet moment starts again at pass 0, so the command states are brought up to
        // date after the user has done something.
        lIdleCount = 0;
      }
    } while (::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

// CWinApp

CWinApp::CWinApp(LPCWSTR lpszAppName)
    : m_hInstance(nullptr), m_lpCmdLine(nullptr), m_nCmdShow(SW_SHOWNORMAL), m_pszAppName(nullptr),
      m_pszExeName(nullptr), m_pszRegistryKey(nullptr), m_pszProfileName(nullptr), m_pszHelpFilePath(nullptr),
      m_pDocManager(nullptr), m_pRecentFileList(nullptr) {
  if (lpszAppName != nullptr) {
    m_strAppName = lpszAppName;
    // Points into m_strAppName's own buffer, so the pointer must be set again whenever that string
    // changes. The other name pointers of this class are paired with strings in the same way.
    m_pszAppName = m_strAppName;
  }
  HINSTANCE hModule = ModuleOfAddress(this);
  if (hModule != nullptr) {
    CModuleState* pState = AfxGetModuleStateOf(hModule);
    // The first object made in a module stays its current one; later ones do not displace it.
    // g_pProgramApp below follows the same rule for the whole program.
    if (pState->m_pCurrentWinApp == nullptr) pState->m_pCurrentWinApp = this;
  }
  if (g_pProgramApp == nullptr) g_pProgramApp = this;
}

CWinApp::~CWinApp() {
  delete m_pDocManager;
  m_pDocManager = nullptr;
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  HINSTANCE hModule = ModuleOfAddress(this);
  if (hModule != nullptr) {
    CModuleState* pState = AfxGetModuleStateOf(hModule);
    // An entry is cleared only if it names this object, so destroying a second one leaves the
    // first in place.
    if (pState->m_pCurrentWinApp == this) pState->m_pCurrentWinApp = nullptr;
  }
  if (g_pProgramApp == this) g_pProgramApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

// The recent file list is written only here, so an override that does not call this one loses the
// session's changes unless it saves them itself.
int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run() {
  // A program started without a main window has nothing to wait for.
  if (m_pMainWnd == nullptr) ::PostQuitMessage(0);
  return CWinThread::Run();
}

// Pass 0 updates the command states and lets the document manager do its idle work; pass 1 deletes
// temporary objects.
BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWinThread::OnIdle(lCount);
    if (m_pDocManager != nullptr) m_pDocManager->OnIdle();
  } else if (lCount == 1) {
    CWinThread::OnIdle(lCount);
  }
  // TRUE for pass 0 and FALSE for pass 1, so Run makes just two passes before it waits for a
  // message.
  return lCount < 1;
}

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Documents

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // Made on first need and deleted by the destructor.
  if (m_pDocManager == nullptr) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(pTemplate);
}

// Null when there is no document manager, so a loop over the templates ends before
// GetNextDocTemplate is reached.
POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

// Call it only with a position that is not null: such a position can come only from an existing
// manager, which is why there is no check here.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const { return m_pDocManager->GetNextDocTemplate(pos); }

CDocument* CWinApp::OpenDocumentFile(LPCWSTR lpszFileName) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCWSTR lpszPathName) {
  if (m_pRecentFileList != nullptr) m_pRecentFileList->Add(lpszPathName);
}

// With no document manager nothing can be unsaved, so the answer is TRUE and closing may go on.
BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  if (m_pDocManager != nullptr) m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() { return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0; }

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  if (m_pDocManager == nullptr) m_pDocManager = new CDocManager;
  return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::OnFileNew() {
  if (m_pDocManager != nullptr) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
  // Unlike OnFileNew, which does nothing without a manager, opening makes one first.
  if (m_pDocManager == nullptr) m_pDocManager = new CDocManager;
  m_pDocManager->OnFileOpen();
}

void CWinApp::OnFilePrintSetup() {
  PRINTDLGW pd = {};
  pd.lStructSize = sizeof(pd);
  pd.hwndOwner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
  // PD_RETURNDEFAULT shows no dialog and fills in the default printer's handles, which the caller
  // must free. Both handles must be null on entry, as the zeroed structure ensures.
  pd.Flags = PD_PRINTSETUP | PD_RETURNDEFAULT;
  // The printer set-up of this system: nothing is kept between calls, so only the default is
  // asked for and released.
  if (::PrintDlgW(&pd)) {
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
  }
}

void CWinApp::OnAppExit() {
  // Exit takes the same path as closing the window, so a main window that refuses to close keeps
  // the program running.
  if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

// The command's distance from the first id is the position in the list: ID_FILE_MRU_FILE1 + 2
// opens index 2, the third file. FALSE means there is no such entry and the command counts as not
// handled.
BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (m_pRecentFileList == nullptr) return FALSE;
  const int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
  if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize()) return FALSE;
  // Held as a separate string, since opening a document can change the list.
  const CString strPath = (*m_pRecentFileList)[nIndex];
  if (strPath.IsEmpty()) return FALSE;
  // A file that does not open is dropped from the list, yet the command still counts as handled.
  if (OpenDocumentFile(strPath) == nullptr) m_pRecentFileList->Remove(nIndex);
  return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (m_pRecentFileList == nullptr) {
    pCmdUI->Enable(FALSE);
  } else {
    m_pRecentFileList->UpdateMenu(pCmdUI);
  }
}

// Settings

void CWinApp::SetRegistryKey(LPCWSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey;
  // From here on the profile functions use the registry, so call this before reading or writing
  // settings; earlier ones went to the INI file.
  m_pszRegistryKey = m_strRegistryKey;
  // The application's name takes the place of the "<program>.INI" name AfxWinInit sets, and
  // becomes the last part of the registry path.
  m_strProfileName = m_pszAppName ? m_pszAppName : L"";
  m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString strKey;
  strKey.LoadString(nIDRegistryKey);
  SetRegistryKey(strKey);
}

// Replaces any list already held without writing it out first; a maximum of 0 leaves the program
// with no list.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (nMaxMRU != 0) {
    m_pRecentFileList = new CRecentFileList(0, L"Recent File List", L"File%d", static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
  }
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList != nullptr) m_pRecentFileList->WriteList();
}

// With the key "Vendor" and the profile "Editor" this opens Software\Vendor\Editor under the
// current user. A missing key is created, even when the caller only wants to read. The caller
// closes the handle; null means no registry key is set or the open failed.
HKEY CWinApp::GetAppRegistryKey() {
  if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr) return nullptr;
  CString strPath;
  strPath.Format(L"Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
  HKEY hKey = nullptr;
  DWORD dwDisposition = 0;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, strPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                        &hKey, &dwDisposition) != ERROR_SUCCESS) {
    return nullptr;
  }
  return hKey;
}

// The section's handle stays valid after its parent is closed, so only this one is left for the
// caller to close.
HKEY CWinApp::GetSectionKey(LPCWSTR lpszSection) {
  HKEY hAppKey = GetAppRegistryKey();
  if (hAppKey == nullptr) return nullptr;
  HKEY hSectionKey = nullptr;
  DWORD dwDisposition = 0;
  if (::RegCreateKeyExW(hAppKey, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                        &hSectionKey, &dwDisposition) != ERROR_SUCCESS) {
    hSectionKey = nullptr;
  }
  ::RegCloseKey(hAppKey);
  return hSectionKey;
}

namespace {
// The INI file of the settings without a registry key: <profile>.INI in the Windows folder.
CString IniFileName(LPCWSTR lpszProfileName) {
  CString strName = lpszProfileName ? lpszProfileName : L"";
  // "Editor" becomes "Editor.INI", while "Editor.ini" is kept, whatever the case of its ending.
  if (strName.Right(4).CompareNoCase(L".ini") != 0) strName += L".INI";
  return strName;
}
}  // namespace

// The result is unsigned even for a negative default: -1 comes back as 4294967295, and a cast to
// int restores it.
UINT CWinApp::GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault) {
  if (m_pszRegistryKey == nullptr) {
    return ::GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, IniFileName(m_pszProfileName ? m_pszProfileName : m_pszAppName));
  }
  HKEY hKey = GetSectionKey(lpszSection);
  if (hKey == nullptr) return static_cast<UINT>(nDefault);
  DWORD dwValue = 0, dwType = 0, dwCount = sizeof(dwValue);
  const LONG lResult = ::RegQueryValueExW(hKey, lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(&dwValue), &dwCount);
  ::RegCloseKey(hKey);
  // Only a whole number of the registry's own kind is taken; anything else reads as the default.
  if (lResult != ERROR_SUCCESS || dwType != REG_DWORD || dwCount != sizeof(dwValue)) return static_cast<UINT>(nDefault);
  return static_cast<UINT>(dwValue);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue) {
  if (m_pszRegistryKey == nullptr) {
    CString strValue;
    strValue.Format(L"%d", nValue);
    return ::WritePrivateProfileStringW(lpszSection, lpszEntry, strValue,
                                        IniFileName(m_pszProfileName ? m_pszProfileName : m_pszAppName));
  }
  HKEY hKey = GetSectionKey(lpszSection);
  if (hKey == nullptr) return FALSE;
  // A negative number is stored as its 32-bit pattern, and GetProfileInt returns the same pattern.
  const DWORD dwValue = static_cast<DWORD>(nValue);
  const LONG lResult = ::RegSetValueExW(hKey, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
  ::RegCloseKey(hKey);
  return lResult == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault) {
  const CString strDefault(lpszDefault);
  if (m_pszRegistryKey == nullptr) {
    // Text from the INI file is cut at 4095 characters, the buffer less its terminator.
    wchar_t buffer[4096] = {};
    ::GetPrivateProfileStringW(lpszSection, lpszEntry, strDefault, buffer, 4096,
                               IniFileName(m_pszProfileName ? m_pszProfileName : m_pszAppName));
    return CString(buffer);
  }
  HKEY hKey = GetSectionKey(lpszSection);
  if (hKey == nullptr) return strDefault;
  DWORD dwType = 0, dwCount = 0;
  // This call asks only for the type and the size in bytes; the text is read below, once both have
  // been accepted.
  LONG lResult = ::RegQueryValueExW(hKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
  CString strValue = strDefault;
  // Text only, and of a size the settings could hold (the registry allows far more).
  if (lResult == ERROR_SUCCESS && (dwType == REG_SZ || dwType == REG_EXPAND_SZ) && dwCount <= 1024 * 1024) {
    // Registry text need not end in a terminator, so there is one more zero character than the
    // data needs, and the size passed on leaves it out. For 10 bytes the buffer has 6 characters
    // and the call may fill 5.
    std::vector<wchar_t> buffer(dwCount / sizeof(wchar_t) + 1, L'\0');
    DWORD dwSize = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    lResult = ::RegQueryValueExW(hKey, lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(buffer.data()), &dwSize);
    // If the value grew between the two calls, the second fails and the default stands.
    if (lResult == ERROR_SUCCESS) strValue = buffer.data();
  }
  ::RegCloseKey(hKey);
  return strValue;
}

BOOL CWinApp::WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue) {
  if (m_pszRegistryKey == nullptr) {
    return ::WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue,
                                        IniFileName(m_pszProfileName ? m_pszProfileName : m_pszAppName));
  }
  // As with an INI file, a null entry removes the whole section. A section that does not exist
  // counts as removed.
  if (lpszEntry == nullptr) {
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == nullptr) return FALSE;
    const LONG lResult = ::RegDeleteTreeW(hAppKey, lpszSection);
    ::RegCloseKey(hAppKey);
    return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
  }
  HKEY hKey = GetSectionKey(lpszSection);
  if (hKey == nullptr) return FALSE;
  LONG lResult;
  // A null value deletes the entry, and one that was never there counts as success.
  if (lpszValue == nullptr) {
    lResult = ::RegDeleteValueW(hKey, lpszEntry);
    if (lResult == ERROR_FILE_NOT_FOUND) lResult = ERROR_SUCCESS;
  } else {
    // The size is in bytes and includes the terminator: "abc" is stored as 8 bytes.
    lResult = ::RegSetValueExW(hKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                               static_cast<DWORD>((::lstrlenW(lpszValue) + 1) * sizeof(wchar_t)));
  }
  ::RegCloseKey(hKey);
  return lResult == ERROR_SUCCESS;
}

// The command line

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  int nArgs = 0;
  LPWSTR* ppArgs = ::CommandLineToArgvW(::GetCommandLineW(), &nArgs);
  if (ppArgs == nullptr) return;
  // The first argument is the program itself.
  for (int i = 1; i < nArgs; ++i) {
    LPCWSTR pszParam = ppArgs[i];
    BOOL bFlag = FALSE;
    // Tells ParseParam that no more arguments follow.
    const BOOL bLast = (i + 1 == nArgs);
    // One leading '-' or '/' is taken off and reported as a flag, so "/p" arrives as "p" with
    // bFlag TRUE; a file name arrives unchanged.
    if (pszParam[0] == L'-' || pszParam[0] == L'/') {
      bFlag = TRUE;
      ++pszParam;
    }
    rCmdInfo.ParseParam(pszParam, bFlag, bLast);
  }
  ::LocalFree(ppArgs);
}

// FALSE tells the caller not to go on with the start, which is not always an error: registering or
// unregistering the file types is a whole job in itself and ends that way too.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  BOOL bResult = TRUE;
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // The program's own New (its table) comes first; the standard New only without one.
      if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr)) OnFileNew();
      // New returns no result, so the main window's existence shows whether it worked.
      if (m_pMainWnd == nullptr) bResult = FALSE;
      break;
    case CCommandLineInfo::FileOpen:
      if (OpenDocumentFile(rCmdInfo.m_strFileName) == nullptr) bResult = FALSE;
      break;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      // Printing from the command line is not offered: the program ends at once.
      bResult = FALSE;
      break;
    case CCommandLineInfo::FileDDE:
      // The shell's request arrives by message: nothing to do now, the window stays hidden.
      m_nCmdShow = SW_HIDE;
      break;
    case CCommandLineInfo::AppRegister:
      RegisterShellFileTypes(TRUE);
      bResult = FALSE;
      break;
    case CCommandLineInfo::AppUnregister:
      UnregisterShellFileTypes();
      bResult = FALSE;
      break;
    case CCommandLineInfo::FileNothing:
    default:
      break;
  }
  return bResult;
}

// The shell

void CWinApp::EnableShellOpen() {
  // Documents named on a shell's open command arrive on the command line (ParseCommandLine);
  // there is no other conversation with the shell to prepare.
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat) {
  if (m_pDocManager != nullptr) m_pDocManager->RegisterShellFileTypes(bCompat);
}

void CWinApp::UnregisterShellFileTypes() {
  if (m_pDocManager != nullptr) m_pDocManager->UnregisterShellFileTypes();
}

// The program entry

CWinApp* AfxGetApp() {
  // Code in a library with its own application object gets that one; other code falls back on the
  // program's.
  CWinApp* pApp = AfxGetModuleState()->m_pCurrentWinApp;
  return pApp ? pApp : g_pProgramApp;
}

// Gives the program's application object whichever thread or module asks.
CWinThread* AfxGetThread() { return g_pProgramApp; }

CWnd* AfxGetMainWnd() {
  CWinThread* pThread = AfxGetThread();
  return pThread ? pThread->GetMainWnd() : nullptr;
}

// Must run before InitInstance, which may rely on the instance handle and the names filled in
// here. Names already set are kept.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return FALSE;
  pApp->m_hInstance = hInstance;
  pApp->m_lpCmdLine = lpCmdLine;
  pApp->m_nCmdShow = nCmdShow;
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(hInstance, path, MAX_PATH);
  CString strExe(path);
  // C:\Apps\Edit.exe becomes Edit.exe and then Edit. The test for a dot past position 0 keeps a
  // name that starts with its only dot from becoming empty.
  strExe = strExe.Mid(strExe.ReverseFind(L'\\') + 1);
  const int nDot = strExe.ReverseFind(L'.');
  if (nDot > 0) strExe = strExe.Left(nDot);
  pApp->m_strExeName = strExe;
  pApp->m_pszExeName = pApp->m_strExeName;
  // The name given to the constructor comes first, then the AFX_IDS_APP_TITLE string, then the
  // program file's name.
  if (pApp->m_pszAppName == nullptr) {
    if (!pApp->m_strAppName.LoadString(hInstance, AFX_IDS_APP_TITLE)) pApp->m_strAppName = strExe;
    pApp->m_pszAppName = pApp->m_strAppName;
  }
  if (pApp->m_pszProfileName == nullptr) {
    pApp->m_strProfileName = pApp->m_strExeName + L".INI";
    pApp->m_pszProfileName = pApp->m_strProfileName;
  }
  return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
  // Stays -1 when there is no application object to run.
  int nReturnCode = -1;
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return nReturnCode;
  if (!pApp->InitInstance()) {
    // A failed start still ends as a program does: its main window goes, ExitInstance runs.
    if (pApp->m_pMainWnd != nullptr && pApp->m_pMainWnd->GetSafeHwnd() != nullptr) {
      pApp->m_pMainWnd->DestroyWindow();
    }
    nReturnCode = pApp->ExitInstance();
  } else {
    // Run calls ExitInstance itself when the loop ends, so it is not called again here.
    nReturnCode = pApp->Run();
  }
  AfxDeleteTempObjects();
  if (g_bOleInitialized) {
    ::OleUninitialize();
    g_bOleInitialized = FALSE;
  }
  return nReturnCode;
}

BOOL AfxOleInit() {
  // A repeated call succeeds without initialising again, because AfxWinMain uninitialises only
  // once.
  if (g_bOleInitialized) return TRUE;
  const HRESULT hr = ::OleInitialize(nullptr);
  if (FAILED(hr)) return FALSE;
  g_bOleInitialized = TRUE;
  return TRUE;
}
