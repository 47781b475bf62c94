/*
 * Manages the two things an AM_MEDIA_TYPE can own: a format block in task memory and a reference
 * on pUnk. CopyMediaType and FreeMediaType do the work; the heap forms and CMediaType are built on
 * them.
 */
#include "platform/dshowbase/MediaType.h"

#include <cstring>

namespace dshowbase {

// Overwrites `target` without freeing what it held, so the caller clears it first, as CMediaType's
// assignment does.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
  if (!target || !source) return E_POINTER;
  *target = *source;
  // The structure copy brought over the source's pointer; dropping it keeps the two from ever
  // sharing a block.
  target->pbFormat = nullptr;
  if (source->cbFormat != 0 && source->pbFormat) {
    target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
    if (!target->pbFormat) {
      target->cbFormat = 0;
      // No reference has been taken on pUnk yet, so a later free must not find it here.
      target->pUnk = nullptr;
      return E_OUTOFMEMORY;
    }
    std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
  } else {
    target->cbFormat = 0;
  }
  if (target->pUnk) target->pUnk->AddRef();
  return S_OK;
}

void FreeMediaType(AM_MEDIA_TYPE& type) {
  if (type.pbFormat) CoTaskMemFree(type.pbFormat);
  type.pbFormat = nullptr;
  type.cbFormat = 0;
  if (type.pUnk) type.pUnk->Release();
  type.pUnk = nullptr;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
  auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!type) return nullptr;
  if (FAILED(CopyMediaType(type, source))) {
    CoTaskMemFree(type);
    return nullptr;
  }
  return type;
}

void DeleteMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return;
  FreeMediaType(*type);
  CoTaskMemFree(type);
}

CMediaType::CMediaType() : AM_MEDIA_TYPE{} {}

CMediaType::CMediaType(const CMediaType& other) : AM_MEDIA_TYPE{} { CopyMediaType(this, &other); }

CMediaType::CMediaType(const AM_MEDIA_TYPE& other) : AM_MEDIA_TYPE{} { CopyMediaType(this, &other); }

CMediaType& CMediaType::operator=(const CMediaType& other) {
  return *this = static_cast<const AM_MEDIA_TYPE&>(other);
}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& other) {
  // Clear would wipe the source of a self-assignment before it is copied.
  if (&other != this) {
    Clear();
    CopyMediaType(this, &other);
  }
  return *this;
}

CMediaType::~CMediaType() { FreeMediaType(*this); }

bool CMediaType::SetFormat(const void* data, ULONG size) {
  BYTE* block = nullptr;
  if (size != 0) {
    block = static_cast<BYTE*>(CoTaskMemAlloc(size));
    if (!block) return false;
    std::memcpy(block, data, size);
  }
  // The old block goes only after the copy is made: a failed allocation leaves the format as it
  // was, and `data` may point into the old block.
  if (pbFormat) CoTaskMemFree(pbFormat);
  pbFormat = block;
  cbFormat = size;
  return true;
}

void CMediaType::Clear() {
  FreeMediaType(*this);
  // Also resets the GUIDs and sample fields, which FreeMediaType leaves alone.
  static_cast<AM_MEDIA_TYPE&>(*this) = AM_MEDIA_TYPE{};
}

bool CMediaType::MatchesExactly(const AM_MEDIA_TYPE& other) const {
  return IsEqualGUID(majortype, other.majortype) && IsEqualGUID(subtype, other.subtype) &&
         IsEqualGUID(formattype, other.formattype) && cbFormat == other.cbFormat &&
         (cbFormat == 0 || (pbFormat && other.pbFormat && std::memcmp(pbFormat, other.pbFormat, cbFormat) == 0));
}

}  // namespace dshowbase
