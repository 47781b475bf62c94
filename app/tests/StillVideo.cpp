/*
 * Both still calls go first to the recording base and then to StoreStill, whose result alone tells
 * the caller whether a picture file was written.
 */
#include "StillVideo.h"

#include <vector>

#include "documents/SavedPicture.h"
#include "utils/DibBmpFile.h"
#include "utils/ImageConverter.h"

namespace larkspire_test {

CStillVideo::CStillVideo(const CString& strDeviceName, int nWidth, int nHeight)
    : CRecordingVideo(strDeviceName, nWidth, nHeight), m_nStillWidth(nWidth), m_nStillHeight(nHeight) {}

BOOL CStillVideo::SaveBMPFile(CString strPath) {
  CRecordingVideo::SaveBMPFile(strPath);
  return StoreStill(strPath);
}

BOOL CStillVideo::SaveJPGFile(CString strPath) {
  CRecordingVideo::SaveJPGFile(strPath);
  return StoreStill(strPath);
}

void CStillVideo::SaveVideo(CString strPath) {
  CRecordingVideo::SaveVideo(strPath);
  // Set after the base call, so the test's choice decides the state whatever the base left there.
  m_bSaving = m_bRecordAnswered;
}

BOOL CStillVideo::StoreStill(const CString& strPath) {
  if (!m_bWritesStills) return FALSE;
  // DIB rows are padded to a multiple of 4 bytes: width 321 needs 963, so 964.
  const size_t nRow = (static_cast<size_t>(m_nStillWidth) * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(nRow * m_nStillHeight);
  // The cast wraps at 256: byte 37 holds 259 - 256 = 3.
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i * 7);
  BITMAPINFO info{};
  info.bmiHeader = Rgb24DibHeader(m_nStillWidth, m_nStillHeight);
  CImageConverter picture;
  return picture.LoadFromDIB(&info, bits.data()) && picture.SaveToFile(strPath);
}

}  // namespace larkspire_test
