#pragma once
// CBasePropertyPage: IPropertyPage of a page drawn by a dialog template of the server's
// resources. The derived page connects to the objects it edits, handles its dialog's
// messages and applies its changes; the base keeps the site, the dirty flag and the window.
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include "platform/dshowbase/Unknown.h"

namespace dshowbase {

class CBasePropertyPage : public CUnknown, public IPropertyPage {
 public:
  // `dialogId` and `titleId` name a dialog template and a string of the server's resources.
  CBasePropertyPage(int dialogId, int titleId);
  ~CBasePropertyPage() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
  IUnknown* Identity() override { return static_cast<IPropertyPage*>(this); }

  // IPropertyPage
  STDMETHODIMP SetPageSite(IPropertyPageSite* site) override;
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
  STDMETHODIMP Deactivate() override;
  STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
  STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override;
  STDMETHODIMP Show(UINT command) override;
  STDMETHODIMP Move(LPCRECT rect) override;
  STDMETHODIMP IsPageDirty() override;
  STDMETHODIMP Apply() override;
  STDMETHODIMP Help(LPCOLESTR helpDir) override;
  STDMETHODIMP TranslateAccelerator(MSG* msg) override;

  // The derived page's part.
  virtual HRESULT OnConnect(IUnknown* object) { return S_OK; }
  virtual HRESULT OnDisconnect() { return S_OK; }
  virtual HRESULT OnActivate() { return S_OK; }
  virtual HRESULT OnDeactivate() { return S_OK; }
  virtual HRESULT OnApplyChanges() { return S_OK; }
  // The dialog's messages; the base answers FALSE (not handled).
  virtual INT_PTR OnReceiveMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  // Marks the page changed and tells the frame (which enables Apply).
  void SetDirty();
  HWND Window() const { return window_; }

 protected:
  bool dirty_ = false;
  bool connected_ = false;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  const int dialogId_;
  const int titleId_;
  IPropertyPageSite* site_ = nullptr;  // held
  HWND window_ = nullptr;
};

}  // namespace dshowbase
