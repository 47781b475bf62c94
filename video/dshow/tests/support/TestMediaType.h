#pragma once
// TestMediaType: an AM_MEDIA_TYPE that owns its format block, and the formats the test
// filters offer (video of a given subtype and size, PCM sound, DV).

#include <windows.h>
#include <dshow.h>

namespace testfilters {

class TestMediaType {
 public:
  TestMediaType();
  explicit TestMediaType(const AM_MEDIA_TYPE& type);
  TestMediaType(const TestMediaType& other);
  TestMediaType& operator=(const TestMediaType& other);
  ~TestMediaType();

  const AM_MEDIA_TYPE& Get() const { return type_; }
  AM_MEDIA_TYPE& Get() { return type_; }
  // The video format, or nullptr when this is not a VIDEOINFOHEADER type.
  const VIDEOINFOHEADER* VideoInfo() const;
  // A copy in task memory, as GetFormat and the enumerators hand out.
  AM_MEDIA_TYPE* NewTaskCopy() const;

 private:
  void Assign(const AM_MEDIA_TYPE& type);
  void Clear();
  AM_MEDIA_TYPE type_;
};

// Copies a media type's fields and format block into *pTarget (allocated with task memory).
void CopyMediaTypeInto(AM_MEDIA_TYPE* pTarget, const AM_MEDIA_TYPE& source);

// VIDEOINFOHEADER video of that subtype and size, 30 frames a second, rows padded to 4 bytes.
TestMediaType VideoType(const GUID& subtype, LONG width, LONG height, WORD bitCount);
// 16-bit PCM stereo at that rate.
TestMediaType WaveType(DWORD samplesPerSecond);
// Interleaved DV.
TestMediaType DVType();

}  // namespace testfilters
