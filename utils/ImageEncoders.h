#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

// The text after the last '.' of a path; the whole path when it has none.
LPCWSTR ExtensionFromPath(LPCWSTR path);

// The MIME type of the encoder that writes a file with this extension, or nullptr. Only the
// exact spellings "bmp", "jpg", "gif", "png", "tiff" and their upper-case forms are accepted.
LPCWSTR MimeTypeFromExtension(LPCWSTR extension);

// The encoder parameters handed to GDI+ when saving one picture: the quality for JPEG,
// none for every other type.
class CImageSaveParameters {
 public:
  CImageSaveParameters(LPCWSTR mimeType, LONG jpegQuality);
  CImageSaveParameters(const CImageSaveParameters&) = delete;
  CImageSaveParameters& operator=(const CImageSaveParameters&) = delete;

  // What GDI+'s save takes: nullptr when there are no parameters.
  const Gdiplus::EncoderParameters* Get() const { return m_bHasQuality ? &m_params : nullptr; }

 private:
  Gdiplus::EncoderParameters m_params{};
  LONG m_nQuality = 0;
  bool m_bHasQuality = false;
};
