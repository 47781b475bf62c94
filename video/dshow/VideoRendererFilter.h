#pragma once
// CVideoRendererFilter: the graph's video renderer ("Video Renderer"). Asked for the mixing
// renderer it falls back to the default renderer and then to the classic one; the class id
// afterwards is the renderer that was made.

#include "video/dshow/DXFilter.h"

class CVideoRendererFilter : public CDXFilter {
public:
  CVideoRendererFilter(IGraphBuilder* pGraph, BOOL bUseMixingRenderer);

  BOOL Add() override;

  BOOL UsesMixingRenderer() const { return m_bUseMixingRenderer; }

private:
  BOOL AddClass(REFCLSID clsid);

  BOOL m_bUseMixingRenderer;
};
