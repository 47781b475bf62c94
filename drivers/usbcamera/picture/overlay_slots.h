#pragma once
// The overlays a camera has loaded for its frame road: the photo frame and the zoom indicator,
// read from their files in the working folder's Resource folder and swapped in under the
// picture controls' lock.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "drivers/usbcamera/picture/overlays.h"
#include "kernel/sync.h"

namespace usbcamera::picture {

// "frame<N>.DAT", the file of photo frame N and of the indicators (7, 8 and 13).
std::u16string OverlayFileName(int number);

class OverlaySlots {
 public:
  // `lock` guards the picture controls, `path` names a file of the Resource folder.
  using ResourcePath = std::function<std::u16string(std::u16string_view fileName)>;
  OverlaySlots(kernel::SpinLock& lock, ResourcePath path) : lock_(lock), path_(std::move(path)) {}

  // Loads photo frame `index` (1..12; any other index drops the frame). A file that cannot be
  // read switches the frame off: `control`, the photo-frame control guarded by the lock, becomes
  // 0 when it still names this frame.
  void LoadPhotoFrame(int index, std::int32_t& control);
  // The zoom indicator of step 1..3 with its file (7, 8, 13), none for 0 or another step; a file
  // that cannot be read turns the indicator off (step 0).
  void LoadIndicator(int step);
  int IndicatorStep();

  // What one frame draws; a load swaps fresh buffers in, so the frame keeps these for as long as
  // it draws them.
  struct Drawn {
    OverlayBuffer photoFrame;  // null: none
    int photoFrameIndex = 0;
    OverlayBuffer indicator;  // null: none
  };
  // With the lock held: the overlays for a frame whose photo-frame control is `photoFrame`.
  Drawn TakeLocked(std::int32_t photoFrame) const;

 private:
  kernel::SpinLock& lock_;
  ResourcePath path_;
  // Under lock_.
  OverlayBuffer photoFrame_;
  int photoFrameIndex_ = 0;
  OverlayBuffer indicator_;
  int indicatorStep_ = 0;
};

}  // namespace usbcamera::picture
