// CCommandLineInfo: the arguments of the command line as the class library reads them.
#include "framework/CommandLineInfo.h"

// Turns command-line arguments into a shell command, file and printer names, and start flags.
// ParseParam takes one argument at a time and sends it to the flag or the name parser; ParseLast
// then settles what depends on the whole line, so the final call must have bLast set.
CCommandLineInfo::CCommandLineInfo()
    : m_nShellCommand(FileNew), m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE) {}

CCommandLineInfo::~CCommandLineInfo() = default;

void CCommandLineInfo::ParseParam(LPCWSTR pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag) {
    ParseParamFlag(pszParam);
  } else {
    ParseParamNotFlag(pszParam);
  }
  ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(LPCWSTR pszParam) {
  const CString strParam(pszParam);
  // Whole words are compared without regard to case, so "pt" is not mistaken for "p"; an unknown
  // flag changes nothing.
  if (strParam.CompareNoCase(L"pt") == 0) {
    m_nShellCommand = FilePrintTo;
  } else if (strParam.CompareNoCase(L"p") == 0) {
    m_nShellCommand = FilePrint;
  } else if (strParam.CompareNoCase(L"Register") == 0 || strParam.CompareNoCase(L"Regserver") == 0) {
    m_nShellCommand = AppRegister;
  } else if (strParam.CompareNoCase(L"Unregister") == 0 || strParam.CompareNoCase(L"Unregserver") == 0) {
    m_nShellCommand = AppUnregister;
  } else if (strParam.CompareNoCase(L"dde") == 0) {
    m_nShellCommand = FileDDE;
  } else if (strParam.CompareNoCase(L"Embedding") == 0) {
    m_bRunEmbedded = TRUE;
    m_bShowSplash = FALSE;
  } else if (strParam.CompareNoCase(L"Automation") == 0) {
    m_bRunAutomated = TRUE;
    m_bShowSplash = FALSE;
  }
}

void CCommandLineInfo::ParseParamNotFlag(LPCWSTR pszParam) {
  // The file comes first; "/pt file printer driver port" names the printer after it.
  if (m_strFileName.IsEmpty()) {
    // Each name fills the first empty slot. Unless "pt" came earlier, names after the first are
    // dropped.
    m_strFileName = pszParam;
  } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty()) {
    m_strPrinterName = pszParam;
  } else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty()) {
    m_strDriverName = pszParam;
  } else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty()) {
    m_strPortName = pszParam;
  }
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
  if (!bLast) return;
  // Decided only at the end because a flag may follow the name: "a.txt /p" stays FilePrint, while
  // "a.txt" alone becomes FileOpen.
  if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
  m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
  // A server start makes no document of its own.
  if ((m_bRunEmbedded || m_bRunAutomated) && m_nShellCommand == FileNew) m_nShellCommand = FileNothing;
}
