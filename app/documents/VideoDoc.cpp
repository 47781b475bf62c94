#include "documents/VideoDoc.h"

#include "documents/VideoApp.h"

IMPLEMENT_DYNCREATE(CVideoDoc, CDocument)

CVideoDoc::CVideoDoc() : m_pVideo(nullptr) {}

CVideoDoc::~CVideoDoc() = default;

BOOL CVideoDoc::OnNewDocument() {
  CVideoApp* pApp = AfxGetVideoApp();
  m_pVideo = pApp != nullptr ? pApp->m_pCurrentVideo : nullptr;
  if (pApp != nullptr) pApp->m_pCurrentVideo = nullptr;
  if (m_pVideo == nullptr) return FALSE;
  return CDocument::OnNewDocument();
}

BOOL CVideoDoc::OnOpenDocument(LPCWSTR) { return FALSE; }
