// The entry of a program built on the framework: its global application object does the rest.
#include "framework/WinApp.h"

#include <shellapi.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow) {
  // The wide command line without the program's own name, as the class library passes it.
  LPWSTR lpCmdLine = ::GetCommandLineW();
  bool bQuoted = false;
  while (*lpCmdLine != 0 && (bQuoted || (*lpCmdLine != L' ' && *lpCmdLine != L'\t'))) {
    if (*lpCmdLine == L'"') bQuoted = !bQuoted;
    ++lpCmdLine;
  }
  while (*lpCmdLine == L' ' || *lpCmdLine == L'\t') ++lpCmdLine;
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
