#pragma once
// CCommandLineInfo: what the program's command line asks for, as CWinApp::ParseCommandLine
// reads it: a file name opens that file, "/p" prints it, "/pt" prints it to a printer, "/dde"
// waits for the shell's request, "/Automation" and "/Embedding" start as a server, and no
// argument at all makes a new document.

#include "framework/String.h"

class FRAMEWORK_API CCommandLineInfo {
public:
  CCommandLineInfo();
  virtual ~CCommandLineInfo();

  // One argument; bFlag: it began with '/' or '-' (which is not part of pszParam).
  virtual void ParseParam(LPCWSTR pszParam, BOOL bFlag, BOOL bLast);

  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 } m_nShellCommand;

  BOOL m_bShowSplash;
  BOOL m_bRunEmbedded;
  BOOL m_bRunAutomated;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

protected:
  void ParseParamFlag(LPCWSTR pszParam);
  void ParseParamNotFlag(LPCWSTR pszParam);
  void ParseLast(BOOL bLast);
};
