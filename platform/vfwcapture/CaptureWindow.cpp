/*
 * Runs a capture window: messages sent to the window go to an object tied to it, which connects a
 * driver, previews its frames, saves one as a picture file and captures a sequence. Connecting
 * comes first, because ReadFormat then checks the driver's format and sizes two equal buffers from
 * it. GrabAndShow fills one buffer, lets the frame callback see it and swaps it with the one Paint
 * draws. A sequence capture works with the same driver under driverLock_, and its end comes back
 * as the kSequenceEnded message. Disconnecting ends the capture first, then closes the driver and
 * last frees its DLL.
 */
#include "platform/vfwcapture/CaptureWindow.h"

#include <cstring>
#include <cwchar>

#include "platform/vfwcapture/CaptureDriverLoader.h"
#include "platform/vfwcapture/DibFile.h"
#include "platform/vfwcapture/SequenceCapture.h"

namespace vfwcapture {
namespace {

constexpr UINT_PTR kPreviewTimer = 1;
// Milliseconds between preview ticks, not frames per second: the value goes to SetTimer as it is.
constexpr UINT kDefaultPreviewRate = 15;
// About 15 frames per second (1,000,000 / 66,667).
constexpr DWORD kDefaultMicroSecPerFrame = 66667;

CAPTUREPARMS DefaultParams() {
  CAPTUREPARMS p{};
  p.dwRequestMicroSecPerFrame = kDefaultMicroSecPerFrame;
  p.fMakeUserHitOKToCapture = FALSE;
  p.wPercentDropForError = 10;
  p.fYield = FALSE;
  p.dwIndexSize = 34952;
  p.wChunkGranularity = 0;
  p.wNumVideoRequested = 5;
  p.fCaptureAudio = FALSE;
  p.vKeyAbort = VK_ESCAPE;
  p.fAbortLeftMouse = TRUE;
  p.fAbortRightMouse = TRUE;
  p.fLimitEnabled = FALSE;
  p.wTimeLimit = 0;
  p.AVStreamMaster = AVSTREAMMASTER_AUDIO;
  return p;
}

// The size a message's structure must have: the caller says how many bytes it gave, and no
// other count is taken, so nothing is written past what the caller owns.
template <typename T>
T* Sized(WPARAM size, LPARAM pointer) {
  if (size != sizeof(T) || pointer == 0) return nullptr;
  return reinterpret_cast<T*>(pointer);
}

// A path given by a caller: present, not empty, shorter than MAX_PATH.
bool TakePath(LPARAM pointer, std::wstring& path) {
  if (pointer == 0) return false;
  const auto* text = reinterpret_cast<const wchar_t*>(pointer);
  // wcsnlen looks at no more than MAX_PATH (260) characters, so an overlong text gives 260 and is
  // refused; the longest path taken has 259.
  const std::size_t length = wcsnlen(text, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  path.assign(text, length);
  return true;
}

// Gives each capture its own number, which the end notice carries in lParam. A late notice from
// capture 1 therefore cannot end capture 2.
LPARAM g_nextSequenceId = 1;

}  // namespace

bool CaptureWindow::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // CS_GLOBALCLASS lets other modules of the process create windows of this class without naming
  // this instance.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &CaptureWindow::WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Windows expects a system colour as its index plus one here, so that index 0 differs from a
  // null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = kClassName;
  // A class that is already registered counts as success, so a second call does no harm.
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void CaptureWindow::UnregisterWindowClass(HINSTANCE instance) { UnregisterClassW(kClassName, instance); }

CaptureWindow::CaptureWindow(HWND hwnd) : hwnd_(hwnd), previewRate_(kDefaultPreviewRate), params_(DefaultParams()) {
  compressor_.cbSize = sizeof(compressor_);
}

// The capture goes first because it uses the driver and its lock. After an ordinary WM_DESTROY
// both are gone already and these calls find nothing to do.
CaptureWindow::~CaptureWindow() {
  sequence_.reset();
  Disconnect();
  ICCompressorFree(&compressor_);
}

LRESULT CALLBACK CaptureWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CaptureWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) {
    // Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY has cleared the pointer, have
    // no object and get the default handling.
    if (message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
    self = new CaptureWindow(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // A callback may destroy the window while one of its messages is handled; the object goes
  // when the outermost message is done.
  ++self->dispatchDepth_;
  const LRESULT result = self->OnMessage(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->destroyed_ = true;
  }
  // Example: a frame callback destroys the window during WM_TIMER. The timer message holds the
  // depth at 1, WM_NCDESTROY raises it to 2 and back to 1, so the object survives until the timer
  // message brings it to 0.
  if (--self->dispatchDepth_ == 0 && self->destroyed_) delete self;
  return result;
}

LRESULT CaptureWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CAP_SET_CALLBACK_ERRORW:
      onError_ = reinterpret_cast<CAPERRORCALLBACKW>(lParam);
      return TRUE;
    case WM_CAP_SET_CALLBACK_STATUSW:
      onStatus_ = reinterpret_cast<CAPSTATUSCALLBACKW>(lParam);
      return TRUE;
    case WM_CAP_SET_CALLBACK_FRAME:
      onFrame_ = reinterpret_cast<CAPVIDEOCALLBACK>(lParam);
      return TRUE;
    case WM_CAP_DRIVER_CONNECT:
      return Connect(wParam);
    case WM_CAP_DRIVER_DISCONNECT:
      if (!driver_) return FALSE;
      Disconnect();
      return TRUE;
    case WM_CAP_DRIVER_GET_CAPS:
      return GetCaps(wParam, lParam);
    case WM_CAP_GET_STATUS:
      return GetStatus(wParam, lParam);
    case WM_CAP_GET_SEQUENCE_SETUP:
      return GetSequenceSetup(wParam, lParam);
    case WM_CAP_SET_SEQUENCE_SETUP:
      return SetSequenceSetup(wParam, lParam);
    case WM_CAP_SET_PREVIEW:
      return SetPreview(wParam != FALSE);
    case WM_CAP_SET_PREVIEWRATE:
      return SetPreviewRate(static_cast<UINT>(wParam));
    case WM_CAP_DLG_VIDEOSOURCE:
      return ShowDriverDialog(DriverDialog::Source);
    case WM_CAP_DLG_VIDEOFORMAT:
      return ShowDriverDialog(DriverDialog::Format);
    case WM_CAP_DLG_VIDEODISPLAY:
      return ShowDriverDialog(DriverDialog::Display);
    case WM_CAP_DLG_VIDEOCOMPRESSION:
      return ChooseCompressor();
    case WM_CAP_FILE_SAVEDIBW:
      return SaveDib(lParam);
    case WM_CAP_FILE_SET_CAPTURE_FILEW:
      return SetCaptureFile(lParam);
    case WM_CAP_SEQUENCE:
      return StartSequence();
    case WM_CAP_STOP:
    case WM_CAP_ABORT:
      // A stop keeps what was captured, and so does an abort: the file is made whole either way.
      return EndSequence();
    case kSequenceEnded:
      // A capture that was stopped has been dealt with already; its notice comes late.
      if (sequence_ && sequence_->Id() == lParam) OnSequenceEnded();
      return 0;
    case WM_TIMER:
      // A timeout of 0 keeps the tick from waiting for a frame; when no new one is there, the old
      // picture stays.
      if (wParam == kPreviewTimer && preview_ && !destroyed_) GrabAndShow(0);
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd_, kPreviewTimer);
      preview_ = false;
      // The capture is ended before Disconnect takes the driver away. If a driver dialog is open,
      // Disconnect only notes the request and ShowDriverDialog finishes it.
      if (sequence_) sequence_->End();
      sequence_.reset();
      Disconnect();
      return 0;
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

// Replaces any driver already connected. It is refused during a capture or a driver dialog, as
// both are still using the present driver.
bool CaptureWindow::Connect(WPARAM index) {
  if (sequence_ || inDriverDialog_) return false;
  // Only driver 0 is installed: the Drivers32 value "msvideo".
  if (index != 0) {
    ReportError(IDS_CAP_DRIVER_ERROR, L"There is no capture driver with this index.");
    return false;
  }
  if (driver_) Disconnect();
  std::wstring problem;
  ICaptureDriver* driver = nullptr;
  HMODULE module = LoadCaptureDriver(driver, problem);
  if (!module) {
    ReportError(IDS_CAP_DRIVER_ERROR, problem.c_str());
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(driverLock_);
    driver_ = driver;
  }
  driverModule_ = module;
  driverFailed_ = false;
  // The starting point for the capture time given to the frame callback.
  connectedAt_ = GetTickCount();
  if (!ReadFormat()) {
    // The driver is dropped before the report, so an error callback that connects again does not
    // have its new driver taken away afterwards.
    Disconnect();
    ReportError(IDS_CAP_VIDEO_OPEN_ERROR, L"The capture driver gave no usable video format.");
    return false;
  }
  return true;
}

// Also works with no driver connected, so the destructor and WM_DESTROY can call it freely.
void CaptureWindow::Disconnect() {
  KillTimer(hwnd_, kPreviewTimer);
  preview_ = false;
  // The driver's own dialog code is still on the stack, so freeing its DLL now would leave nothing
  // to return to. Only the preview stops at once; the rest waits for ShowDriverDialog.
  if (inDriverDialog_) {
    disconnectAfterDialog_ = true;
    return;
  }
  if (sequence_) sequence_->End();
  sequence_.reset();
  ICaptureDriver* driver;
  {
    // The pointer is cleared under the lock but the driver is closed outside it, so the lock is
    // not held while the driver shuts down.
    std::lock_guard<std::mutex> lock(driverLock_);
    driver = driver_;
    driver_ = nullptr;
  }
  if (driver) {
    driver->Stop();
    driver->Release();
  }
  // Must follow Release, whose code is in this module.
  if (driverModule_) FreeLibrary(driverModule_);
  driverModule_ = nullptr;
  // An empty format makes the next ReadFormat see a change and size the buffers anew. Until then
  // the empty grabbed_ makes GrabAndShow and StartSequence refuse.
  format_ = {};
  hasShown_ = false;
  shown_.clear();
  grabbed_.clear();
}

bool CaptureWindow::ReadFormat() {
  BITMAPINFOHEADER format{};
  {
    std::lock_guard<std::mutex> lock(driverLock_);
    if (!driver_ || !driver_->GetFormat(format)) return false;
  }
  // Only uncompressed 24 or 32 bit frames are taken; a negative height means the top row comes
  // first. The limits also keep the size within a DWORD: 16384 x 4 x 16384 is 2^30 bytes.
  if (format.biSize != sizeof(BITMAPINFOHEADER) || format.biWidth <= 0 || format.biWidth > 16384 ||
      format.biHeight == 0 || format.biHeight > 16384 || format.biHeight < -16384 ||
      format.biCompression != BI_RGB || (format.biBitCount != 24 && format.biBitCount != 32))
    return false;
  // Rows are padded to a multiple of four bytes: 10 pixels of 24 bits are 30 bytes, and (240 + 31)
  // / 32 * 4 gives 32.
  const std::uint64_t stride = (std::uint64_t{static_cast<std::uint32_t>(format.biWidth)} *
                                    format.biBitCount + 31) / 32 * 4;
  const std::uint64_t rows = static_cast<std::uint64_t>(format.biHeight < 0 ? -format.biHeight
                                                                            : format.biHeight);
  // Replaces whatever size the driver gave, so the buffers follow from the dimensions alone.
  format.biSizeImage = static_cast<DWORD>(stride * rows);
  const bool changed = std::memcmp(&format, &format_, sizeof(format)) != 0;
  format_ = format;
  // The same format read again keeps the picture on show; a new one discards it, since Paint and
  // SaveDib read shown_ by format_.
  if (changed) {
    grabbed_.assign(format_.biSizeImage, 0);
    shown_.assign(format_.biSizeImage, 0);
    hasShown_ = false;
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  return true;
}

bool CaptureWindow::GetCaps(WPARAM size, LPARAM out) {
  auto* caps = Sized<CAPDRIVERCAPS>(size, out);
  if (!caps || !driver_) return false;
  CAPDRIVERCAPS c{};
  c.wDeviceIndex = 0;
  c.fHasOverlay = FALSE;
  {
    std::lock_guard<std::mutex> lock(driverLock_);
    c.fHasDlgVideoSource = driver_->HasDialog(DriverDialog::Source);
    c.fHasDlgVideoFormat = driver_->HasDialog(DriverDialog::Format);
    c.fHasDlgVideoDisplay = driver_->HasDialog(DriverDialog::Display);
  }
  c.fCaptureInitialized = TRUE;
  c.fDriverSuppliesPalettes = FALSE;
  *caps = c;
  return true;
}

// Answers without a driver too, with an image size of 0 by 0, because Disconnect clears the
// format.
bool CaptureWindow::GetStatus(WPARAM size, LPARAM out) {
  auto* status = Sized<CAPSTATUS>(size, out);
  if (!status) return false;
  CAPSTATUS s{};
  RECT client{};
  GetClientRect(hwnd_, &client);
  s.uiImageWidth = static_cast<UINT>(format_.biWidth);
  s.uiImageHeight = static_cast<UINT>(format_.biHeight < 0 ? -format_.biHeight : format_.biHeight);
  s.fLiveWindow = preview_;
  s.fOverlayWindow = FALSE;
  s.fScale = FALSE;
  s.fUsingDefaultPalette = FALSE;
  s.fAudioHardware = FALSE;
  s.fCapFileExists = GetFileAttributesW(captureFile_.c_str()) != INVALID_FILE_ATTRIBUTES;
  const bool capturing = sequence_ && sequence_->Running();
  // These counts exist only while sequence_ does; once the capture has been taken down they read
  // 0.
  if (sequence_) {
    s.dwCurrentVideoFrame = sequence_->Frames();
    s.dwCurrentVideoFramesDropped = sequence_->Dropped();
    s.dwCurrentTimeElapsedMS = sequence_->ElapsedMs();
  }
  s.fCapturingNow = capturing;
  s.dwReturn = 0;
  s.wNumVideoAllocated = driver_ ? 1 : 0;
  *status = s;
  return true;
}

bool CaptureWindow::GetSequenceSetup(WPARAM size, LPARAM out) {
  auto* params = Sized<CAPTUREPARMS>(size, out);
  if (!params) return false;
  *params = params_;
  return true;
}

bool CaptureWindow::SetSequenceSetup(WPARAM size, LPARAM in) {
  const auto* params = Sized<CAPTUREPARMS>(size, in);
  // A running capture keeps the settings it began with; changes are refused until it has ended.
  if (!params || sequence_) return false;
  // Frames come from 1 per minute to 1000 per second.
  if (params->dwRequestMicroSecPerFrame < 1000 || params->dwRequestMicroSecPerFrame > 60000000)
    return false;
  params_ = *params;
  return true;
}

bool CaptureWindow::SetPreview(bool on) {
  // Only the timer stops here; the driver's stream runs on until Disconnect stops it.
  if (!on) {
    KillTimer(hwnd_, kPreviewTimer);
    preview_ = false;
    return true;
  }
  if (!driver_) return false;
  if (!preview_) {
    std::lock_guard<std::mutex> lock(driverLock_);
    if (!driver_->Start()) return false;
  }
  preview_ = SetTimer(hwnd_, kPreviewTimer, previewRate_, nullptr) != 0;
  return preview_;
}

bool CaptureWindow::SetPreviewRate(UINT ms) {
  if (ms == 0) return false;
  previewRate_ = ms;
  // SetTimer with the same id replaces the running timer, so the new interval holds at once.
  if (preview_) SetTimer(hwnd_, kPreviewTimer, previewRate_, nullptr);
  return true;
}

bool CaptureWindow::ShowDriverDialog(DriverDialog dialog) {
  // The dialog may change the format under a running capture: not while one runs.
  if (!driver_ || sequence_ || inDriverDialog_) return false;
  {
    std::lock_guard<std::mutex> lock(driverLock_);
    if (!driver_->HasDialog(dialog)) return false;
  }
  // A modal dialog runs this thread's messages, the preview's among them, which take the
  // driver's lock: it is not held meanwhile. No sequence capture can start while the dialog is
  // up, so no other thread calls the driver, and the driver stays connected until it is closed.
  inDriverDialog_ = true;
  const bool confirmed = driver_->ShowDialog(dialog, hwnd_);
  inDriverDialog_ = false;
  // A disconnect or the window's destruction during the dialog was only noted, and is carried out
  // now that the driver's code has returned. The object still exists because dispatchDepth_ counts
  // the message that opened the dialog.
  if (disconnectAfterDialog_) {
    disconnectAfterDialog_ = false;
    Disconnect();
    return false;
  }
  if (confirmed && !ReadFormat()) {
    ReportError(IDS_CAP_VIDEO_SIZE_ERROR, L"The capture driver gave no usable video format.");
    return false;
  }
  return confirmed;
}

bool CaptureWindow::ChooseCompressor() {
  if (!driver_ || sequence_) return false;
  // The frame format narrows the choice to compressors that accept it. The choice stays in
  // compressor_ for StartSequence to pass on.
  BITMAPINFO in{};
  in.bmiHeader = format_;
  return ICCompressorChoose(hwnd_, ICMF_CHOOSE_DATARATE | ICMF_CHOOSE_KEYFRAME, &in, nullptr,
                            &compressor_, nullptr) != FALSE;
}

bool CaptureWindow::GrabAndShow(DWORD timeoutMs) {
  if (!driver_ || driverFailed_ || grabbed_.empty()) return false;
  std::uint32_t used = 0;
  GrabResult result;
  {
    std::lock_guard<std::mutex> lock(driverLock_);
    // With the preview on, SetPreview has started the stream already; a single grab has to start
    // it itself.
    if (!preview_) driver_->Start();
    result = driver_->Grab(grabbed_.data(), static_cast<std::uint32_t>(grabbed_.size()), used,
                           timeoutMs);
  }
  if (result == GrabResult::NoFrame) return false;
  if (result == GrabResult::Failed) {
    // Stays set until the next successful load in Connect; until then grabbing, saving and
    // capturing are refused.
    driverFailed_ = true;
    KillTimer(hwnd_, kPreviewTimer);
    preview_ = false;
    ReportError(IDS_CAP_DRIVER_ERROR, L"The capture driver stopped delivering frames.");
    return false;
  }
  VIDEOHDR header{};
  header.lpData = grabbed_.data();
  header.dwBufferLength = static_cast<DWORD>(grabbed_.size());
  header.dwBytesUsed = used;
  // Unsigned subtraction keeps the difference right when the tick count wraps to 0, after about
  // 49.7 days.
  header.dwTimeCaptured = GetTickCount() - connectedAt_;
  header.dwFlags = VHDR_DONE | VHDR_KEYFRAME;
  // The callback sees (and may change) the frame before it is drawn.
  if (onFrame_) onFrame_(hwnd_, &header);
  if (destroyed_ || grabbed_.size() != shown_.size()) return false;
  // The swap hands the frame to Paint without a copy, and the old picture's buffer takes the next
  // grab.
  shown_.swap(grabbed_);
  hasShown_ = true;
  ++framesShown_;
  // The background is not erased, as the frame covers it, and UpdateWindow paints now instead of
  // waiting for the message queue to run empty.
  InvalidateRect(hwnd_, nullptr, FALSE);
  UpdateWindow(hwnd_);
  return true;
}

void CaptureWindow::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  int width = 0, height = 0;
  if (hasShown_) {
    BITMAPINFO info{};
    info.bmiHeader = format_;
    width = format_.biWidth;
    height = format_.biHeight < 0 ? -format_.biHeight : format_.biHeight;
    // Draws pixel for pixel without scaling, which is why GetStatus reports fScale as FALSE.
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), shown_.data(), &info, DIB_RGB_COLORS);
  }
  // The background only beside the frame, so a preview does not flicker.
  HBRUSH brush = GetSysColorBrush(COLOR_APPWORKSPACE);
  // For a 640 x 480 frame in an 800 x 600 window, the right strip spans x 640 to 800 at full
  // height and the lower one x 0 to 640, y 480 to 600. With no frame both sizes are 0 and the
  // right strip covers the whole window.
  RECT right{width, 0, client.right, client.bottom};
  RECT below{0, height, width, client.bottom};
  if (right.left < right.right) FillRect(dc, &right, brush);
  if (below.top < below.bottom) FillRect(dc, &below, brush);
  EndPaint(hwnd_, &ps);
}

bool CaptureWindow::SaveDib(LPARAM pathArgument) {
  std::wstring path;
  // The frame still shown once the driver stopped delivering (its camera gone) is no picture
  // of the camera now.
  if (!TakePath(pathArgument, path) || !driver_ || driverFailed_) return false;
  // With nothing shown yet the window takes a frame first, as a preview would.
  if (!hasShown_ && !GrabAndShow(1000)) return false;
  // Saves the frame as last shown, including what the frame callback changed in it.
  if (!WriteDibFile(path, format_, shown_)) {
    ReportError(IDS_CAP_ERRORDIBSAVE, (L"Cannot save the frame to " + path + L".").c_str());
    return false;
  }
  return true;
}

bool CaptureWindow::SetCaptureFile(LPARAM pathArgument) {
  std::wstring path;
  if (!TakePath(pathArgument, path) || sequence_) return false;
  // Only remembered here; StartSequence hands it to the capture.
  captureFile_ = path;
  return true;
}

bool CaptureWindow::StartSequence() {
  if (!driver_ || sequence_ || driverFailed_ || grabbed_.empty() || inDriverDialog_) return false;
  {
    std::lock_guard<std::mutex> lock(driverLock_);
    if (!driver_->Start()) {
      ReportError(IDS_CAP_VIDEO_OPEN_ERROR, L"The capture driver cannot start.");
      return false;
    }
  }
  auto sequence = std::make_unique<SequenceCapture>(hwnd_, kSequenceEnded, g_nextSequenceId++,
                                                    driverLock_, driver_);
  int errorId = 0;
  // The capture becomes sequence_ only once it has begun. After a failure the window has none, and
  // the local object lives just long enough to give its error text.
  if (!sequence->Begin(captureFile_, params_, format_, &compressor_, errorId)) {
    ReportError(errorId, sequence->ErrorText().c_str());
    return false;
  }
  sequence_ = std::move(sequence);
  ReportStatus(IDS_CAP_BEGIN, L"Capture start");
  if (params_.fYield) return true;
  // Without yielding, the message returns when the capture has ended; the window's messages
  // keep flowing meanwhile so that a stop can arrive.
  const LPARAM id = sequence_->Id();
  // The loop ends when a message handled inside it takes this capture away, be it a stop, the
  // capture's own end or the window's destruction. The id is compared because a handler may have
  // started another capture by then.
  while (sequence_ && sequence_->Id() == id && !destroyed_) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Sleeps until a message arrives, but at most 50 ms before the conditions are tested again.
    if (sequence_ && sequence_->Id() == id) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return true;
}

bool CaptureWindow::EndSequence() {
  if (!sequence_) return false;
  // Takes the same path as a capture that ends by itself; a notice still to come then finds no
  // capture with its id.
  OnSequenceEnded();
  return true;
}

void CaptureWindow::OnSequenceEnded() {
  if (!sequence_) return;
  sequence_->End();
  // sequence_ is emptied before the callbacks run, so they meet a window with no capture and may
  // start a new one. The local owner keeps the error text alive until they return.
  std::unique_ptr<SequenceCapture> ended = std::move(sequence_);
  if (ended->ErrorId() != 0) ReportError(ended->ErrorId(), ended->ErrorText().c_str());
  ReportStatus(IDS_CAP_END, L"Capture end");
}

// The callback is optional; without one the caller learns of a failure only from the message's
// result.
void CaptureWindow::ReportError(int id, const wchar_t* text) {
  if (onError_) onError_(hwnd_, id, text);
}

void CaptureWindow::ReportStatus(int id, const wchar_t* text) {
  if (onStatus_) onStatus_(hwnd_, id, text);
}

}  // namespace vfwcapture
