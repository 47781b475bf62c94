#pragma once
// Test host for the tools: a real window on the virtual display that passes its mouse and
// paint messages to a tools manager (and to the calibration tool, when it has one) as the
// application's views do, driven by synthetic mouse input, over a picture it may show at a
// zoom. What the tools draw is checked in a testsupport::DibCanvas.

#include <framework/framework.h>

#include "api/DrawToolApi.h"
#include "api/ResultListApi.h"
#include "api/ToolDllApi.h"
#include "api/ToolsManagerApi.h"
#include "testsupport/DibCanvas.h"

class HostView {
 public:
  // A window of `className` (one class per name, so that class cursors can be told apart)
  // at the given screen position; the manager is initialised with it and the list.
  HostView(HTOOLOBJECT manager, HTOOLOBJECT resultList, const wchar_t* className = L"ToolHostView",
           int x = 100, int y = 100);
  ~HostView();
  HostView(const HostView&) = delete;
  HostView& operator=(const HostView&) = delete;

  HWND Hwnd() const { return hwnd_; }
  // Mouse and paint go to this calibration tool too, after the manager, as in the views.
  void SetCalibTool(HTOOLOBJECT tool) { calib_ = tool; }
  // The window shows `picture` (not owned) at `zoom` under the tools' drawing; the window's
  // client area becomes `width` x `height`.
  void ShowPicture(const testsupport::DibCanvas* picture, double zoom, int width, int height);
  CWnd* Wnd() { return &wnd_; }
  HCURSOR ClassCursor() const;

  // Mouse input as a person gives it, at client points of the window.
  void Press(CPoint client);
  void MoveTo(CPoint client);
  void Release(CPoint client);
  void Drag(CPoint from, CPoint to);
  void Click(CPoint at);

  // When MEASURIX_SCREENSHOT_DIR names a folder: the window as it shows on the display,
  // child windows included, saved there as <name>.bmp for a person to look at.
  void SaveScreenshot(const wchar_t* name);
  // The same for a picture drawn in memory, and for any window on the display.
  static void SaveScreenshot(const testsupport::DibCanvas& picture, const wchar_t* name);
  static void SaveScreenshot(HWND hwnd, const wchar_t* name);

  // Handles what is queued for the window for about `ms` milliseconds (the framework's
  // pre-translation first, so that open dialogs get their keys).
  static void Pump(int ms);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  // Sends one input event and waits until the window has seen `message` at that point.
  void Send(CPoint client, DWORD flags, UINT message);

  HTOOLOBJECT manager_;
  HTOOLOBJECT list_;
  HTOOLOBJECT calib_{};
  const testsupport::DibCanvas* picture_ = nullptr;
  double zoom_ = 1.0;
  HWND hwnd_ = nullptr;
  CWnd wnd_;
  UINT lastMessage_ = 0;
  CPoint lastPoint_;
};

// The handle of Measurix_EN.dll's icon `id`, as the managers load it.
HCURSOR LibraryIcon(UINT id);
