/*
 * Ends a recording graph by holding the target file's name rather than by writing data.
 * SetFileName stores the name and an optional media type while the filter is stopped, and
 * GetCurFile hands out copies of them to whoever asks. Both take the filter lock. The input
 * accepts an AVI byte stream so that the graph can connect, but a delivered sample is answered
 * with an error.
 */
#include "platform/standins/dshow/FileWriter.h"

#include <cstring>
#include <new>

namespace standins {

using dshowbase::CAutoLock;

dshowbase::CUnknown* CFileWriter::Create(HRESULT* hr) {
  auto* writer = new (std::nothrow) CFileWriter;
  if (!writer) *hr = E_OUTOFMEMORY;
  return writer;
}

CFileWriter::CFileWriter() : CBaseRenderer(CLSID_FileWriter, L"in") {}

HRESULT CFileWriter::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IFileSinkFilter)) return dshowbase::GetInterface(static_cast<IFileSinkFilter*>(this), out);
  return CBaseRenderer::NonDelegatingQueryInterface(riid, out);
}

HRESULT CFileWriter::CheckMediaType(const AM_MEDIA_TYPE* type) {
  return IsEqualGUID(type->majortype, MEDIATYPE_Stream) && IsEqualGUID(type->subtype, MEDIASUBTYPE_Avi)
             ? S_OK
             : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CFileWriter::RenderSample(IMediaSample*) { return E_UNEXPECTED; }

STDMETHODIMP CFileWriter::SetFileName(LPCOLESTR fileName, const AM_MEDIA_TYPE* type) {
  if (!fileName) return E_POINTER;
  const size_t length = wcslen(fileName);
  // The length excludes the terminator: 32767 characters pass, 32768 do not.
  if (length == 0 || length >= 32768) return E_INVALIDARG;
  CAutoLock guard(FilterLock());
  // The file is opened when the recording starts, so the name may change only before that.
  if (State() != State_Stopped) return VFW_E_NOT_STOPPED;
  fileName_.assign(fileName, length);
  // Without a type argument the stored type is left cleared, so one from an earlier call does not
  // survive a new name.
  type_.Clear();
  if (type) type_ = *type;
  return S_OK;
}

STDMETHODIMP CFileWriter::GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* type) {
  if (!fileName) return E_POINTER;
  *fileName = nullptr;
  CAutoLock guard(FilterLock());
  if (fileName_.empty()) return E_FAIL;
  // One more character for the terminator: a name of 8 characters takes 9 * 2 = 18 bytes. The
  // caller frees the copy with CoTaskMemFree.
  const size_t bytes = (fileName_.size() + 1) * sizeof(wchar_t);
  *fileName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
  if (!*fileName) return E_OUTOFMEMORY;
  std::memcpy(*fileName, fileName_.c_str(), bytes);
  if (type) {
    const HRESULT hr = dshowbase::CopyMediaType(type, &type_);
    if (FAILED(hr)) {
      // A failed call must not leave the caller a name to free.
      CoTaskMemFree(*fileName);
      *fileName = nullptr;
      return hr;
    }
  }
  return S_OK;
}

}  // namespace standins
