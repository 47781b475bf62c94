#pragma once
// What the page tests share: Tunepane.dll loaded beside the test with the system language it
// sees chosen by the test, a filter of the test's own that notes every control it is given,
// the family's registry keys written as a test needs them, and a page shown in a window of the
// test as a property frame would show it.
#include <windows.h>
#include <commctrl.h>
#include <dshow.h>
#include <ocidl.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/ImportPatch.h"
#include "testsupport/LoadedLibrary.h"

namespace tunepane_test {

// Tunepane.dll from the program's folder, answering GetSystemDefaultLangID with `language`
// while this lives.
class TunepaneModule {
 public:
  explicit TunepaneModule(LANGID language = 1033);
  ~TunepaneModule();
  bool Loaded() const { return library_.Loaded() && patch_ && patch_->Patched(); }
  HMODULE Module() const { return library_.Module(); }
  // A new object of the class through the server's own class factory.
  HRESULT Create(const CLSID& clsid, IPropertyPage** page) const;
  HRESULT Register(bool registering) const;

 private:
  testsupport::LoadedLibrary library_;
  std::unique_ptr<testsupport::ImportPatch> patch_;
};

// One control's state in the fake filter.
struct FakeControl {
  long value = 0, flags = 2;
  long minimum = 0, maximum = 99, step = 1, defaultValue = 0, caps = 2;
};

// A Set call the filter was given.
struct SetCall {
  bool cameraControl;  // else proc amp
  long property, value, flags;
  bool operator==(const SetCall&) const = default;
};

// A capture filter of the test's own: camera control and proc amp over plain tables, each Set
// noted in order. Either interface can be withheld, and the sensor query can fail.
class FakeFilter : public IUnknown {
 public:
  FakeFilter();
  virtual ~FakeFilter() = default;
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override;

  bool offerCameraControl = true;
  bool offerProcAmp = true;
  std::optional<long> sensor = 1;  // empty: the query fails
  std::map<long, FakeControl> cameraControls;  // by camera-control id
  std::map<long, FakeControl> procAmp;         // by proc-amp item
  std::vector<SetCall> sets;

  // The command-channel calls (id 1291) among `sets`, as (sub-command, value).
  std::vector<std::pair<long, long>> Commands() const;
  LONG References() const { return references_; }

 private:
  template <class Interface>
  struct Part;
  struct CameraPart;
  struct ProcAmpPart;
  std::unique_ptr<CameraPart> camera_;
  std::unique_ptr<ProcAmpPart> procAmpPart_;
  LONG references_ = 1;
};

// The family's keys under HKLM, each replaced by the values a test gives (a key given no
// values is removed).
using StoredValues = std::vector<std::pair<std::wstring, DWORD>>;
void ReplaceKey(const std::wstring& path, const StoredValues& values);
std::optional<DWORD> StoredDword(const std::wstring& path, const wchar_t* name);
inline const std::wstring kCaptureKey = L"SYSTEM\\Corvane\\Zentra3\\Capture";
inline const std::wstring kCurrentSettingKey = L"SYSTEM\\Corvane\\Zentra3\\CurrentSetting";
inline std::wstring DefaultSettingKey(int sensor) {
  return L"SYSTEM\\Corvane\\Zentra3\\DefaultSetting\\" + std::to_wstring(sensor);
}
// Sets (or, with no value, removes) one value of the Capture key, keeping the others.
void SetCaptureValue(const wchar_t* name, std::optional<DWORD> value);

// A page shown in a window of the test, as a property frame shows it: its site notes the
// status changes, its object is connected, and Close applies (or not) and takes it down.
class ShownPage {
 public:
  ShownPage(const TunepaneModule& module, const CLSID& clsid, IUnknown* object);
  ~ShownPage();
  ShownPage(const ShownPage&) = delete;
  ShownPage& operator=(const ShownPage&) = delete;

  HRESULT ConnectResult() const { return connect_; }
  bool Shown() const { return dialog_ != nullptr; }
  HWND Dialog() const { return dialog_; }
  IPropertyPage* Page() const { return page_; }
  // The site was told the page changed.
  bool SiteToldDirty() const;

  // A person's drag of the slider to `position`, as its scroll message tells the page.
  void MoveSlider(int id, long position, int code = SB_THUMBTRACK) const;
  // The page's 500 ms tick, at once.
  void Tick() const;
  void Click(int id) const;
  long SliderPosition(int id) const;
  int ValueBox(int id) const;
  bool Checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
  bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE; }
  bool Visible(int id) const { return (GetWindowLongW(GetDlgItem(dialog_, id), GWL_STYLE) & WS_VISIBLE) != 0; }

  // Apply (when asked), then the page's end as the frame's OK or Cancel ends it.
  void Close(bool apply);

 private:
  struct Site;
  Site* site_ = nullptr;
  IPropertyPage* page_ = nullptr;
  HWND parent_ = nullptr;
  HWND dialog_ = nullptr;
  HRESULT connect_ = E_FAIL;
};

// The text of a control as UTF-8, for comparisons with the expected texts.
std::string ItemText(HWND dialog, int id);

}  // namespace tunepane_test
