// CAdminDShow: device names, the chosen device, the controller's builds and the compressors.
#include "video/dshow/AdminDShow.h"

#include <uuids.h>
#include <wrl/client.h>

#include "video/dshow/CaptureController.h"
#include "video/dshow/DeviceChooser.h"
#include "video/dshow/PreviewController.h"
#include "video/dshow/VideoDevices.h"

using Microsoft::WRL::ComPtr;

namespace {

// BuildController's format question.
constexpr int kAskFormat = 0;
// Passed when a graph is built again for the device already chosen; ChooseDevice is the one that
// asks.
constexpr int kKeepFormat = 1;

}  // namespace

CAdminDShow::CAdminDShow() {
  Link(&m_liveCapture, this);
  Link(GetDeviceList(), this);
}

// The controller holds pointers to this object and to m_liveCapture, so it has to go before the
// members are destroyed.
CAdminDShow::~CAdminDShow() { DeleteController(); }

// A device change refreshes the name lists only. The controller is left as it is; a lost camera is
// noticed through DeviceLost when the graph is next used.
BOOL CAdminDShow::ReceiveMessage(UINT nMessage, void* pParam, CMsgStation* pSender) {
  if (nMessage == DEVICE_ARRIVED || nMessage == DEVICE_REMOVED) {
    RefreshDeviceNames();
    return TRUE;
  }
  return CMsgReceiver::ReceiveMessage(nMessage, pParam, pSender);
}

BOOL CAdminDShow::OnNotify(UINT nCode, CMsgStation* pSender, DWORD dwValue1, DWORD dwValue2) {
  if (nCode == NOTIFY_DEVICE_CHANGED) return TRUE;
  return CMsgReceiver::OnNotify(nCode, pSender, dwValue1, dwValue2);
}

// Both arrays are filled in step, so one index means the same device in each; ChooseDevice relies
// on that. The result is FALSE when there is no device.
BOOL CAdminDShow::RefreshDeviceNames() {
  m_deviceNames.RemoveAll();
  m_deviceDisplayNames.RemoveAll();
  const CList<CDSDevice>& devices = GetDeviceList()->GetDevices();
  for (POSITION pos = devices.GetHeadPosition(); pos != nullptr;) {
    const CDSDevice& device = devices.GetNext(pos);
    m_deviceNames.Add(device.m_strFriendlyName);
    m_deviceDisplayNames.Add(device.m_strDisplayName);
  }
  return !m_deviceNames.IsEmpty();
}

BOOL CAdminDShow::ChooseDevice(BOOL bReuse) {
  if (!bReuse) {
    const int nChosen = RunDeviceChooser(m_deviceNames);
    // A negative answer leaves the stored position alone, so an earlier choice, if there is one,
    // is built again.
    if (nChosen >= 0) SetChooserPosition(nChosen);
  }
  int nPosition = GetChooserPosition();
  if (nPosition == -1) return FALSE;
  // The list may have shrunk since the position was stored: position 2 with one device left falls
  // back to 0.
  if (nPosition < 0 || nPosition >= m_deviceNames.GetSize()) {
    nPosition = 0;
    SetChooserPosition(nPosition);
  }
  CArray<int> order;
  GetChooserOrder(m_deviceNames, order);
  // With no devices the position above has become 0, so this check keeps order[0] from being read.
  if (order.IsEmpty()) return FALSE;
  // The position counts in the chooser's order, not in m_deviceNames: if the order is 2, 0, 1,
  // position 0 means device 2.
  const int nDevice = order[nPosition];
  m_strCurrentDeviceName = m_deviceNames[nDevice];
  // Cameras of one family share their friendly name: the display name tells which one.
  m_liveCapture.SetDeviceName(m_deviceNames[nDevice], m_deviceDisplayNames[nDevice]);
  return BuildController(kAskFormat);
}

// Replaces the controller with one chosen by m_bRecording, so callers set that flag first. The old
// one is torn down beforehand because both kinds work on the same m_liveCapture. After a failed
// build the new controller stays in m_pController, and RunGraph can try again from there.
BOOL CAdminDShow::BuildController(int nAskFormat) {
  DeleteController();
  if (m_bRecording) {
    m_pController = new CCaptureController(this, &m_liveCapture);
  } else {
    m_pController = new CPreviewController(this, &m_liveCapture);
  }
  if (!m_pController->BuildGraph(nAskFormat)) return FALSE;
  // Read only after BuildGraph has succeeded, so a failed build leaves the previous picture size
  // in place.
  m_nPictureWidth = m_liveCapture.m_nWidth;
  m_nPictureHeight = m_liveCapture.m_nHeight;
  if (m_pCurrentGraph != nullptr && m_pCurrentGraph->HasVideoWindow()) {
    m_pCurrentGraph->PlaceVideoWindow(0, 0, m_nPictureWidth, m_nPictureHeight);
  }
  return TRUE;
}

// The pointer stays set while TearDown runs and is cleared after the delete, which makes a second
// call do nothing.
void CAdminDShow::DeleteController() {
  if (m_pController == nullptr) return;
  m_pController->TearDown();
  delete m_pController;
  m_pController = nullptr;
}

BOOL CAdminDShow::DeviceLost() const {
  CDXGraph* pGraph = m_pController != nullptr ? m_pController->GetGraph() : nullptr;
  return pGraph != nullptr && pGraph->DeviceLost();
}

BOOL CAdminDShow::Snapshot(LPCWSTR pszPath) {
  // The renderer still holds the last frame of a camera that is gone: it is no live picture.
  return m_pController != nullptr && !DeviceLost() && m_pController->Snapshot(pszPath);
}

BOOL CAdminDShow::RunGraph() {
  if (m_pController == nullptr) return FALSE;
  // A graph whose camera went, or that could not be built on it, runs nothing: it is built
  // again on the chosen device, which a camera plugged in again is once more.
  if (!m_pController->IsRunning() || DeviceLost()) {
    // A recording cut by the camera's loss has ended: its file is not made again.
    m_bRecording = FALSE;
    // With the flag cleared, this builds a preview controller even where a recording was under
    // way.
    return BuildController(kKeepFormat);
  }
  CDXGraph* pGraph = m_pController->GetGraph();
  if (pGraph == nullptr) return FALSE;
  pGraph->Run();
  return TRUE;
}

BOOL CAdminDShow::StopGraph() {
  CDXGraph* pGraph = m_pController != nullptr ? m_pController->GetGraph() : nullptr;
  if (pGraph == nullptr) return FALSE;
  pGraph->Stop();
  return TRUE;
}

BOOL CAdminDShow::PauseGraph() {
  CDXGraph* pGraph = m_pController != nullptr ? m_pController->GetGraph() : nullptr;
  if (pGraph == nullptr) return FALSE;
  pGraph->Pause();
  return TRUE;
}

void CAdminDShow::SetRecordPath(LPCWSTR pszPath) { m_liveCapture.m_strRecordPath = pszPath; }

void CAdminDShow::SetCompressor(LPCWSTR pszName) { m_liveCapture.m_strCompressor = pszName; }

void CAdminDShow::RefreshCompressors() {
  // Emptied first, so any early return below leaves an empty list rather than an old one.
  m_compressorNames.RemoveAll();
  ComPtr<ICreateDevEnum> deviceEnum;
  if (FAILED(::CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&deviceEnum))) ||
      !deviceEnum) {
    AfxMessageBox(L"Failed to create system enumerator");
    return;
  }
  ComPtr<IEnumMoniker> monikers;
  const HRESULT hr = deviceEnum->CreateClassEnumerator(CLSID_VideoCompressorCategory, &monikers, 0);
  if (FAILED(hr)) {
    AfxMessageBox(L"Failed to create class enumerator");
    return;
  }
  if (!monikers) return;  // S_FALSE: no compressor installed
  ComPtr<IMoniker> moniker;
  // ReleaseAndGetAddressOf lets go of the previous moniker before Next stores another; without it
  // each pass would leak one.
  while (monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) continue;
    VARIANT name;
    ::VariantInit(&name);
    if (SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR && name.bstrVal != nullptr) {
      // CString copies the text, which VariantClear then frees together with the variant.
      m_compressorNames.Add(CString(name.bstrVal));
    }
    ::VariantClear(&name);
  }
}

// The old controller goes before the path and the flag change, since the path lives in the shared
// m_liveCapture and BuildController reads the flag to pick the capture controller. A call during a
// recording returns FALSE and leaves that recording alone.
BOOL CAdminDShow::StartRecording(LPCWSTR pszPath) {
  if (m_bRecording) return FALSE;
  DeleteController();
  SetRecordPath(pszPath);
  m_bRecording = TRUE;
  return BuildController(kKeepFormat);
}

BOOL CAdminDShow::StopRecording() {
  if (!m_bRecording) return FALSE;
  // The capture controller is torn down while the flag is still set; clearing it afterwards makes
  // the next build a preview.
  DeleteController();
  m_bRecording = FALSE;
  return BuildController(kKeepFormat);
}

IVideoWindow* CAdminDShow::GetVideoWindow() const {
  return m_pCurrentGraph != nullptr && m_pCurrentGraph->HasVideoWindow() ? m_pCurrentGraph->GetVideoWindow() : nullptr;
}

void CAdminDShow::ShowDevicePropertyPages() {
  CLiveInputFilters* pInput = m_pController != nullptr ? m_pController->GetInputFilters() : nullptr;
  if (pInput != nullptr) pInput->ShowDevicePropertyPages();
}

// The previous graph leaves the view before the new one is attached. Passing the current graph
// again skips the detaching and attaches it once more, and with no view the graph is only
// remembered.
void CAdminDShow::MakeCurrentGraph(CDXGraph* pGraph) {
  if (m_pCurrentGraph != nullptr && m_pCurrentGraph != pGraph) m_pCurrentGraph->DetachFromView();
  m_pCurrentGraph = pGraph;
  if (pGraph != nullptr && m_pView != nullptr) pGraph->AttachToView(m_pView->GetSafeHwnd());
}

// The graph is not deleted here. One about to be destroyed must be cleared first, since other
// methods call through the stored pointer.
void CAdminDShow::ClearCurrentGraph() {
  if (m_pCurrentGraph != nullptr) m_pCurrentGraph->DetachFromView();
  m_pCurrentGraph = nullptr;
}
