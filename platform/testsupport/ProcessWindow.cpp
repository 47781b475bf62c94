/*
 * Finds windows of another process by enumerating the desktop's top-level windows and comparing
 * their process ids. One function polls for a visible window by caption, the other looks once for
 * a child control by id and class. Both pass a Search record through the callback's LPARAM and
 * return null when nothing matches.
 */
#include "testsupport/ProcessWindow.h"

#include <cwchar>

namespace testsupport {

HWND WaitForProcessWindow(HANDLE hProcess, DWORD nProcessId, LPCWSTR lpszCaption, DWORD nMilliseconds) {
  const ULONGLONG nEnd = ::GetTickCount64() + nMilliseconds;
  // The search runs at least once, even with a limit of 0. It also ends early when the process has
  // exited, as its handle is then signalled.
  do {
    struct Search {
      DWORD nProcessId;
      LPCWSTR lpszCaption;
      HWND hFound;
    } search{nProcessId, lpszCaption, nullptr};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
          auto* pSearch = reinterpret_cast<Search*>(lParam);
          DWORD nWindowProcessId = 0;
          ::GetWindowThreadProcessId(hWnd, &nWindowProcessId);
          wchar_t caption[256] = {};
          ::GetWindowTextW(hWnd, caption, 256);
          // The caption need only begin with the given text, case included: "Report" finds "Report
          // - a.txt".
          if (nWindowProcessId == pSearch->nProcessId && ::IsWindowVisible(hWnd) &&
              ::wcsncmp(caption, pSearch->lpszCaption, ::wcslen(pSearch->lpszCaption)) == 0) {
            pSearch->hFound = hWnd;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.hFound != nullptr) return search.hFound;
    ::Sleep(100);
  } while (::GetTickCount64() < nEnd && ::WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT);
  return nullptr;
}

HWND FindProcessControl(DWORD nProcessId, int nId, LPCWSTR lpszClass) {
  struct Search {
    DWORD nProcessId;
    int nId;
    LPCWSTR lpszClass;
    HWND hFound;
  } search = {nProcessId, nId, lpszClass, nullptr};
  ::EnumWindows(
      [](HWND hTop, LPARAM lParam) -> BOOL {
        auto* pSearch = reinterpret_cast<Search*>(lParam);
        DWORD nOwner = 0;
        ::GetWindowThreadProcessId(hTop, &nOwner);
        // EnumChildWindows also visits nested children, so a control inside a page or pane is
        // found.
        if (nOwner != pSearch->nProcessId) return TRUE;
        ::EnumChildWindows(
            hTop,
            [](HWND hChild, LPARAM lParam) -> BOOL {
              auto* pSearch = reinterpret_cast<Search*>(lParam);
              wchar_t className[64] = {};
              ::GetClassNameW(hChild, className, 64);
              if (::GetDlgCtrlID(hChild) != pSearch->nId || ::lstrcmpiW(className, pSearch->lpszClass) != 0) return TRUE;
              pSearch->hFound = hChild;
              return FALSE;
            },
            lParam);
        // Ending the inner enumeration does not end the outer one; this does, so a later window
        // cannot replace the match.
        return pSearch->hFound == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.hFound;
}

}  // namespace testsupport
