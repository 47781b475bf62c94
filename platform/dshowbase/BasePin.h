#pragma once
// CBasePin: IPin of a pin owned by a CBaseFilter (the pin shares the filter's reference
// count): media-type negotiation over the pin's own types and the peer's, the connection and
// its media type, and the hooks the filter calls on state changes. Output pins connect;
// input pins (CBaseInputPin) receive connections.
#include <windows.h>
#include <dshow.h>

#include "platform/dshowbase/MediaType.h"
#include "platform/dshowbase/Unknown.h"

namespace dshowbase {

class CBaseFilter;

class CBasePin : public CUnknown, public IPin {
 public:
  CBasePin(CBaseFilter* filter, const wchar_t* name, PIN_DIRECTION direction = PINDIR_OUTPUT);
  ~CBasePin() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
  IUnknown* Identity() override { return static_cast<IPin*>(this); }

  // IPin
  STDMETHODIMP Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP ConnectedTo(IPin** pin) override;
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  STDMETHODIMP QueryPinInfo(PIN_INFO* info) override;
  STDMETHODIMP QueryDirection(PIN_DIRECTION* direction) override;
  STDMETHODIMP QueryId(LPWSTR* id) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** types) override;
  STDMETHODIMP QueryInternalConnections(IPin** pins, ULONG* count) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // The types the pin offers, by position: S_OK, or VFW_S_NO_MORE_ITEMS past the end.
  virtual HRESULT GetMediaType(int position, CMediaType* type) = 0;
  // S_OK when the pin can send this type.
  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) = 0;
  // The connection's type has been agreed.
  virtual HRESULT SetMediaType(const CMediaType& type);
  // After the peer accepted the connection (allocator negotiation); a failure undoes it.
  virtual HRESULT CompleteConnect(IPin* receivePin) { return S_OK; }
  virtual void BreakConnect() {}
  // Filter state changes: stopped -> paused, paused -> running, running -> paused, -> stopped.
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Run(REFERENCE_TIME start) { return S_OK; }
  virtual HRESULT Pause() { return S_OK; }
  virtual HRESULT Inactive() { return S_OK; }

  const wchar_t* Name() const { return name_; }
  PIN_DIRECTION Direction() const { return direction_; }
  bool IsConnected() const { return connected_ != nullptr; }
  const CMediaType& CurrentMediaType() const { return type_; }
  CBaseFilter* Filter() const { return filter_; }

 protected:
  // Tries one complete type with the peer; on success the pin is connected.
  HRESULT AttemptConnection(IPin* receivePin, const AM_MEDIA_TYPE* type);
  // Tries every type of an enumerator that fits the caller's partial type.
  HRESULT TryMediaTypes(IPin* receivePin, const AM_MEDIA_TYPE* partial, IEnumMediaTypes* types);

  CBaseFilter* const filter_;
  const wchar_t* const name_;
  const PIN_DIRECTION direction_;
  IPin* connected_ = nullptr;  // filter lock; held
  CMediaType type_;            // filter lock
};

// Whether a complete type fits a partial one (null GUIDs in `partial` match anything).
bool MatchesPartialType(const AM_MEDIA_TYPE* partial, const AM_MEDIA_TYPE& type);

}  // namespace dshowbase
