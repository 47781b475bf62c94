#pragma once
// Test host for the tools: a real window on the virtual display that passes its mouse and
// paint messages to a tools manager as the application's views do, driven by synthetic
// mouse input. What the tools draw is checked in a testsupport::DibCanvas.

#include <framework/framework.h>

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
  // The same for a picture drawn in memory.
  static void SaveScreenshot(const testsupport::DibCanvas& picture, const wchar_t* name);

  // Handles what is queued for the window for about `ms` milliseconds.
  static void Pump(int ms);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  // Sends one input event and waits until the window has seen `message` at that point.
  void Send(CPoint client, DWORD flags, UINT message);

  HTOOLOBJECT manager_;
  HTOOLOBJECT list_;
  HWND hwnd_ = nullptr;
  CWnd wnd_;
  UINT lastMessage_ = 0;
  CPoint lastPoint_;
};

// The handle of Measurix_EN.dll's icon `id`, as the managers load it.
HCURSOR LibraryIcon(UINT id);
