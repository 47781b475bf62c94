#pragma once
// While the program runs, the snapshot programs in the Windows folder are replaced by the
// capture relay it carries beside itself under each of their names, so that the camera's
// snapshot button captures a still here; at exit the installed programs are put back.

#include <framework/framework.h>

#include <vector>

struct S_RelayPair {
  const wchar_t* pszProgram;  // name in the Windows folder
  const wchar_t* pszBackup;   // the installed program's name while replaced
};
extern const S_RelayPair g_RelayPairs[3];

// The largest relay copied: the relay is a small program; anything bigger is not it.
constexpr ULONGLONG kMaxRelayBytes = 64ull * 1024 * 1024;

// The Windows folder, with no trailing backslash.
CString GetWindowsFolder();

// For each pair in order whose relay strAppDirectory + program (strAppDirectory ends in a
// backslash) is a Windows program image of sane size: the installed program is renamed to its
// backup name unless a backup exists already (one left by a run that did not restore is kept);
// then the relay is copied over the program through a temporary file renamed into place once
// fully written. A pair without a readable relay is left as it is. hStop, when given, ends the
// work between pairs once signalled. Returns the pairs taken over, bit i for g_RelayPairs[i].
DWORD InstallRelays(const CString& strWindowsFolder, const CString& strAppDirectory, HANDLE hStop = nullptr);
// For each pair in order among nTaken (as InstallRelays returned it): the program is deleted,
// then the backup gets the program's name back. A failed deletion or rename is skipped.
void RestoreRelays(const CString& strWindowsFolder, DWORD nTaken);

// TRUE when the file is a Windows program image (DOS header, PE signature) of at most
// kMaxRelayBytes; the file's bytes go to pBytes.
BOOL ReadProgramImage(const CString& strPath, std::vector<BYTE>* pBytes);
