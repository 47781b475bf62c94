// CVideoBase: the state a new video object starts in and what the accessor slots return.

#include <gtest/gtest.h>

#include "video/interface/tests/RecordingVideo.h"

namespace {

// Reaches the base's own slots, past the recorder's notes.
class CPlainVideo : public CRecordingVideo {
public:
  CPlainVideo() : CRecordingVideo(L"A-cam", 0, 0) { m_bInit = FALSE; }
};

TEST(VideoBaseTest, NewObjectHoldsTheSharedStartingState) {
  CPlainVideo video;
  CVideoBase& base = video;
  EXPECT_EQ(base.CVideoBase::GetDeviceName(), CString(L"A-cam"));
  EXPECT_EQ(base.CVideoBase::GetWidth(), 0);
  EXPECT_EQ(base.CVideoBase::GetHeight(), 0);
  EXPECT_EQ(base.CVideoBase::GetTimes(), 1.0);
  EXPECT_FALSE(base.CVideoBase::IsInit());
  EXPECT_FALSE(base.CVideoBase::IsStart());
  EXPECT_FALSE(base.CVideoBase::IsPause());
  EXPECT_FALSE(base.CVideoBase::IsFullScreen());
  EXPECT_FALSE(base.CVideoBase::IsSaving());
  EXPECT_FALSE(base.CVideoBase::IsCapture());
  EXPECT_EQ(video.m_pView, nullptr);
  EXPECT_EQ(video.m_nMode, 0);
  EXPECT_EQ(video.m_pfnPaint, nullptr);
  EXPECT_EQ(video.m_pPaintContext, nullptr);
}

TEST(VideoBaseTest, DestroyedThroughTheInterface) {
  int destroyed = 0;
  auto* pVideo = new CRecordingVideo;
  pVideo->m_pDestroyed = &destroyed;
  CVideoInterface* pHandle = pVideo;
  delete pHandle;
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
