// The scriptable capture driver: frames of a known pattern, numbered from 0, at the scripted
// size; dialogs that log themselves and switch size; a device that fails on cue.
#include "platform/vfwcapture/CaptureDriver.h"
#include "platform/vfwcapture/tests/ScriptDriver.h"

#include <cstring>
#include <mutex>

namespace {

// Both sides share the setup and the log: a test through the exported functions, the capture code
// through the driver's methods. Code that reads or writes either one must hold this lock.
std::mutex g_lock;
ScriptDriverSetup g_setup;  // g_lock
ScriptDriverLog g_log{};    // g_lock

class ScriptDriver final : public vfwcapture::ICaptureDriver {
 public:
  // The lock is a global, not a member, so letting go of it after delete this touches no freed
  // memory.
  void Release() override {
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_log.released;
    delete this;
  }
  bool HasDialog(vfwcapture::DriverDialog dialog) override {
    std::lock_guard<std::mutex> lock(g_lock);
    switch (dialog) {
      case vfwcapture::DriverDialog::Source: return g_setup.hasSource;
      case vfwcapture::DriverDialog::Format: return g_setup.hasFormat;
      case vfwcapture::DriverDialog::Display: return g_setup.hasDisplay;
    }
    return false;
  }
  bool ShowDialog(vfwcapture::DriverDialog dialog, HWND parent) override {
    std::lock_guard<std::mutex> lock(g_lock);
    // At most 15 letters are kept, so the last of the 16 bytes stays zero and dialogs can be read
    // as a string. A cancelled dialog is logged too, as this comes before the confirm test.
    if (g_log.dialogCount < static_cast<int>(sizeof(g_log.dialogs)) - 1)
      g_log.dialogs[g_log.dialogCount++] = dialog == vfwcapture::DriverDialog::Source   ? 'S'
                                           : dialog == vfwcapture::DriverDialog::Format ? 'F'
                                                                                        : 'D';
    g_log.lastDialogParent = parent;
    if (!g_setup.confirmDialogs) return false;
    const int* size = dialog == vfwcapture::DriverDialog::Source   ? g_setup.sizeAfterSource
                      : dialog == vfwcapture::DriverDialog::Format ? g_setup.sizeAfterFormat
                                                                   : nullptr;
    // The new size goes into the shared setup, so the next GetFormat and Grab both use it.
    if (size && size[0] > 0) {
      g_setup.width = size[0];
      g_setup.height = size[1];
    }
    return true;
  }
  bool GetFormat(BITMAPINFOHEADER& format) override {
    std::lock_guard<std::mutex> lock(g_lock);
    format = {};
    format.biSize = sizeof(format);
    format.biWidth = g_setup.width;
    format.biHeight = g_setup.height;
    format.biPlanes = 1;
    format.biBitCount = 24;
    format.biCompression = BI_RGB;
    format.biSizeImage = static_cast<DWORD>(Stride() * g_setup.height);
    return true;
  }
  bool Start() override { return true; }
  void Stop() override {}
  vfwcapture::GrabResult Grab(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& used,
                              DWORD) override {
    std::lock_guard<std::mutex> lock(g_lock);
    // With failAfterFrames 2, frames 0 and 1 are delivered and the third call fails; 0 fails the
    // first call.
    if (g_setup.failAfterFrames >= 0 && g_log.framesDelivered >= g_setup.failAfterFrames)
      return vfwcapture::GrabResult::Failed;
    const int stride = Stride();
    used = static_cast<std::uint32_t>(stride * g_setup.height);
    // A buffer that is too small uses up no frame number.
    if (used > size) return vfwcapture::GrabResult::Failed;
    const int n = g_log.framesDelivered++;
    std::memset(buffer, 0, used);
    for (int y = 0; y < g_setup.height; ++y) {
      // Rows are stored bottom-up: at height 120, y = 0 lands in row 119 of the buffer.
      std::uint8_t* row = buffer + static_cast<std::size_t>(g_setup.height - 1 - y) * stride;
      for (int x = 0; x < g_setup.width; ++x) ScriptFramePixel(n, x, y, row + 3 * x);
    }
    return vfwcapture::GrabResult::Frame;
  }

 private:
  // Rows are padded to a multiple of 4 bytes: width 161 gives 483, rounded up to 484. Call it with
  // g_lock held; it can't take the lock itself, since std::mutex is not recursive.
  int Stride() const { return (g_setup.width * 3 + 3) & ~3; }
};

}  // namespace

extern "C" vfwcapture::ICaptureDriver* OpenCaptureDriver() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_setup.noDevice) return nullptr;
  ++g_log.opened;
  return new ScriptDriver;
}

// Clearing the log also restarts frame numbering at 0.
extern "C" void ScriptDriver_Set(const ScriptDriverSetup* setup) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_setup = *setup;
  g_log = {};
}

extern "C" void ScriptDriver_ReadLog(ScriptDriverLog* log) {
  std::lock_guard<std::mutex> lock(g_lock);
  *log = g_log;
}
