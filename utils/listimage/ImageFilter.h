#pragma once
// One file extension a thumbnail list accepts, with optional hooks that measure and draw the
// files of that extension in place of the image converter.

#include <windows.h>

#include <framework/framework.h>

// Tells the picture's width and height; the last argument is the filter's user value.
typedef BOOL (*ImageGetSizeFun)(LPCWSTR lpszPath, int* pnWidth, int* pnHeight, int nUser);
// Draws the source rectangle of the picture into the destination rectangle of the context.
typedef BOOL (*ImageDrawThumbFun)(HDC hDC, const RECT* pSource, const RECT* pDest, int nUser);

struct CImageFilter {
  CString m_strExt;  // without the '.', compared case-sensitively
  ImageGetSizeFun m_pfnGetSize = nullptr;
  int m_pGetSizeData = 0;
  ImageDrawThumbFun m_pfnDrawThumb = nullptr;
  int m_pDrawThumbData = 0;
};
