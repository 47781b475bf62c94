// The main frame's image-width slider over a video window and a picture's window in the real
// main frame: it shows the value of whichever window is activated, and a value set in one
// window does not leak into the other.
#include <gtest/gtest.h>

#include <memory>

#include "ImageFixture.h"
#include "documents/VideoDoc.h"
#include "documents/VideoView.h"
#include "video/interface/tests/RecordingVideo.h"

namespace imagewidthslidertest {

class ImageWidthSlider : public larkspire_test::ImageDocuments {
protected:
  CSliderCtrl& Slider() { return m_pFrame->m_wndBarAppend.m_sliderWidth; }

  void Activate(CView* pView) {
    m_pFrame->MDIActivate(pView->GetParentFrame());
    Repaint();
  }
  // The slider drawn as the screen draws it: its custom-draw notice reaches the active view.
  void Repaint() {
    Slider().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    testsupport::PumpMessages(50);
  }

  std::unique_ptr<CRecordingVideo> m_video = std::make_unique<CRecordingVideo>(L"Cam A", 320, 240);
};

TEST_F(ImageWidthSlider, FollowsTheActivatedWindowBothWays) {
  ASSERT_NE(Slider().GetSafeHwnd(), nullptr);
  m_app.m_pCurrentVideo = m_video.get();
  auto* pVideoDoc = static_cast<CVideoDoc*>(m_pVideoTemplate->OpenDocumentFile(nullptr));
  ASSERT_NE(pVideoDoc, nullptr);
  CVideoView* pVideoView = pVideoDoc->GetVideoView();
  ASSERT_NE(pVideoView, nullptr);
  WritePicture(L"picture.bmp", 64, 48);
  CImageDoc* pImageDoc = nullptr;
  {
    CPersonRecorder person;
    person.QueueAnswer(IDNO);  // no result file to take the pixel size from
    pImageDoc = Open(L"picture.bmp");
  }
  ASSERT_NE(pImageDoc, nullptr);
  CImageView* pImageView = ViewOf(pImageDoc);
  ASSERT_NE(pImageView, nullptr);
  EXPECT_EQ(pVideoView->m_nAppendValue, 10);

  // 50 set while the picture's window is active.
  Activate(pImageView);
  Slider().SetPos(50);
  Repaint();
  ASSERT_EQ(pImageView->m_nAppendValue, 50);
  EXPECT_EQ(pVideoView->m_nAppendValue, 10);

  struct Step {
    CView* pView;
    int nShown;
  } const steps[] = {{pVideoView, 10}, {pImageView, 50}, {pVideoView, 10}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.nShown);
    Activate(step.pView);
    ASSERT_EQ(m_pFrame->MDIGetActive(), step.pView->GetParentFrame());
    EXPECT_EQ(Slider().GetPos(), step.nShown);
    EXPECT_EQ(pVideoView->m_nAppendValue, 10);
    EXPECT_EQ(pImageView->m_nAppendValue, 50);
  }
  pVideoDoc->OnCloseDocument();
}

}  // namespace imagewidthslidertest
