// WordServer.exe: "Word.Application" as a program of its own, started by COM for each client
// (one application object per process). /RegServer and /UnregServer write and remove its
// registration; -Embedding is how COM starts it. It ends when the client has let every object
// go, a few seconds after Quit, or when no client comes within a minute.
#include <windows.h>
#include <objbase.h>

#include <string>

#include "AutomationObjects.h"

namespace {

// {4E1C7A52-9B3D-4F61-A8C2-5D7E0B913A46}
const CLSID CLSID_WordStandin = {0x4e1c7a52, 0x9b3d, 0x4f61, {0xa8, 0xc2, 0x5d, 0x7e, 0x0b, 0x91, 0x3a, 0x46}};
constexpr wchar_t kClsid[] = L"{4E1C7A52-9B3D-4F61-A8C2-5D7E0B913A46}";
constexpr wchar_t kProgId[] = L"Word.Application";
constexpr UINT kNoClientMilliseconds = 60000;
// How long the client has after Quit to let its objects go.
constexpr UINT kQuitGraceMilliseconds = 3000;

class CApplicationFactory : public IClassFactory {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a static object of the process.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (pOuter != nullptr) return CLASS_E_NOAGGREGATION;
    if (m_bMade) return CO_E_SERVER_STOPPING;  // one application per process
    IDispatch* pApplication = wordserver::CreateApplication();
    m_bMade = true;
    const HRESULT hr = pApplication->QueryInterface(riid, ppv);
    pApplication->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
  bool m_bMade = false;
};

bool SetValue(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY hKey = nullptr;
  if (::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) != ERROR_SUCCESS) return false;
  const LONG result = ::RegSetValueExW(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(hKey);
  return result == ERROR_SUCCESS;
}

int Register() {
  wchar_t path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 1;
  const std::wstring clsidKey = std::wstring(L"CLSID\\") + kClsid;
  const bool ok = SetValue(HKEY_CLASSES_ROOT, kProgId, nullptr, L"Word processor stand-in") &&
                  SetValue(HKEY_CLASSES_ROOT, std::wstring(kProgId) + L"\\CLSID", nullptr, kClsid) &&
                  SetValue(HKEY_CLASSES_ROOT, clsidKey, nullptr, L"Word processor stand-in") &&
                  SetValue(HKEY_CLASSES_ROOT, clsidKey + L"\\ProgID", nullptr, kProgId) &&
                  SetValue(HKEY_CLASSES_ROOT, clsidKey + L"\\LocalServer32", nullptr, std::wstring(L"\"") + path + L"\"");
  return ok ? 0 : 1;
}

int Unregister() {
  ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
  ::RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + kClsid).c_str());
  return 0;
}

bool HasSwitch(const wchar_t* commandLine, const wchar_t* name) {
  const std::wstring line(commandLine != nullptr ? commandLine : L"");
  for (const wchar_t* prefix : {L"/", L"-"}) {
    const std::wstring option = prefix + std::wstring(name);
    for (std::size_t at = line.find(option); at != std::wstring::npos; at = line.find(option, at + 1)) {
      const std::size_t end = at + option.size();
      if ((at == 0 || line[at - 1] == L' ') && (end == line.size() || line[end] == L' ')) return true;
    }
  }
  return false;
}

int Serve() {
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  static CApplicationFactory factory;
  DWORD cookie = 0;
  if (FAILED(::CoRegisterClassObject(CLSID_WordStandin, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie))) {
    ::CoUninitialize();
    return 1;
  }
  // Without a client within the minute the process ends by itself.
  const UINT_PTR noClientTimer = ::SetTimer(nullptr, 0, kNoClientMilliseconds, nullptr);
  UINT_PTR quitTimer = 0;
  MSG msg;
  while (!wordserver::AllObjectsGone() && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == noClientTimer) {
      ::KillTimer(nullptr, noClientTimer);
      if (!wordserver::ApplicationMade()) break;
      continue;
    }
    if (quitTimer != 0 && msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == quitTimer) break;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    if (quitTimer == 0 && wordserver::QuitCalled()) quitTimer = ::SetTimer(nullptr, 0, kQuitGraceMilliseconds, nullptr);
  }
  ::CoRevokeClassObject(cookie);
  // A client that kept objects past Quit may still call them: tearing the apartment down
  // would wait for those calls forever, so the process just ends.
  if (wordserver::AllObjectsGone() || !wordserver::ApplicationMade()) ::CoUninitialize();
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  if (HasSwitch(commandLine, L"RegServer")) return Register();
  if (HasSwitch(commandLine, L"UnregServer")) return Unregister();
  return Serve();
}
