/*
 * Runs the property pages outside a real property frame. TunepaneModule makes a page straight from
 * the DLL, and ShownPage connects it to an object, activates it in a plain window and drives it
 * with the messages its controls would send. When that object is a FakeFilter, the page's Set
 * calls end in its tables and its call log, where a test reads them back. The registry helpers
 * prepare and inspect stored values under HKLM. A TunepaneModule has to outlive the pages made
 * from it, since their code is in its DLL.
 */
#include "proppages/tests/PageTestSupport.h"

#include <gtest/gtest.h>

#include "testsupport/ProgramFolder.h"

namespace tunepane_test {

namespace {

// The replaced function takes no arguments, so the language reaches it through this variable. It
// is shared by the whole process: a later TunepaneModule changes the answer for an earlier one
// too.
LANGID g_language = 1033;
LANGID WINAPI TestLanguage() { return g_language; }

// Two camera-control ids that bypass the tables: Set on the first is noted but not stored, and Get
// on the second answers from `sensor`.
constexpr long kCommandChannel = 1291;
constexpr long kQuerySensor = 1297;

}  // namespace

// ---- TunepaneModule ----

TunepaneModule::TunepaneModule(LANGID language)
    : library_(testsupport::BesideThisProgram(L"Tunepane.dll").c_str()) {
  g_language = language;
  if (library_.Loaded()) {
    patch_ = std::make_unique<testsupport::ImportPatch>(library_.Module(), "kernel32.dll", "GetSystemDefaultLangID",
                                                        reinterpret_cast<void*>(&TestLanguage));
  }
}

// The patch goes first, while `library_` still holds the module it was made on.
TunepaneModule::~TunepaneModule() { patch_.reset(); }

// Calls DllGetClassObject directly, so the class need not be registered. On success the caller
// owns one reference to the page; on failure `*page` is null if the factory was not reached.
HRESULT TunepaneModule::Create(const CLSID& clsid, IPropertyPage** page) const {
  *page = nullptr;
  auto* getClassObject = library_.Get<HRESULT STDAPICALLTYPE(REFCLSID, REFIID, void**)>("DllGetClassObject");
  if (!getClassObject) return E_FAIL;
  IClassFactory* factory = nullptr;
  HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(page));
  factory->Release();
  return hr;
}

HRESULT TunepaneModule::Register(bool registering) const {
  auto* entry = library_.Get<HRESULT STDAPICALLTYPE()>(registering ? "DllRegisterServer" : "DllUnregisterServer");
  return entry ? entry() : E_FAIL;
}

// ---- FakeFilter ----

template <class Interface>
struct FakeFilter::Part : Interface {
  // Each part is a separate interface pointer that forwards IUnknown to the owner, so both parts
  // share one identity and one reference count. It keeps only a reference to the owner and must
  // not outlive it.
  explicit Part(FakeFilter& owner, bool cameraControl) : owner(owner), cameraControl(cameraControl) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override { return owner.QueryInterface(riid, out); }
  STDMETHODIMP_(ULONG) AddRef() override { return owner.AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return owner.Release(); }

  std::map<long, FakeControl>& Table() const { return cameraControl ? owner.cameraControls : owner.procAmp; }

  STDMETHODIMP GetRange(long property, long* minimum, long* maximum, long* step, long* defaultValue,
                        long* caps) override {
    // A control exists only if the test put it in the map; a missing id is reported as
    // unsupported, not added.
    auto it = Table().find(property);
    if (it == Table().end()) return E_PROP_ID_UNSUPPORTED;
    *minimum = it->second.minimum;
    *maximum = it->second.maximum;
    *step = it->second.step;
    *defaultValue = it->second.defaultValue;
    *caps = it->second.caps;
    return S_OK;
  }
  STDMETHODIMP Set(long property, long value, long flags) override {
    // Noted before the lookup, so `sets` also shows calls that are then refused.
    owner.sets.push_back({cameraControl, property, value, flags});
    if (cameraControl && property == kCommandChannel) return S_OK;
    auto it = Table().find(property);
    if (it == Table().end()) return E_PROP_ID_UNSUPPORTED;
    // The value is not held to the range: with a maximum of 99, a Set of 150 is stored as 150.
    it->second.value = value;
    it->second.flags = flags;
    return S_OK;
  }
  STDMETHODIMP Get(long property, long* value, long* flags) override {
    if (cameraControl && property == kQuerySensor) {
      if (!owner.sensor) {
        // The failure is given both as the thread's last error and as the HRESULT, so a caller can
        // read it either way.
        SetLastError(ERROR_GEN_FAILURE);
        return HRESULT_FROM_WIN32(ERROR_GEN_FAILURE);
      }
      *value = *owner.sensor;
      *flags = 2;
      return S_OK;
    }
    auto it = Table().find(property);
    if (it == Table().end()) return E_PROP_ID_UNSUPPORTED;
    *value = it->second.value;
    *flags = it->second.flags;
    return S_OK;
  }

  FakeFilter& owner;
  const bool cameraControl;
};

struct FakeFilter::CameraPart : Part<IAMCameraControl> {
  using Part::Part;
};
struct FakeFilter::ProcAmpPart : Part<IAMVideoProcAmp> {
  using Part::Part;
};

FakeFilter::FakeFilter()
    : camera_(std::make_unique<CameraPart>(*this, true)), procAmpPart_(std::make_unique<ProcAmpPart>(*this, false)) {}

// A withheld interface is refused just like an unknown one. The flags are read at each query, so a
// test has to set them before the page connects.
STDMETHODIMP FakeFilter::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (IsEqualIID(riid, IID_IUnknown)) {
    *out = static_cast<IUnknown*>(this);
  } else if (IsEqualIID(riid, IID_IAMCameraControl) && offerCameraControl) {
    *out = static_cast<IAMCameraControl*>(camera_.get());
  } else if (IsEqualIID(riid, IID_IAMVideoProcAmp) && offerProcAmp) {
    *out = static_cast<IAMVideoProcAmp*>(procAmpPart_.get());
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// The test owns the filter; the count only tells whether the pages gave back what they took.
STDMETHODIMP_(ULONG) FakeFilter::Release() { return InterlockedDecrement(&references_); }

// The channel carries its sub-command in the flags argument, so the pair is turned round:
// Set(1291, 5, 2) comes out as (2, 5).
std::vector<std::pair<long, long>> FakeFilter::Commands() const {
  std::vector<std::pair<long, long>> commands;
  for (const SetCall& call : sets) {
    if (call.cameraControl && call.property == kCommandChannel) commands.emplace_back(call.flags, call.value);
  }
  return commands;
}

// ---- Registry ----

void ReplaceKey(const std::wstring& path, const StoredValues& values) {
  // Old values and subkeys go first, so nothing from an earlier test remains. The results are not
  // checked, because the key may not exist yet.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
  if (values.empty()) return;
  HKEY key = nullptr;
  // A failed assertion leaves only this function; the calling test goes on.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  for (const auto& [name, value] : values) {
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  }
  RegCloseKey(key);
}

// A value of another type gives nullopt, just as a missing one does.
std::optional<DWORD> StoredDword(const std::wstring& path, const wchar_t* name) {
  DWORD value = 0, size = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

void SetCaptureValue(const wchar_t* name, std::optional<DWORD> value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCaptureKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  if (value)
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value), sizeof(DWORD));
  else
    RegDeleteValueW(key, name);
  RegCloseKey(key);
}

// ---- ShownPage ----

struct ShownPage::Site : IPropertyPageSite {
  virtual ~Site() = default;
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IPropertyPageSite)) return E_NOINTERFACE;
    *out = static_cast<IPropertyPageSite*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references);
    // The count starts at 1 for ShownPage's own reference; a page that still holds the site keeps
    // it alive after that one is released.
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP OnStatusChange(DWORD flags) override {
    // Once set, the flag stays set for the life of the site.
    if (flags & PROPPAGESTATUS_DIRTY) toldDirty = true;
    return S_OK;
  }
  STDMETHODIMP GetLocaleID(LCID* locale) override {
    if (!locale) return E_POINTER;
    *locale = LOCALE_USER_DEFAULT;
    return S_OK;
  }
  STDMETHODIMP GetPageContainer(IUnknown** container) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

  LONG references = 1;
  bool toldDirty = false;
};

// Follows the frame's order: site, objects, size, activation, show. A failure on the way leaves
// `dialog_` null, so Shown() is false, and the destructor takes down whatever was made.
ShownPage::ShownPage(const TunepaneModule& module, const CLSID& clsid, IUnknown* object) {
  if (FAILED(module.Create(clsid, &page_)) || !page_) return;
  site_ = new Site;
  page_->SetPageSite(site_);
  connect_ = page_->SetObjects(1, &object);
  // A refused object ends here without a window; ConnectResult() tells the test why.
  if (FAILED(connect_)) return;
  PROPPAGEINFO info{};
  // The title is allocated for the caller, so it is freed at once; only the size is used.
  if (SUCCEEDED(page_->GetPageInfo(&info))) CoTaskMemFree(info.pszTitle);
  // Registered once per process, since registering the same class name again would fail and give a
  // zero atom.
  static const ATOM frameClass = [] {
    WNDCLASSW frame{};
    frame.lpfnWndProc = DefWindowProcW;
    frame.hInstance = GetModuleHandleW(nullptr);
    frame.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    frame.lpszClassName = L"TunepaneTestFrame";
    return RegisterClassW(&frame);
  }();
  // The size is that of the whole window, so the margin leaves room for caption and borders: a 300
  // x 200 page gets a 340 x 260 frame.
  parent_ = CreateWindowExW(0, MAKEINTATOM(frameClass), L"page under test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                            info.size.cx + 40, info.size.cy + 60, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!parent_) ADD_FAILURE() << "no frame window: error " << GetLastError() << " class " << frameClass << " size " << info.size.cx;
  RECT rect{0, 0, info.size.cx, info.size.cy};
  const HRESULT activated = page_->Activate(parent_, &rect, TRUE);
  if (FAILED(activated)) {
    ADD_FAILURE() << "the page did not activate in " << parent_ << ": " << std::hex << activated << " error " << std::dec << GetLastError();
    return;
  }
  page_->Show(SW_SHOW);
  // Activate does not hand out the page's window, so it is taken as the frame's first child.
  dialog_ = GetWindow(parent_, GW_CHILD);
}

ShownPage::~ShownPage() {
  if (page_) {
    // Skipped after Close, which clears `dialog_`, so the page is not deactivated twice.
    if (dialog_) page_->Deactivate();
    page_->SetObjects(0, nullptr);
    page_->SetPageSite(nullptr);
    page_->Release();
  }
  if (site_) site_->Release();
  if (parent_) DestroyWindow(parent_);
}

bool ShownPage::SiteToldDirty() const { return site_ && site_->toldDirty; }

void ShownPage::MoveSlider(int id, long position, int code) const {
  HWND slider = GetDlgItem(dialog_, id);
  // TBM_SETPOS does not notify the parent, so the scroll message is sent separately. Its high word
  // carries the position only for the two thumb codes, as a trackbar sends it; for other codes it
  // is 0 and the page has to ask the slider.
  SendMessageW(slider, TBM_SETPOS, TRUE, position);
  SendMessageW(dialog_, WM_HSCROLL, MAKEWPARAM(code, code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? position : 0),
               reinterpret_cast<LPARAM>(slider));
}

// Sent, not posted, so the page has handled the tick when this returns.
void ShownPage::Tick() const { SendMessageW(dialog_, WM_TIMER, 1, 0); }

void ShownPage::Click(int id) const {
  // What a click does to the button, told to the page as the button tells it: also for the
  // buttons the dialogs keep hidden.
  HWND button = GetDlgItem(dialog_, id);
  const LONG type = GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK;
  // Only an automatic check box is toggled here; for other types, radio buttons included, any
  // change of the check is left to the page's handler.
  if (type == BS_AUTOCHECKBOX) SendMessageW(button, BM_SETCHECK, Checked(id) ? BST_UNCHECKED : BST_CHECKED, 0);
  SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

long ShownPage::SliderPosition(int id) const {
  return static_cast<long>(SendMessageW(GetDlgItem(dialog_, id), TBM_GETPOS, 0, 0));
}

int ShownPage::ValueBox(int id) const {
  BOOL ok = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(dialog_, id, &ok, TRUE));
  // Text that is not a number gives -99999, which keeps an empty box apart from a 0.
  return ok ? value : -99999;
}

// Apply comes while the dialog still exists, since the page may read its controls. The page and
// site stay until the destructor, so SiteToldDirty() still answers afterwards.
void ShownPage::Close(bool apply) {
  if (!page_) return;
  if (apply) {
    EXPECT_EQ(page_->Apply(), S_OK);
  }
  if (dialog_) page_->Deactivate();
  dialog_ = nullptr;
}

// Text beyond 255 UTF-16 units is cut. Each unit takes at most 3 bytes in UTF-8, so 255 x 3 + 1 =
// 766 bytes fit the buffer.
std::string ItemText(HWND dialog, int id) {
  wchar_t text[256] = {};
  GetDlgItemTextW(dialog, id, text, 256);
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof(utf8), nullptr, nullptr);
  return utf8;
}

}  // namespace tunepane_test
