#pragma once
// The still-image document: one picture file, known by its path.

#include <framework/framework.h>

class CImageDoc : public CDocument {
  DECLARE_DYNCREATE(CImageDoc)
public:
  CImageDoc();
  ~CImageDoc() override;

  BOOL OnOpenDocument(LPCWSTR lpszPathName) override;

  CString m_strFilePath;  // the picture file; empty until one is loaded
};
