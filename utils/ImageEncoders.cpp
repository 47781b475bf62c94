/*
 * Turns a path's extension into a MIME type, and that type into the parameters for GDI+'s save.
 */
#include "ImageEncoders.h"

#include <cwchar>

LPCWSTR ExtensionFromPath(LPCWSTR path) {
  // The last dot of the whole path counts, so "a.b\c" gives "b\c", which matches no encoder.
  const wchar_t* dot = std::wcsrchr(path, L'.');
  return dot ? dot + 1 : path;
}

LPCWSTR MimeTypeFromExtension(LPCWSTR extension) {
  struct Entry {
    LPCWSTR lower;
    LPCWSTR upper;
    LPCWSTR mime;
  };
  static const Entry kEncoders[] = {
      {L"bmp", L"BMP", L"image/bmp"},   {L"jpg", L"JPG", L"image/jpeg"},
      {L"gif", L"GIF", L"image/gif"},   {L"png", L"PNG", L"image/png"},
      {L"tiff", L"TIFF", L"image/tiff"},
  };
  for (const Entry& entry : kEncoders) {
    if (std::wcscmp(extension, entry.lower) == 0 || std::wcscmp(extension, entry.upper) == 0)
      return entry.mime;
  }
  return nullptr;
}

CImageSaveParameters::CImageSaveParameters(LPCWSTR mimeType, LONG jpegQuality) {
  if (std::wcscmp(mimeType, L"image/jpeg") != 0) return;
  m_nQuality = jpegQuality;
  m_params.Count = 1;
  m_params.Parameter[0].Guid = Gdiplus::EncoderQuality;
  m_params.Parameter[0].NumberOfValues = 1;
  m_params.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
  // GDI+ gets a pointer into this object, so it must outlive the save; a member-wise copy would
  // still point at the original's quality.
  m_params.Parameter[0].Value = &m_nQuality;
  m_bHasQuality = true;
}
