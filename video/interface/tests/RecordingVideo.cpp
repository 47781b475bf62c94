/*
 * Stands in for a back end: each slot first calls Note and then changes or reads the base's
 * members, without touching a device, file or window. Note appends to both lists, so the entries
 * at one index describe the same call. The accessors are noted as well, so a test that wants to
 * look at the state without adding an entry reads the members opened in the header.
 */
#include "video/interface/tests/RecordingVideo.h"

namespace {
// The case table's HexOf builds its expected text with the same format, so the two must change
// together.
std::wstring Hex(const void* p) {
  wchar_t text[32];
  swprintf(text, 32, L"%p", p);
  return text;
}
// %g drops trailing zeros: 2.5 is noted as 2.5, where std::to_wstring would give 2.500000.
std::wstring Number(double value) {
  wchar_t text[32];
  swprintf(text, 32, L"%g", value);
  return text;
}
}  // namespace

CRecordingVideo::CRecordingVideo(const CString& strDeviceName, int nWidth, int nHeight) {
  m_strDeviceName = strDeviceName;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  // Counts as probed from the start, so a test need not call Init first.
  m_bInit = TRUE;
}

CRecordingVideo::~CRecordingVideo() {
  // The counter belongs to the test and must outlive the video, as it is written during
  // destruction.
  if (m_pDestroyed != nullptr) ++*m_pDestroyed;
}

void CRecordingVideo::Note(const std::wstring& call) {
  m_calls.push_back(call);
  m_statesInCalls.push_back(AfxGetModuleState());
}

BOOL CRecordingVideo::Init() {
  Note(L"Init");
  m_bInit = TRUE;
  return TRUE;
}
BOOL CRecordingVideo::Start(CWnd* pView, int nMode) {
  Note(L"Start " + Hex(pView) + L" " + std::to_wstring(nMode));
  m_pView = pView;
  m_nMode = nMode;
  m_bStart = TRUE;
  m_bPause = FALSE;
  return TRUE;
}
BOOL CRecordingVideo::Stop() {
  Note(L"Stop");
  m_bStart = m_bPause = FALSE;
  return TRUE;
}
BOOL CRecordingVideo::GetImage(BYTE* pBuffer) {
  Note(L"GetImage " + Hex(pBuffer));
  // The buffer's address is noted but nothing is written to it, so a small buffer will do.
  return TRUE;
}
void CRecordingVideo::Release() {
  Note(L"Release");
  // The object is not deleted here, so its notes can still be read afterwards.
  m_bInit = FALSE;
}
BOOL CRecordingVideo::SaveBMPFile(CString strPath) {
  Note(L"SaveBMPFile " + std::wstring(strPath.GetString()));
  return TRUE;
}
BOOL CRecordingVideo::SaveJPGFile(CString strPath) {
  Note(L"SaveJPGFile " + std::wstring(strPath.GetString()));
  return TRUE;
}
BOOL CRecordingVideo::Pause(BOOL bPause) {
  Note(L"Pause " + std::to_wstring(bPause));
  m_bPause = bPause;
  // Returns the new state, not success: Pause(FALSE) answers FALSE although it was carried out.
  return m_bPause;
}
// Leaves m_bFullScreen alone; a test that needs it TRUE sets the member itself.
void CRecordingVideo::FullScreen(BOOL bOn) { Note(L"FullScreen " + std::to_wstring(bOn)); }
void CRecordingVideo::VideoSetting() { Note(L"VideoSetting"); }
int CRecordingVideo::GetPanintMode() {
  Note(L"GetPanintMode");
  return VIDEO_PAINT_CALLBACK;
}
void CRecordingVideo::VedeoScroll(double x, double y) {
  Note(L"VedeoScroll " + Number(x) + L" " + Number(y));
}
COLORREF CRecordingVideo::GetColorKey() {
  Note(L"GetColorKey");
  return 0x00100010;
}
void CRecordingVideo::SaveVideo(CString strPath) {
  Note(L"SaveVideo " + std::wstring(strPath.GetString()));
  m_bSaving = TRUE;
}
void CRecordingVideo::StopSave() {
  Note(L"StopSave");
  m_bSaving = FALSE;
}
CString CRecordingVideo::GetDeviceName() {
  Note(L"GetDeviceName");
  // The qualified name bypasses virtual dispatch; without it this override would call itself
  // without end. The same holds for the accessors below.
  return CVideoBase::GetDeviceName();
}
int CRecordingVideo::GetWidth() {
  Note(L"GetWidth");
  return CVideoBase::GetWidth();
}
int CRecordingVideo::GetHeight() {
  Note(L"GetHeight");
  return CVideoBase::GetHeight();
}
BOOL CRecordingVideo::IsInit() {
  Note(L"IsInit");
  return CVideoBase::IsInit();
}
BOOL CRecordingVideo::IsStart() {
  Note(L"IsStart");
  return CVideoBase::IsStart();
}
BOOL CRecordingVideo::IsPause() {
  Note(L"IsPause");
  return CVideoBase::IsPause();
}
BOOL CRecordingVideo::IsFullScreen() {
  Note(L"IsFullScreen");
  return CVideoBase::IsFullScreen();
}
BOOL CRecordingVideo::IsSaving() {
  Note(L"IsSaving");
  return CVideoBase::IsSaving();
}
double CRecordingVideo::GetTimes() {
  Note(L"GetTimes");
  return CVideoBase::GetTimes();
}
void CRecordingVideo::SetCapture(BOOL bInUse) {
  Note(L"SetCapture " + std::to_wstring(bInUse));
  CVideoBase::SetCapture(bInUse);
}
BOOL CRecordingVideo::IsCapture() {
  Note(L"IsCapture");
  return CVideoBase::IsCapture();
}
void CRecordingVideo::SetPaintCallback(VideoPaintCallback pfn, void* pContext) {
  Note(L"SetPaintCallback " + Hex(reinterpret_cast<void*>(pfn)) + L" " + Hex(pContext));
  CVideoBase::SetPaintCallback(pfn, pContext);
}
