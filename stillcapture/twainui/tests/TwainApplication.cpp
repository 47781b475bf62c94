// The tests' TWAIN application.
#include "TwainApplication.h"

#include <cstring>

#include "testsupport/ProgramFolder.h"

namespace twinora_test {

using namespace twain;

// Plays the application's side of a TWAIN session against the data source library that lies beside
// the test program. Every request goes through Call into DS_Entry with the same identity_. A
// session runs Open, Enable, WaitForEvent, Transfer, Disable; open_ and enabled_ record how far it
// got, so that the destructor can unwind it.
TwainApplication::TwainApplication() {
  library_ = LoadLibraryW(testsupport::BesideThisProgram(L"TwainSource.ds").c_str());
  if (library_ != nullptr)
    entry_ = reinterpret_cast<DSENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(library_, "DS_Entry")));
  window_ = CreateWindowW(L"STATIC", L"Twinora tests' TWAIN application", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  identity_.Id = 1;
  identity_.ProtocolMajor = 1;
  identity_.ProtocolMinor = 9;
  identity_.SupportedGroups = DG_CONTROL | DG_IMAGE;
  std::strcpy(identity_.ProductName, "Twinora tests");
}

TwainApplication::~TwainApplication() {
  // TWAIN wants a source disabled before it is closed, and the library must stay loaded until both
  // calls are done.
  if (enabled_) Disable();
  if (open_) {
    TW_IDENTITY source{};
    Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
  }
  if (window_ != nullptr) DestroyWindow(window_);
  if (library_ != nullptr) FreeLibrary(library_);
}

TW_UINT16 TwainApplication::Call(TW_UINT32 group, TW_UINT16 type, TW_UINT16 message, void* data) {
  // Needs the entry point found by the constructor; there is no test for it here.
  return entry_(&identity_, group, type, message, data);
}

TW_UINT16 TwainApplication::Condition() {
  TW_STATUS status{};
  Call(DG_CONTROL, DAT_STATUS, MSG_GET, &status);
  return status.ConditionCode;
}

bool TwainApplication::Open() {
  TW_IDENTITY source{};
  open_ = Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source) == TWRC_SUCCESS;
  return open_;
}

bool TwainApplication::Enable(bool showUi) {
  TW_USERINTERFACE ui{};
  ui.ShowUI = showUi ? 1 : 0;
  ui.hParent = window_;
  // Only TWRC_SUCCESS counts, so a source that answers TWRC_CHECKSTATUS is recorded as not
  // enabled.
  enabled_ = Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) == TWRC_SUCCESS;
  return enabled_;
}

bool TwainApplication::Disable() {
  TW_USERINTERFACE ui{};
  ui.hParent = window_;
  const bool done = Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui) == TWRC_SUCCESS;
  // After a failure enabled_ stays true, and the destructor tries once more.
  if (done) enabled_ = false;
  return done;
}

TW_UINT16 TwainApplication::WaitForEvent(DWORD ms) {
  for (const ULONGLONG end = GetTickCount64() + ms; GetTickCount64() < end;) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Waits at most 20 ms at a time, so the deadline is checked even when no message comes.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      continue;
    }
    TW_EVENT event{&msg, MSG_NULL};
    // TWRC_DSEVENT means the message belonged to the source and must not be dispatched again here;
    // it may carry a TWAIN message or none.
    if (Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) == TWRC_DSEVENT) {
      if (event.TWMessage != MSG_NULL) return event.TWMessage;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return MSG_NULL;
}

std::optional<NativeImage> TwainApplication::Transfer() {
  NativeImage image;
  if (Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &image.info) != TWRC_SUCCESS) return std::nullopt;
  TW_HANDLE handle = nullptr;
  const TW_UINT16 result = Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
  TW_PENDINGXFERS pending{};
  // Sent whether or not the transfer worked, so that the source can leave its transfer state
  // before the result is judged.
  Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
  if (result != TWRC_XFERDONE || handle == nullptr) return std::nullopt;
  // GlobalSize may exceed the size asked for at allocation, so bits can end with a few extra
  // bytes.
  const SIZE_T size = GlobalSize(handle);
  const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(handle));
  // A block that cannot be locked or is too short still returns an image, with info filled but no
  // bits.
  if (bytes != nullptr && size >= sizeof(BITMAPINFOHEADER)) {
    std::memcpy(&image.header, bytes, sizeof(image.header));
    image.bits.assign(bytes + sizeof(BITMAPINFOHEADER), bytes + size);
  }
  GlobalUnlock(handle);
  // In a native transfer the application owns the handle and must free it.
  GlobalFree(handle);
  return image;
}

}  // namespace twinora_test
