#pragma once
// CCaptureFilter: the video capture filter of one camera, standing in for the kernel-streaming
// proxy. Bound to its camera by the device path of its property bag, it serves the camera's
// controls (camera control, proc amp, the driver's property sets) through the device host and
// owns the one capture pin.
#include <windows.h>
#include <dshow.h>
#include <ocidl.h>

#include <memory>
#include <vector>

#include "platform/capturefilter/CapturePin.h"
#include "platform/devicehost/client/DeviceClient.h"
#include "platform/dshowbase/BaseFilter.h"
#include "platform/dshowbase/MediaType.h"

namespace capturefilter {

class CCaptureFilter final : public dshowbase::CBaseFilter,
                             public IPersistPropertyBag,
                             public IAMVideoProcAmp,
                             public IKsPropertySet,
                             public ISpecifyPropertyPages,
                             public IAMFilterMiscFlags {
 public:
  explicit CCaptureFilter(devicehost::CameraFamily family);
  ~CCaptureFilter() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

  // IPersist (shared by IBaseFilter and IPersistPropertyBag)
  STDMETHODIMP GetClassID(CLSID* clsid) override { return CBaseFilter::GetClassID(clsid); }
  // IMediaFilter: a live source cannot cue frames while paused.
  STDMETHODIMP GetState(DWORD timeout, FILTER_STATE* state) override;
  // IPersistPropertyBag
  STDMETHODIMP InitNew() override;
  STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
  STDMETHODIMP Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;
  // IAMVideoProcAmp
  STDMETHODIMP GetRange(long property, long* minimum, long* maximum, long* step, long* defaultValue,
                        long* capsFlags) override;
  STDMETHODIMP Set(long property, long value, long flags) override;
  STDMETHODIMP Get(long property, long* value, long* flags) override;
  // IKsPropertySet
  STDMETHODIMP Set(REFGUID set, DWORD id, LPVOID instance, DWORD instanceSize, LPVOID data, DWORD dataSize) override;
  STDMETHODIMP Get(REFGUID set, DWORD id, LPVOID instance, DWORD instanceSize, LPVOID data, DWORD dataSize,
                   DWORD* returned) override;
  STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* support) override;
  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override;
  // IAMFilterMiscFlags
  STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_SOURCE; }

  int GetPinCount() override { return 1; }
  dshowbase::CBasePin* GetPin(int n) override;

  // What the pin reads from the camera, fixed at Load.
  devicehost::DeviceClient& Client() { return client_; }
  const std::vector<kernel::ks::KsDataRangeVideo>& Ranges() const { return ranges_; }
  const std::vector<dshowbase::CMediaType>& OfferedTypes() const { return types_; }
  bool Loaded() const { return loaded_; }
  // The camera is gone: tells the graph once.
  void ReportDeviceLost();

 private:
  // IAMCameraControl has the same methods as IAMVideoProcAmp, so it is a member object that
  // shares the filter's identity and reference count.
  class CameraControl final : public IAMCameraControl {
   public:
    explicit CameraControl(CCaptureFilter* filter) : filter_(filter) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override { return filter_->ObjectQueryInterface(riid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return filter_->ObjectAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return filter_->ObjectRelease(); }
    STDMETHODIMP GetRange(long property, long* minimum, long* maximum, long* step, long* defaultValue,
                          long* capsFlags) override;
    STDMETHODIMP Set(long property, long value, long flags) override;
    STDMETHODIMP Get(long property, long* value, long* flags) override;

   private:
    CCaptureFilter* const filter_;
  };

  HRESULT ControlRange(const GUID& set, long property, long* minimum, long* maximum, long* step,
                       long* defaultValue, long* capsFlags);
  HRESULT SetControl(const GUID& set, long property, long value, long flags);
  HRESULT GetControl(const GUID& set, long property, long* value, long* flags);
  const devicehost::PropertySetInfo* FindSet(const GUID& set) const;

  const devicehost::CameraFamily family_;
  dshowbase::CCritSec filterLock_;
  devicehost::DeviceClient client_;
  bool loaded_ = false;                                 // filterLock_; then fixed
  std::vector<devicehost::PropertySetInfo> sets_;       // fixed at Load
  std::vector<kernel::ks::KsDataRangeVideo> ranges_;    // fixed at Load
  std::vector<dshowbase::CMediaType> types_;            // fixed at Load: the intersections of ranges_
  std::unique_ptr<CCapturePin> pin_;
  CameraControl cameraControl_{this};
  volatile LONG lostReported_ = 0;
};

// Creation function of the factory templates, one per family.
template <devicehost::CameraFamily family>
dshowbase::CUnknown* CreateCaptureFilter(HRESULT* hr);

}  // namespace capturefilter
