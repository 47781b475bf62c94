#pragma once
// What the export tests of both documents share: a video or an image document, active in the
// real main frame, and measurements added to its result list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ImageFixture.h"
#include "documents/VideoDoc.h"
#include "tools/api/ResultListApi.h"
#include "video/interface/tests/RecordingVideo.h"

namespace larkspire_test {

enum class ExportDocumentKind { kVideo, kImage };

// The test name's part for the kind.
inline std::string DocumentKindName(const testing::TestParamInfo<ExportDocumentKind>& info) {
  return info.param == ExportDocumentKind::kVideo ? "Video" : "Image";
}

class ExportDocuments : public ImageDocuments, public testing::WithParamInterface<ExportDocumentKind> {
protected:
  // A document of the test's kind, active in the frame: a video document over a 320 x 240
  // video, or an image document of a 64 x 48 picture.
  CDocument* OpenDocument() {
    if (GetParam() == ExportDocumentKind::kVideo) {
      m_video = std::make_unique<CRecordingVideo>(L"Cam A", 320, 240);
      m_app.m_pCurrentVideo = m_video.get();
      CDocument* pDoc = m_pVideoTemplate->OpenDocumentFile(nullptr);
      testsupport::PumpMessages(0);
      return pDoc;
    }
    WritePicture(L"p.bmp", 64, 48);
    CPersonRecorder person;
    person.QueueAnswer(IDNO);  // no result file to take the pixel size from
    return Open(L"p.bmp");
  }

  static HTOOLOBJECT ListOf(CDocument* pDoc) {
    if (auto* pVideo = dynamic_cast<CVideoDoc*>(pDoc)) return pVideo->m_hResultList;
    return static_cast<CImageDoc*>(pDoc)->m_hResultList;
  }

  // A measurement with one value (or none) and these description rows.
  static void AddMeasurement(CDocument* pDoc, std::vector<std::pair<CString, CString>> rows, bool bValue = true) {
    CObjectResult result;
    if (bValue) result.m_arrValues.Add(2.5);
    for (const auto& [name, value] : rows) result.m_arrDescribe.Add(S_ResultDescribe{name, value});
    QV_ResultList_Add(ListOf(pDoc), &result);
  }

  static void Close(CDocument* pDoc) {
    if (auto* pVideo = dynamic_cast<CVideoDoc*>(pDoc)) pVideo->m_bResultsChanged = FALSE;
    if (auto* pImage = dynamic_cast<CImageDoc*>(pDoc)) pImage->m_bDataModified = FALSE;
    pDoc->OnCloseDocument();
    testsupport::PumpMessages(0);
  }

  std::unique_ptr<CRecordingVideo> m_video;
};

}  // namespace larkspire_test
