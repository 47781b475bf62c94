#pragma once
// A video for the documents' tests: it notes its calls (CRecordingVideo) and stores each still
// as a real picture of the size the test chooses, or stores nothing; its recording starts only
// when the test says the file question was answered.

#include "video/interface/tests/RecordingVideo.h"

namespace larkspire_test {

class CStillVideo : public CRecordingVideo {
public:
  CStillVideo(const CString& strDeviceName, int nWidth, int nHeight);

  BOOL SaveBMPFile(CString strPath) override;
  BOOL SaveJPGFile(CString strPath) override;
  void SaveVideo(CString strPath) override;

  int m_nStillWidth;   // the size the stills are stored at
  int m_nStillHeight;
  BOOL m_bWritesStills = TRUE;       // FALSE: the back end fails to store the still
  BOOL m_bRecordAnswered = TRUE;     // FALSE: the person cancels the recording's file question

private:
  BOOL StoreStill(const CString& strPath);
};

}  // namespace larkspire_test
