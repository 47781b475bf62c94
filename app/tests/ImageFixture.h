#pragma once
// Image documents opened the way the program opens them (the image template inside the real
// main frame) from pictures and result files in a folder of the test's own, with the test's
// settings database; message boxes and file dialogs are answered through CPersonRecorder.
#include <gtest/gtest.h>

#include <string>

#include "LensmateFixture.h"
#include "app/mainframe/MainFrame.h"
#include "documents/ImageDoc.h"
#include "documents/ImageView.h"
#include "documents/VideoApp.h"
#include "tools/api/ToolHandle.h"

namespace larkspire_test {

// The colour of picture pixel (x, y), y from the top: no pure red, the tools' line colour.
COLORREF ImagePatternAt(int x, int y);

// The bytes of two pixel sizes as a result file starts.
std::string PixelSizeBytes(double dX, double dY);

// Adds a red line result from (x1, y) to (x2, y), selected or not, to the list.
void AddHorizontalLine(HTOOLOBJECT hList, int x1, int x2, int y, BOOL bSelected);

class ImageDocuments : public LensmateDatabase {
protected:
  void SetUp() override;
  void TearDown() override;
  // Rows the test's settings database needs before the main frame reads it.
  virtual void FillSettings() {}

  // Writes a 24-bit BMP file of the pattern at that size into the test's folder.
  CString WritePicture(LPCWSTR lpszName, int nWidth, int nHeight) const;
  // Opens a file of the test's folder as the program does; NULL when the open failed.
  CImageDoc* Open(LPCWSTR lpszName);
  static CImageView* ViewOf(CImageDoc* pDoc);
  bool IsOpen(CImageDoc* pDoc) const;
  // A command as the menu gives it: through the frame to the active view and its document.
  void Command(UINT nID);
  std::string FileBytes(LPCWSTR lpszName) const { return ReadWholeFile(m_folder / lpszName); }
  // The names in the test's folder, sorted.
  std::vector<CString> FolderNames() const;

  TemporaryFolder m_folder{L"imagedoc"};
  CVideoApp m_app{L"ImageDocTest"};
  CMultiDocTemplate* m_pVideoTemplate = nullptr;
  CMultiDocTemplate* m_pImageTemplate = nullptr;
  CMainFrame* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
};

}  // namespace larkspire_test
