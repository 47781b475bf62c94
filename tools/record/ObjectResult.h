#pragma once
// One measurement: the tool that made it, its geometry in picture coordinates, the values
// computed from it, the colours and texts to draw it with, its description rows, and the
// adjustment records and pictures it carries. Hosts read records through the result-list
// exports and archive them with the list.
#include <framework/framework.h>
#include <windows.h>

struct S_ResultDescribe {
  CString strName;
  CString strValue;
};

struct S_ObjectLine {
  CPoint ptStart;
  CPoint ptEnd;
};

struct S_ObjectRect {
  CPoint pt1;
  CPoint pt2;
};

struct S_ObjectCircle {
  CPoint ptCenter;
  double dRadius;
};

// Corners of the bounding box, in the order the user dragged them.
struct S_ObjectEllipse {
  CPoint pt1;
  CPoint pt2;
};

// Carried, copied and archived bit for bit; never interpreted.
struct S_AdjustData {
  int nValue1;
  int nValue2;
  int nValue3;
  int nValue4;
  float fValue1;
  float fValue2;
  double dValue;
};
static_assert(sizeof(S_AdjustData) == 32, "an adjustment record is archived as 32 bytes");

// nWidth x nHeight pixels of 4 bytes at pData, rows without padding. Hosts use nType 1.
struct S_ImageData {
  int nType;
  BYTE* pData;
  int nWidth;
  int nHeight;
};

class CObjectResult : public CObject {
  DECLARE_SERIAL(CObjectResult)

 public:
  CObjectResult();
  // Never frees picture buffers: they belong to the library's registries.
  ~CObjectResult() override;

  // Back to the initial values; picture buffers are not freed.
  void Clear();
  // Deep copy of pSrc into pDst; pictures get new registered buffers.
  static void Copy(CObjectResult* pDst, const CObjectResult* pSrc);
  // Frees every picture buffer of the library that no listed record uses.
  static void ClearInvalidImage();

  void Serialize(CArchive& ar) override;

  // True for a picture element that carries pixels.
  static bool HasPixels(const S_ImageData& image);

  int m_nID;
  BOOL m_bSelected;
  int m_nToolType;
  CArray<S_ResultDescribe, const S_ResultDescribe&> m_arrDescribe;
  CArray<CPoint, CPoint> m_arrPoints;
  CArray<S_ObjectLine, const S_ObjectLine&> m_arrLines;
  CArray<S_ObjectRect, const S_ObjectRect&> m_arrRects;
  CArray<S_ObjectCircle, const S_ObjectCircle&> m_arrCircles;
  CArray<S_ObjectEllipse, const S_ObjectEllipse&> m_arrEllipses;
  CArray<double, double> m_arrValues;
  CArray<LONG, LONG> m_arrLongs;
  CArray<CString, const CString&> m_arrStrings;
  CArray<COLORREF, COLORREF> m_arrColors;
  CArray<S_AdjustData, const S_AdjustData&> m_arrAdjust;
  CArray<S_ImageData, const S_ImageData&> m_arrImages;

 private:
  void Store(CArchive& ar) const;
  void Load(CArchive& ar);
};
