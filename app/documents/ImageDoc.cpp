#include "documents/ImageDoc.h"

IMPLEMENT_DYNCREATE(CImageDoc, CDocument)

CImageDoc::CImageDoc() = default;

CImageDoc::~CImageDoc() = default;

BOOL CImageDoc::OnOpenDocument(LPCWSTR lpszPathName) {
  if (lpszPathName == nullptr || *lpszPathName == 0) return FALSE;
  m_strFilePath = lpszPathName;
  return TRUE;
}
