#pragma once
// Face tracking: the 3 x 3 cell with the most skin pixels, and the zoom that moves in on it and
// back out when it changes.
#include <cstdint>

#include "drivers/usbcamera/picture/digital_zoom.h"

namespace usbcamera::picture {

// Whether a pixel's colour counts as skin.
bool IsSkinPixel(int r, int g, int b);
// The cell (0..8, row by row from the first stored third) with the most skin pixels, when it
// has more than 3,000 (640 window) or 750 (320 window); else -1.
int DetectFaceCell(const std::uint8_t* rgb, int width, int height);

// How often the tracker looks for the face and how fast it moves: the frames from one detection
// to the next, and the step c per frame (the amount changes by 2c, the offsets by c).
struct TrackingPace {
  int countdown;
  int step;
};
// Zentra3: both follow the exposure band: detections every 100 frames up to band 4, every 50 up
// to band 12, then every 20; steps of 8 (640 window) or 4 above band 7, else 4 or 2.
TrackingPace PaceForExposureBand(int exposureBand, int width);
// Zentra5: detections every 100 frames and steps of 4 (640 window) or 2, whatever the scene.
TrackingPace SteadyPace(int width);

class FaceTracker {
 public:
  enum class State { Idle, MovingIn, MovingOut };

  // One frame: detects the face cell when the countdown has run out, then moves the zoom one
  // step. Answers the zoom to apply to this frame's picture.
  ZoomWindow Step(const std::uint8_t* rgb, int width, int height, TrackingPace pace);
  // Forgets the cell and the zoom (the stream starts again).
  void Reset() { *this = FaceTracker(); }

  int Cell() const { return cell_; }
  State TrackingState() const { return state_; }
  int Countdown() const { return countdown_; }
  ZoomWindow Zoom() const { return {amount_, amount_, offsetX_, offsetY_}; }

 private:
  int cell_ = -1;
  State state_ = State::Idle;
  int countdown_ = 0;
  int amount_ = 0;
  int offsetX_ = 0;
  int offsetY_ = 0;
};

}  // namespace usbcamera::picture
