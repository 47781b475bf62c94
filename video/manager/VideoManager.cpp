// The video manager: back ends by the enabled names, the selection of a source, the enabling
// of back ends.
#include "video/manager/VideoManager.h"

#include "video/manager/DLGManager.h"
#include "video/manager/DlgVideoSelect.h"
#include "video/manager/ManagerConfig.h"

CVideoManager::CVideoManager(const CString& strOwnModuleName, const CVideoBackEnd& dshow, const CVideoBackEnd& vfw)
    : m_pVFWManager(nullptr), m_pDShowManager(nullptr), m_dshow(dshow), m_vfw(vfw) {
  m_strModuleNames.Add(strOwnModuleName);
}

CVideoManager::~CVideoManager() { ReleaseBackEnds(); }

void CVideoManager::Initialize() {
  const CString strOwnName = m_strModuleNames.GetSize() > 0 ? m_strModuleNames[0] : CString();
  m_strModuleNames.RemoveAll();
  m_strModuleNames.Add(strOwnName);
  AppendModuleNames(m_vfw, m_strModuleNames);
  AppendModuleNames(m_dshow, m_strModuleNames);
  ReadEnabledNames();
  m_pVFWManager = nullptr;
  m_pDShowManager = nullptr;
  CreateBackEnds();
}

void CVideoManager::ReadEnabledNames() {
  try {
    ::ReadEnabledNames(m_strEnabledNames);
  } catch (CDBException& e) {
    // Without the table no back end is enabled; the user learns why from the driver's message.
    m_strEnabledNames.RemoveAll();
    e.ReportError();
  }
}

CString CVideoManager::FirstModuleName(const CVideoBackEnd& backEnd) {
  const CStringArray* pNames = backEnd.pfnGetModuleNames();
  if (pNames == nullptr || pNames->GetSize() == 0) return CString();
  return pNames->GetAt(0);
}

void CVideoManager::AppendModuleNames(const CVideoBackEnd& backEnd, CStringArray& names) {
  const CStringArray* pNames = backEnd.pfnGetModuleNames();
  if (pNames == nullptr) return;
  for (INT_PTR i = 0; i < pNames->GetSize(); ++i) names.Add(pNames->GetAt(i));
}

BOOL CVideoManager::IsEnabled(const CString& strModuleName) const {
  if (strModuleName.IsEmpty()) return FALSE;
  for (INT_PTR i = 0; i < m_strEnabledNames.GetSize(); ++i) {
    if (m_strEnabledNames[i] == strModuleName) return TRUE;
  }
  return FALSE;
}

void CVideoManager::CreateBackEnds() {
  if (IsEnabled(FirstModuleName(m_dshow))) m_pDShowManager = m_dshow.pfnCreateManager();
  if (IsEnabled(FirstModuleName(m_vfw))) m_pVFWManager = m_vfw.pfnCreateManager();
}

void CVideoManager::ReleaseBackEnds() {
  for (INT_PTR i = 0; i < GetSize(); ++i) GetAt(i)->Release();
  m_dshow.pfnDelete(m_pDShowManager);
  m_pDShowManager = nullptr;
  m_vfw.pfnDelete(m_pVFWManager);
  m_pVFWManager = nullptr;
  RemoveAll();
}

int CVideoManager::GetUsableVideoNum() {
  int nUsable = 0;
  if (m_pDShowManager != nullptr) ++nUsable;
  if (m_pVFWManager != nullptr) ++nUsable;
  return nUsable;
}

void CVideoManager::ReleaseLetGoVideos() {
  for (INT_PTR i = GetSize() - 1; i >= 0; --i) {
    if (GetAt(i)->IsCapture()) continue;
    GetAt(i)->Release();
    RemoveAt(i);
  }
}

CVideoInterface* CVideoManager::GetVideo() {
  // A video let go by its window still names the camera it was built on, but its picture window
  // went with that window, and its source is offered again by its back end: it is released, so
  // that the camera is offered once and a new video takes the device afresh.
  ReleaseLetGoVideos();
  if (GetUsableVideoNum() == 0) return nullptr;
  CDlgVideoSelect dlg;
  if (m_pDShowManager != nullptr) dlg.m_strNames.Add(m_dshow.pfnGetManagerName(m_pDShowManager));
  if (m_pVFWManager != nullptr) dlg.m_strNames.Add(m_vfw.pfnGetManagerName(m_pVFWManager));
  if (dlg.DoModal() != IDOK) return nullptr;

  CVideoInterface* pVideo = nullptr;
  if (m_pDShowManager != nullptr && dlg.m_strSelected == m_dshow.pfnGetManagerName(m_pDShowManager)) {
    pVideo = m_dshow.pfnGetVideo(m_pDShowManager);
  } else if (m_pVFWManager != nullptr && dlg.m_strSelected == m_vfw.pfnGetManagerName(m_pVFWManager)) {
    pVideo = m_vfw.pfnGetVideo(m_pVFWManager);
  }
  if (pVideo != nullptr) Add(pVideo);
  return pVideo;
}

void CVideoManager::VideoManagerConfig() {
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    if (GetAt(i)->IsStart() || GetAt(i)->IsCapture()) return;
  }
  CDLGManager dlg(this);
  if (dlg.DoModal() != IDOK) return;
  ReadEnabledNames();
  ReleaseBackEnds();
  CreateBackEnds();
}

BOOL CVideoManager::IsHandedOut(const CVideoInterface* pVideo) const {
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    if (GetAt(i) == pVideo) return TRUE;
  }
  return FALSE;
}
