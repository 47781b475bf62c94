#pragma once
// AM_MEDIA_TYPE helpers: deep copies and frees of the format block, and the task-memory forms
// that enumerators and GetFormat hand to callers.
#include <windows.h>
#include <dshow.h>

namespace dshowbase {

// Copies `source` into `target`, format block included; E_OUTOFMEMORY leaves `target` empty.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// Frees the format block (and releases pUnk) and clears them; the structure itself stays.
void FreeMediaType(AM_MEDIA_TYPE& type);
// A copy in task memory, or null.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
// Frees a media type made in task memory, format block and all.
void DeleteMediaType(AM_MEDIA_TYPE* type);

// A media type owned by value: copies deep and frees its format block.
class CMediaType : public AM_MEDIA_TYPE {
 public:
  CMediaType();
  CMediaType(const CMediaType& other);
  explicit CMediaType(const AM_MEDIA_TYPE& other);
  CMediaType& operator=(const CMediaType& other);
  CMediaType& operator=(const AM_MEDIA_TYPE& other);
  ~CMediaType();

  // Replaces the format block with a copy of `size` bytes at `data`.
  bool SetFormat(const void* data, ULONG size);
  void Clear();
  // Same major type, subtype, format type and format bytes.
  bool MatchesExactly(const AM_MEDIA_TYPE& other) const;
};

}  // namespace dshowbase
