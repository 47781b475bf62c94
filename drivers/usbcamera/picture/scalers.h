#pragma once
// The thirteen fixed-ratio scalers between the sensor window and the other picture sizes, and
// the choice of one by output size.
#include <cstddef>
#include <cstdint>
#include <span>

#include "drivers/usbcamera/camera_family.h"

namespace usbcamera::picture {

// Pictures are RGB24 rows of exactly width x 3 bytes, bottom row first. The enlargements work
// in place: `buffer` holds the source picture at its start and is at least as large as the
// output picture, which they write from the end towards the start. The reductions write into a
// separate destination of the output size. A scaler that cannot get its scratch leaves the
// picture as it is and answers false.
//
// The two families agree on every rule but two. 640 -> 800 widens each group of four pixels
// a b c d into a, (3a + b) >> 2, (b + c) >> 1, (c + 3d) >> 2, d for Zentra3 and into a, b, c,
// h(c, d), d for Zentra5 (h the half mean); the rows are the same. 320 -> 800 makes its rows by
// pairs for Zentra3, as it makes its columns; for Zentra5 the source rows stand alternately twice
// (even rows) and three times (odd rows), each added row the half mean of its source row and the
// next one, and the two rows added to the last source row copies of it.
bool Scaling_640_to_800(std::uint8_t* buffer, CameraFamily family);
bool Scaling_640_to_1280(std::uint8_t* buffer);
bool Scaling_640_to_1280_1024(std::uint8_t* buffer);
bool Scaling_640_to_1600(std::uint8_t* buffer);
bool Scaling_640_to_2560(std::uint8_t* buffer);
bool Scaling_640_to_3200(std::uint8_t* buffer);
bool Scaling_640_to_3840(std::uint8_t* buffer);
bool Scaling_640_to_4000(std::uint8_t* buffer);
bool Scaling_320_to_800(std::uint8_t* buffer, CameraFamily family);
bool Scaling_320_to_640(std::uint8_t* buffer);
bool Scaling_320_to_352(std::uint8_t* buffer);
void Scaling_320_to_176(const std::uint8_t* source, std::uint8_t* destination);
void Scaling_320_to_160(const std::uint8_t* source, std::uint8_t* destination);

// Scales the window picture at `window` (windowWidth x windowHeight) into `output` at
// outputWidth x outputHeight with the scaler of the family that serves that pair. For an enlargement `window`
// may be the start of `output`; otherwise the picture is copied there first. Answers the bytes of
// the scaled picture, 0 when no scaler serves the pair, `output` is too small or the scaler could
// not run.
std::size_t ScaleWindow(CameraFamily family, const std::uint8_t* window, int windowWidth, int windowHeight,
                        std::span<std::uint8_t> output, int outputWidth, int outputHeight);

}  // namespace usbcamera::picture
