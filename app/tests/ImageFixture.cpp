/*
 * Runs the real main frame for tests of image documents and supplies pictures whose pixels can be
 * recomputed. SetUp starts the settings database, the converter module and the frame in that
 * order, and TearDown takes them down in reverse; the members between them work on the templates
 * and window handle that SetUp stored. WritePicture fills a file from ImagePatternAt, Open loads
 * it through the image template, and a test compares what it sees with the same function.
 */
#include "ImageFixture.h"

#include <testsupport/DialogDriver.h>

#include <algorithm>
#include <vector>

#include "ProgramFrame.h"
#include "documents/SavedPicture.h"
#include "tools/api/ResultListApi.h"
#include "utils/ImageConverterModule.h"

namespace larkspire_test {

// Red stays within 60 to 159, so no pixel equals a result line's RGB(255, 0, 0). Pixel (299, 199)
// gives RGB(159, 189, 168).
COLORREF ImagePatternAt(int x, int y) { return RGB(60 + x % 100, 90 + y % 100, 120 + (x + y) % 50); }

std::string PixelSizeBytes(double dX, double dY) {
  std::string bytes(reinterpret_cast<const char*>(&dX), 8);
  bytes.append(reinterpret_cast<const char*>(&dY), 8);
  return bytes;
}

void AddHorizontalLine(HTOOLOBJECT hList, int x1, int x2, int y, BOOL bSelected) {
  CObjectResult line;
  line.m_bSelected = bSelected;
  line.m_nToolType = 1;
  line.m_arrLines.Add(S_ObjectLine{CPoint(x1, y), CPoint(x2, y)});
  line.m_arrColors.Add(RGB(255, 0, 0));
  line.m_arrValues.Add(static_cast<double>(x2 - x1));
  QV_ResultList_Add(hList, &line);
}

void ImageDocuments::SetUp() {
  LensmateDatabase::SetUp();
  ASSERT_TRUE(ImageConverterModuleStartup());
  FillSettings();
  ProgramFrame frame;
  ASSERT_TRUE(MakeProgramFrame(m_app, CRect(20, 20, 1120, 820), frame));
  m_pVideoTemplate = frame.pVideoTemplate;
  m_pImageTemplate = frame.pImageTemplate;
  m_pFrame = frame.pFrame;
  m_hFrame = frame.hFrame;
  testsupport::PumpMessages(0);
}

void ImageDocuments::TearDown() {
  {
    CPersonRecorder person;
    // Queued before WM_CLOSE, because SendMessage returns only once the close and its questions
    // are done.
    for (int i = 0; i < 16; ++i) person.QueueAnswer(IDNO);
    if (::IsWindow(m_hFrame)) ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
    testsupport::PumpMessages(0);
  }
  // The application object outlives the frame and must not keep pointing at it.
  m_app.m_pMainWnd = nullptr;
  ImageConverterModuleShutdown();
  LensmateDatabase::TearDown();
}

CString ImageDocuments::WritePicture(LPCWSTR lpszName, int nWidth, int nHeight) const {
  // Bitmap rows are padded to 4 bytes: 641 pixels need 1923 bytes and take 1924.
  const size_t stride = (static_cast<size_t>(nWidth) * 24 + 31) / 32 * 4;
  std::vector<BYTE> bits(stride * nHeight);
  for (int row = 0; row < nHeight; ++row) {
    for (int x = 0; x < nWidth; ++x) {
      // The buffer starts with the bottom row, so row 0 holds y = nHeight - 1.
      const COLORREF c = ImagePatternAt(x, nHeight - 1 - row);
      BYTE* p = bits.data() + stride * row + x * 3;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
  std::vector<BYTE> file;
  EXPECT_TRUE(BuildSavedBitmap(nWidth, nHeight, bits, file));
  const CString strPath = m_folder / lpszName;
  EXPECT_TRUE(WriteWholeFile(strPath, std::string(file.begin(), file.end())));
  return strPath;
}

CImageDoc* ImageDocuments::Open(LPCWSTR lpszName) {
  auto* pDoc = static_cast<CImageDoc*>(m_pImageTemplate->OpenDocumentFile(m_folder / lpszName, TRUE));
  testsupport::PumpMessages(0);
  return pDoc;
}

CImageView* ImageDocuments::ViewOf(CImageDoc* pDoc) {
  POSITION pos = pDoc->GetFirstViewPosition();
  return pos != nullptr ? static_cast<CImageView*>(pDoc->GetNextView(pos)) : nullptr;
}

bool ImageDocuments::IsOpen(CImageDoc* pDoc) const {
  for (POSITION pos = m_pImageTemplate->GetFirstDocPosition(); pos != nullptr;) {
    // The pointer is compared but not followed, so it may belong to a document already deleted.
    if (m_pImageTemplate->GetNextDoc(pos) == pDoc) return true;
  }
  return false;
}

void ImageDocuments::Command(UINT nID) {
  m_pFrame->SendMessage(WM_COMMAND, nID, 0);
  testsupport::PumpMessages(0);
}

std::vector<CString> ImageDocuments::FolderNames() const {
  std::vector<CString> names;
  WIN32_FIND_DATAW data;
  HANDLE hFind = ::FindFirstFileW(m_folder / L"*", &data);
  if (hFind == INVALID_HANDLE_VALUE) return names;
  do {
    const CString name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(hFind, &data));
  ::FindClose(hFind);
  std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  return names;
}

}  // namespace larkspire_test
