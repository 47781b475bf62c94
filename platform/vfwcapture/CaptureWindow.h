#pragma once
// The capture window: one per capCreateCaptureWindowW, answering the WM_CAP_* messages over
// capture driver 0 (preview, callbacks, DIB saving, dialogs, sequence capture to AVI).
#include <windows.h>
#include <vfw.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vfwcapture/CaptureDriver.h"

namespace vfwcapture {

class SequenceCapture;

class CaptureWindow {
 public:
  static constexpr wchar_t kClassName[] = L"VfwCaptureWindow";
  static bool RegisterWindowClass(HINSTANCE instance);
  static void UnregisterWindowClass(HINSTANCE instance);

  // The sequence capture's thread posts this when it has ended (lParam: the capture's id).
  static constexpr UINT kSequenceEnded = WM_APP + 0x3A0;

 private:
  explicit CaptureWindow(HWND hwnd);
  ~CaptureWindow();
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  bool Connect(WPARAM index);
  void Disconnect();
  bool ReadFormat();
  bool GetCaps(WPARAM size, LPARAM out);
  bool GetStatus(WPARAM size, LPARAM out);
  bool GetSequenceSetup(WPARAM size, LPARAM out);
  bool SetSequenceSetup(WPARAM size, LPARAM in);
  bool SetPreview(bool on);
  bool SetPreviewRate(UINT ms);
  bool ShowDriverDialog(DriverDialog dialog);
  bool ChooseCompressor();
  bool SaveDib(LPARAM path);
  bool SetCaptureFile(LPARAM path);
  bool StartSequence();
  bool EndSequence();
  // Joins the ended capture and reports how it ended.
  void OnSequenceEnded();
  // Grabs a frame (waiting at most `timeoutMs`), passes it to the frame callback, then shows it.
  bool GrabAndShow(DWORD timeoutMs);
  void Paint();
  void ReportError(int id, const wchar_t* text);
  void ReportStatus(int id, const wchar_t* text);

  HWND hwnd_;
  int dispatchDepth_ = 0;  // messages being handled; the object outlives them all
  bool destroyed_ = false;

  // Window thread only.
  CAPERRORCALLBACKW onError_ = nullptr;
  CAPSTATUSCALLBACKW onStatus_ = nullptr;
  CAPVIDEOCALLBACK onFrame_ = nullptr;
  HMODULE driverModule_ = nullptr;
  BITMAPINFOHEADER format_{};
  bool preview_ = false;
  UINT previewRate_ = 15;
  std::vector<std::uint8_t> grabbed_;  // the frame being grabbed and passed to the callback
  std::vector<std::uint8_t> shown_;    // the frame on the screen, as SAVEDIB writes it
  bool hasShown_ = false;
  bool driverFailed_ = false;
  bool inDriverDialog_ = false;        // the driver's dialog is up
  bool disconnectAfterDialog_ = false; // a disconnect came while it was
  DWORD connectedAt_ = 0;
  DWORD framesShown_ = 0;
  CAPTUREPARMS params_{};
  std::wstring captureFile_ = L"C:\\CAPTURE.AVI";
  COMPVARS compressor_{};
  std::unique_ptr<SequenceCapture> sequence_;

  // The driver is shared with the sequence capture's thread.
  std::mutex driverLock_;
  ICaptureDriver* driver_ = nullptr;  // driverLock_ for calls; set and cleared on the window thread
                                      // while no sequence capture runs
};

}  // namespace vfwcapture
