#pragma once
// CSnapshotDlg: the snapshot viewer's one window (dialog 101). At its start it reads the
// camera's last snapshot from <WorkingFolder>\Resource\Image.DAT (once more after 100 ms when
// the driver may still be writing it, and again after each further 100 ms while the file's
// length keeps changing, as a large snapshot written in small pieces does; then it closes
// itself), shows the picture at its own size, topmost, where the user last left the window,
// with a menu in the system's language and a status bar; Save as writes the picture as a
// .bmp file; closing stores the position.
//
// The chip family names the registry keys: HKLM SYSTEM\Corvane\<family>\Capture (the working
// folder) and HKCU SOFTWARE\Corvane\<family> (X_POS, Y_POS; opened, never created).

#include <framework/framework.h>

#include "stillcapture/snapview/SnapshotFile.h"

// How long the viewer waits before it reads a snapshot file a second time.
constexpr DWORD kSnapshotRetryMilliseconds = 100;
// The most reads after the first while the file is still being written (about 20 s in all,
// several times what the largest snapshot takes on a busy machine).
constexpr int kSnapshotMaxRereads = 200;

class CSnapshotDlg : public CDialog {
public:
  explicit CSnapshotDlg(LPCWSTR lpszFamily, CWnd* pParentWnd = nullptr);

  const CSnapshotPicture& GetPicture() const { return m_picture; }
  HWND GetStatusBar() const { return m_hStatusBar; }
  // <WorkingFolder>\Resource\Image.DAT of the family.
  CString GetSnapshotPath() const;

protected:
  // The language that picks the menu: the system's.
  virtual LANGID GetLanguage() const { return ::GetSystemDefaultLangID(); }
  // The pause before the second read of a file that was not whole.
  virtual void WaitBeforeSecondRead() { ::Sleep(kSnapshotRetryMilliseconds); }

  BOOL OnInitDialog() override;
  // The window has no OK or Cancel button: Enter and Escape do nothing.
  void OnOK() override {}
  void OnCancel() override {}

  afx_msg void OnPaint();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSaveImage();
  afx_msg void OnExitViewer();

  DECLARE_MESSAGE_MAP()

private:
  // Reads the snapshot into m_picture, with the retries; FALSE when the file cannot be opened.
  BOOL ReadSnapshot(const CString& strPath);
  void PlaceWindow();
  void CreateStatusBar();
  CString UserKeyPath() const;
  void StorePosition();

  CString m_strFamily;
  LANGID m_nLanguage;
  CSnapshotPicture m_picture;
  HWND m_hStatusBar;
  CMenu m_menu;
  // The window was placed from the stored position, which closing then updates.
  BOOL m_bPlaced;
};
