/*
 * Answers the accessor slots straight from the shared members without asking a source, so each
 * answer is as current as the derived class's last write to the member.
 */
#include "video/interface/VideoBase.h"

CString CVideoBase::GetDeviceName() { return m_strDeviceName; }
int CVideoBase::GetWidth() { return m_nWidth; }
int CVideoBase::GetHeight() { return m_nHeight; }
BOOL CVideoBase::IsInit() { return m_bInit; }
BOOL CVideoBase::IsStart() { return m_bStart; }
BOOL CVideoBase::IsPause() { return m_bPause; }
BOOL CVideoBase::IsFullScreen() { return m_bFullScreen; }
BOOL CVideoBase::IsSaving() { return m_bSaving; }
double CVideoBase::GetTimes() { return m_dTimes; }
void CVideoBase::SetCapture(BOOL bInUse) { m_bCapture = bInUse; }
BOOL CVideoBase::IsCapture() { return m_bCapture; }

// The function and its context are replaced as a pair; the last registration wins.
void CVideoBase::SetPaintCallback(VideoPaintCallback pfn, void* pContext) {
  m_pfnPaint = pfn;
  m_pPaintContext = pContext;
}
