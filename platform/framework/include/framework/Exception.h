#pragma once
// The framework's exceptions: C++ objects thrown by value and caught by reference
// (catch (CArchiveException& e)). Each keeps its cause.

#include "framework/Object.h"

class FRAMEWORK_API CException : public CObject {
  DECLARE_DYNAMIC(CException)
public:
  CException() = default;
  CException(const CException&) : CObject() {}
  CException& operator=(const CException&) { return *this; }

  // Writes the message that describes the failure into lpszError (at most nMaxError
  // characters with the terminator); FALSE when there is no message.
  virtual BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
  // Shows the message in the framework's message box (through the person seam).
  virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) const;
};

// An allocation failed.
class FRAMEWORK_API CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
public:
  BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

// An argument was out of range (an index past the end of a string or array, a NULL place
// in a list), where the class library raises this exception instead of reading past the end.
class FRAMEWORK_API CInvalidArgException : public CException {
  DECLARE_DYNAMIC(CInvalidArgException)
public:
  BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

// An operation the object does not offer.
class FRAMEWORK_API CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
public:
  BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

// The user was already told what is wrong (a data-exchange check showed its message box);
// whoever catches it only stops what it was doing.
class FRAMEWORK_API CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
};

// Copies lpszText into lpszError (cut to nMaxError characters with the terminator), for the
// GetErrorMessage of every exception class.
FRAMEWORK_API BOOL AfxCopyErrorMessage(LPCWSTR lpszText, LPWSTR lpszError, UINT nMaxError);
// The message of a cause from a table of texts with one %s for the file's name (texts[1],
// the generic one, for a cause outside the table), copied as by AfxCopyErrorMessage.
FRAMEWORK_API BOOL AfxFormatCauseMessage(const wchar_t* const* ppszTexts, int nTexts, int nCause, LPCWSTR lpszFileName,
                                         LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext);

[[noreturn]] FRAMEWORK_API void AfxThrowMemoryException();
[[noreturn]] FRAMEWORK_API void AfxThrowInvalidArgException();
[[noreturn]] FRAMEWORK_API void AfxThrowNotSupportedException();
[[noreturn]] FRAMEWORK_API void AfxThrowUserException();
