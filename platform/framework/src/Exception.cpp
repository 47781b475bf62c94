// The framework's exception base and the exceptions without a home of their own.
#include "framework/Exception.h"

#include "framework/Person.h"

// Gives each exception a message text and a way to show it. The Afx helpers do the shared copying
// and formatting, the derived classes supply fixed texts through GetErrorMessage, and ReportError
// displays whatever that returns, with fallbacks when it has nothing. The throw functions raise
// the exceptions by value, so handlers catch them by reference.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

// Copies lpszText into the caller's buffer, cut to fit.
BOOL AfxCopyErrorMessage(LPCWSTR lpszText, LPWSTR lpszError, UINT nMaxError) {
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  // nMaxError includes the terminating null: a buffer of 5 receives four characters of the text.
  lstrcpynW(lpszError, lpszText, static_cast<int>(nMaxError));
  return TRUE;
}

BOOL AfxFormatCauseMessage(const wchar_t* const* ppszTexts, int nTexts, int nCause, LPCWSTR lpszFileName,
                           LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  // A cause outside the table falls back to entry 1, so every table passed in needs at least two
  // entries.
  if (nCause < 0 || nCause >= nTexts) nCause = 1;
  CString text;
  // The chosen text is used as a format string with the file name as its single argument, so it
  // may hold at most one string placeholder.
  text.Format(ppszTexts[nCause], (lpszFileName && *lpszFileName) ? lpszFileName : L"an unnamed file");
  return AfxCopyErrorMessage(text, lpszError, nMaxError);
}

BOOL CException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  // The buffer is emptied even though there is no text, so a caller that ignores FALSE does not
  // read uninitialized characters.
  if (lpszError != nullptr && nMaxError > 0) *lpszError = 0;
  return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) const {
  wchar_t text[512];
  // The exception's own text wins, then the caller's message id, then a general sentence; the
  // buffer is read only after TRUE.
  if (GetErrorMessage(text, 512)) return AfxMessageBox(text, nType);
  if (nMessageID != 0) return AfxMessageBox(nMessageID, nType);
  return AfxMessageBox(L"An unexpected error occurred.", nType);
}

BOOL CMemoryException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  return AfxCopyErrorMessage(L"Out of memory.", lpszError, nMaxError);
}

BOOL CInvalidArgException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  return AfxCopyErrorMessage(L"Encountered an improper argument.", lpszError, nMaxError);
}

BOOL CNotSupportedException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  return AfxCopyErrorMessage(L"An unsupported operation was attempted.", lpszError, nMaxError);
}

void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowUserException() { throw CUserException(); }
