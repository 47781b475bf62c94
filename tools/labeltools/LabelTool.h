#pragma once
// What the three mark tools share: a press makes a numbered mark at once (the number one above
// the largest of the same shape in the result list), its record, rows and label. Each tool
// draws only its own shape around the number.

#include "library/DrawTool.h"

class CLabelTool : public CDrawTool {
 public:
  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  BOOL Process() override;
  void UnDo() override;
  void Reset() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;
  CObjectResult* GetObjectResult() override;
  void DescribeResult(CObjectResult* pResult) override;
  BOOL IsNeedProcess() override;
  BOOL IsNeedImage(int nEvent) override;

 protected:
  // `nNameId`: the tool's fallback name.
  explicit CLabelTool(UINT nNameId);

  // The shape around a number whose text measures `extent`, centred on (x, y), in `cr`.
  virtual void DrawShape(HDC hdc, int x, int y, SIZE extent, COLORREF cr) = 0;

  // The number of the next mark: one above the largest of this shape in the result list, 0
  // when there is none.
  LONG NextNumber() const;

  BOOL m_bProcessed;

 private:
  UINT m_nNameId;
};
