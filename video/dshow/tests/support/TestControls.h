/*
 * Gives test filters and pins the extra COM interfaces a capture program looks for, with just
 * enough behaviour to set up a device and see afterwards what was done to it. Each part forwards
 * its IUnknown calls to the filter or pin that created it, so a query on a part reaches the
 * interfaces of the whole owner. A test fills the public fields, the code under test calls the
 * interface methods, and the test then reads the fields again. Methods outside that purpose answer
 * E_NOTIMPL. Parts do no locking, so fields should not be read while another thread is calling in.
 */
#pragma once
// The control interfaces of the test filters, each an object of its own that lives inside a
// filter or pin (its IUnknown is the owner's) and notes what was asked of it.

#include <windows.h>
#include <dshow.h>

#include <vector>

namespace testfilters {

// Answers IUnknown for a part through its owner, so that the part shares the owner's identity
// and lifetime.
#define TESTFILTERS_OWNED_UNKNOWN                                                                       \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {                         \
    return owner_->QueryInterface(riid, ppv);                                                           \
  }                                                                                                      \
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_->AddRef(); }                                \
  ULONG STDMETHODCALLTYPE Release() override { return owner_->Release(); }

// The parameters stay unnamed, so out-pointers are left untouched and callers must not read them
// after E_NOTIMPL. Methods without parameters pass the name alone, as Logout does.
#define TESTFILTERS_NOT_IMPLEMENTED(method, ...) \
  HRESULT STDMETHODCALLTYPE method(__VA_ARGS__) override { return E_NOTIMPL; }

// A video decoder with a set of offered standards and a current one.
class TestDecoder : public IAMAnalogVideoDecoder {
 public:
  // The owner is not add-referenced: it owns the part, and a counted pointer back would keep both
  // alive for good. The same holds for the other parts below.
  explicit TestDecoder(IUnknown* owner) : owner_(owner) {}
  TESTFILTERS_OWNED_UNKNOWN

  HRESULT STDMETHODCALLTYPE get_AvailableTVFormats(LONG* p) override { *p = available; return S_OK; }
  // The standard is not checked against available, so a test can see exactly what was asked for,
  // even a standard that was not offered.
  HRESULT STDMETHODCALLTYPE put_TVFormat(LONG standard) override {
    setFormats.push_back(standard);
    current = standard;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TVFormat(LONG* p) override { *p = current; return S_OK; }
  TESTFILTERS_NOT_IMPLEMENTED(get_HorizontalLocked, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_VCRHorizontalLocking, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_VCRHorizontalLocking, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(get_NumberOfLines, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_OutputEnable, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_OutputEnable, LONG*)

  LONG available = 0;
  // A test may preset this as the device's starting standard; doing so leaves no entry in
  // setFormats.
  LONG current = 0;
  // Holds one entry per put_TVFormat call in order, repeats included, so an empty list shows that
  // the standard was left alone.
  std::vector<LONG> setFormats;

 private:
  IUnknown* owner_;
};

// A crossbar: inputs and outputs with their connector types and related pins; which output
// each input may reach; the routes set.
class TestCrossbar : public IAMCrossbar {
 public:
  // Both values are handed back by get_CrossbarPinInfo exactly as the test set them; nothing
  // checks that related names an existing pin.
  struct PinInfo {
    LONG type;
    LONG related;
  };
  explicit TestCrossbar(IUnknown* owner) : owner_(owner) {}
  TESTFILTERS_OWNED_UNKNOWN

  HRESULT STDMETHODCALLTYPE get_PinCounts(LONG* outputs, LONG* inputs) override;
  // Reads the routable table alone and changes nothing, so asking leaves no trace in routes.
  HRESULT STDMETHODCALLTYPE CanRoute(LONG output, LONG input) override;
  // Succeeds only for pairs that CanRoute answers with S_OK; a refused pair changes neither
  // routedTo nor routes.
  HRESULT STDMETHODCALLTYPE Route(LONG output, LONG input) override;
  HRESULT STDMETHODCALLTYPE get_IsRoutedTo(LONG output, LONG* input) override;
  HRESULT STDMETHODCALLTYPE get_CrossbarPinInfo(WINBOOL isInput, LONG index, LONG* related, LONG* type) override;

  // The list sizes are the pin counts reported to callers, so they have to be filled before the
  // crossbar is used.
  std::vector<PinInfo> inputInfo, outputInfo;
  // Needs one row per entry of outputInfo and one column per entry of inputInfo: routable[1][0]
  // says whether output 1 can take input 0.
  std::vector<std::vector<bool>> routable;  // [output][input]
  // Holds the latest state only: routing output 0 to input 2 and then to input 1 leaves 1 here,
  // while routes keeps both (0, 2) and (0, 1).
  std::vector<LONG> routedTo;               // per output, -1 when none
  std::vector<std::pair<LONG, LONG>> routes;  // (output, input) in the order set

 private:
  IUnknown* owner_;
};

// A TV tuner; nothing of it is used but its presence.
class TestTuner : public IAMTVTuner {
 public:
  // The filter hands this one object out for both IAMTVTuner and IAMTuner, since the first
  // interface derives from the second.
  explicit TestTuner(IUnknown* owner) : owner_(owner) {}
  TESTFILTERS_OWNED_UNKNOWN
  TESTFILTERS_NOT_IMPLEMENTED(put_Channel, LONG, LONG, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_Channel, LONG*, LONG*, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(ChannelMinMax, LONG*, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_CountryCode, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_CountryCode, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_TuningSpace, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_TuningSpace, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(Logon, HANDLE)
  TESTFILTERS_NOT_IMPLEMENTED(Logout)
  TESTFILTERS_NOT_IMPLEMENTED(SignalPresent, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_Mode, AMTunerModeType)
  TESTFILTERS_NOT_IMPLEMENTED(get_Mode, AMTunerModeType*)
  TESTFILTERS_NOT_IMPLEMENTED(GetAvailableModes, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(RegisterNotificationCallBack, IAMTunerNotification*, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(UnRegisterNotificationCallBack, IAMTunerNotification*)
  TESTFILTERS_NOT_IMPLEMENTED(get_AvailableTVFormats, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(get_TVFormat, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(AutoTune, LONG, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(StoreAutoTune)
  TESTFILTERS_NOT_IMPLEMENTED(get_NumInputConnections, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_InputType, LONG, TunerInputType)
  TESTFILTERS_NOT_IMPLEMENTED(get_InputType, LONG, TunerInputType*)
  TESTFILTERS_NOT_IMPLEMENTED(put_ConnectInput, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_ConnectInput, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(get_VideoFrequency, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(get_AudioFrequency, LONG*)

 private:
  IUnknown* owner_;
};

// A DV decoder's display resolution.
class TestDVDecoder : public IIPDVDec {
 public:
  explicit TestDVDecoder(IUnknown* owner) : owner_(owner) {}
  TESTFILTERS_OWNED_UNKNOWN
  HRESULT STDMETHODCALLTYPE get_IPDisplay(int* p) override { *p = display; return S_OK; }
  // Any value is stored without a range check, and setting the value already in place still counts
  // as a put.
  HRESULT STDMETHODCALLTYPE put_IPDisplay(int value) override {
    display = value;
    ++puts;
    return S_OK;
  }

  // Starts at full resolution, so a test can tell a change to a smaller one from a decoder that
  // was left alone.
  int display = DVRESOLUTION_FULL;
  // Tells "set to full" from "not set", which display alone cannot show because full is also its
  // starting value.
  int puts = 0;

 private:
  IUnknown* owner_;
};

// A camcorder's tape transport; nothing of it is used but its presence.
class TestTransport : public IAMExtTransport {
 public:
  // The code under test can find this interface by query, but each transport command fails with
  // E_NOTIMPL.
  explicit TestTransport(IUnknown* owner) : owner_(owner) {}
  TESTFILTERS_OWNED_UNKNOWN
  TESTFILTERS_NOT_IMPLEMENTED(GetCapability, LONG, LONG*, double*)
  TESTFILTERS_NOT_IMPLEMENTED(put_MediaState, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_MediaState, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_LocalControl, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_LocalControl, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(GetStatus, LONG, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(GetTransportBasicParameters, LONG, LONG*, LPOLESTR*)
  TESTFILTERS_NOT_IMPLEMENTED(SetTransportBasicParameters, LONG, LONG, LPCOLESTR)
  TESTFILTERS_NOT_IMPLEMENTED(GetTransportVideoParameters, LONG, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(SetTransportVideoParameters, LONG, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(GetTransportAudioParameters, LONG, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(SetTransportAudioParameters, LONG, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(put_Mode, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_Mode, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_Rate, double)
  TESTFILTERS_NOT_IMPLEMENTED(get_Rate, double*)
  TESTFILTERS_NOT_IMPLEMENTED(GetChase, LONG*, LONG*, HEVENT*)
  TESTFILTERS_NOT_IMPLEMENTED(SetChase, LONG, LONG, HEVENT)
  TESTFILTERS_NOT_IMPLEMENTED(GetBump, LONG*, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(SetBump, LONG, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_AntiClogControl, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_AntiClogControl, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(GetEditPropertySet, LONG, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(SetEditPropertySet, LONG*, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(GetEditProperty, LONG, LONG, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(SetEditProperty, LONG, LONG, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_EditStart, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_EditStart, LONG)

 private:
  IUnknown* owner_;
};

// The dialogs of a Video-for-Windows driver; nothing of it is used but its presence.
class TestVfwDialogs : public IAMVfwCaptureDialogs {
 public:
  // HasDialog also answers E_NOTIMPL, so a caller finds the interface but no dialog it could open.
  explicit TestVfwDialogs(IUnknown* owner) : owner_(owner) {}
  TESTFILTERS_OWNED_UNKNOWN
  TESTFILTERS_NOT_IMPLEMENTED(HasDialog, int)
  TESTFILTERS_NOT_IMPLEMENTED(ShowDialog, int, HWND)
  TESTFILTERS_NOT_IMPLEMENTED(SendDriverMessage, int, int, LONG, LONG)

 private:
  IUnknown* owner_;
};

// A mixer line: enabled or not, with its level.
class TestMixer : public IAMAudioInputMixer {
 public:
  // The owner may be a pin or a whole filter: TestPin::AddMixer makes one for a single line,
  // TestFilter::Mixer one for the filter itself.
  explicit TestMixer(IUnknown* owner) : owner_(owner) {}
  TESTFILTERS_OWNED_UNKNOWN
  HRESULT STDMETHODCALLTYPE put_Enable(WINBOOL value) override { enabled = value; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Enable(WINBOOL* p) override { *p = enabled; return S_OK; }
  // The level is stored as given, without limiting its range, so a test sees the caller's exact
  // number.
  HRESULT STDMETHODCALLTYPE put_MixLevel(double value) override {
    level = value;
    ++levelSets;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_MixLevel(double* p) override { *p = level; return S_OK; }
  TESTFILTERS_NOT_IMPLEMENTED(put_Mono, WINBOOL)
  TESTFILTERS_NOT_IMPLEMENTED(get_Mono, WINBOOL*)
  TESTFILTERS_NOT_IMPLEMENTED(put_Pan, double)
  TESTFILTERS_NOT_IMPLEMENTED(get_Pan, double*)
  TESTFILTERS_NOT_IMPLEMENTED(put_Loudness, WINBOOL)
  TESTFILTERS_NOT_IMPLEMENTED(get_Loudness, WINBOOL*)
  TESTFILTERS_NOT_IMPLEMENTED(put_Treble, double)
  TESTFILTERS_NOT_IMPLEMENTED(get_Treble, double*)
  TESTFILTERS_NOT_IMPLEMENTED(get_TrebleRange, double*)
  TESTFILTERS_NOT_IMPLEMENTED(put_Bass, double)
  TESTFILTERS_NOT_IMPLEMENTED(get_Bass, double*)
  TESTFILTERS_NOT_IMPLEMENTED(get_BassRange, double*)

  WINBOOL enabled = FALSE;
  // A test may preset this as the level found on the device; levelSets does not count that.
  double level = 0.0;
  // Counts calls rather than changes: setting 0.5 twice gives 2. Enabling the line is not counted.
  int levelSets = 0;

 private:
  IUnknown* owner_;
};

}  // namespace testfilters
