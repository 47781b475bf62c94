#pragma once
// The live-video document: it takes the video handed out by the last Open Video command and
// refuses to open without one (a cancelled device selection opens no window).

#include <framework/framework.h>

class CVideoInterface;

class CVideoDoc : public CDocument {
  DECLARE_DYNCREATE(CVideoDoc)
public:
  CVideoDoc();
  ~CVideoDoc() override;

  BOOL OnNewDocument() override;
  // A video document is never read from a file.
  BOOL OnOpenDocument(LPCWSTR lpszPathName) override;

  CVideoInterface* m_pVideo;
};
