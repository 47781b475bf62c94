/*
 * Lets a user pick one of the capture pin's sizes and a frame rate in a property page. OnConnect
 * obtains the pin's IAMStreamConfig, which the other steps need. OnActivate reads the pin's
 * capabilities into choices_ and the size list, and OnApplyChanges turns the selected entry and
 * the typed rate into a media type for SetFormat. Edits in either control only mark the page
 * dirty.
 */
#include "platform/capturefilter/FormatPage.h"

#include <strsafe.h>

#include <new>
#include <string>

#include "platform/capturefilter/KsMediaTypes.h"
#include "platform/capturefilter/resource.h"

namespace capturefilter {

namespace {

constexpr double kUnitsPerSecond = 10000000.0;

// Turns a frame interval in 100 ns units into frames per second: 333333 gives "30.000". A zero or
// negative interval gives empty text, which also avoids a division by zero.
std::wstring RateText(REFERENCE_TIME interval) {
  if (interval <= 0) return {};
  wchar_t text[32];
  StringCchPrintfW(text, 32, L"%.3f", kUnitsPerSecond / static_cast<double>(interval));
  return text;
}

}  // namespace

CFormatPage::CFormatPage() : CBasePropertyPage(IDD_FORMAT_PAGE, IDS_FORMAT_TITLE) {}

dshowbase::CUnknown* CFormatPage::Create(HRESULT* hr) {
  // The nothrow form turns a failed allocation into a null return with E_OUTOFMEMORY instead of an
  // exception.
  auto* page = new (std::nothrow) CFormatPage;
  *hr = page ? S_OK : E_OUTOFMEMORY;
  return page;
}

HRESULT CFormatPage::OnConnect(IUnknown* object) {
  if (!object) return E_POINTER;
  // A second connect without a disconnect is refused, since it would overwrite the pointer and
  // leak its reference.
  if (config_) return E_UNEXPECTED;
  return object->QueryInterface(IID_IAMStreamConfig, reinterpret_cast<void**>(&config_));
}

HRESULT CFormatPage::OnDisconnect() {
  if (config_) config_->Release();
  config_ = nullptr;
  choices_.clear();
  return S_OK;
}

HRESULT CFormatPage::OnActivate() {
  if (!config_) return E_UNEXPECTED;
  choices_.clear();
  int count = 0, size = 0;
  HRESULT hr = config_->GetNumberOfCapabilities(&count, &size);
  if (FAILED(hr)) return hr;
  // GetStreamCaps writes its caps as raw bytes into choice.caps, so a pin with another structure
  // size must be turned away first.
  if (size != sizeof(VIDEO_STREAM_CONFIG_CAPS)) return E_UNEXPECTED;
  AM_MEDIA_TYPE* current = nullptr;
  config_->GetFormat(&current);
  const VIDEOINFOHEADER* currentInfo = current ? VideoInfoOf(*current) : nullptr;
  HWND sizes = GetDlgItem(Window(), IDC_FORMAT_SIZE);
  int selected = 0;
  for (int i = 0; i < count; ++i) {
    Choice choice;
    AM_MEDIA_TYPE* type = nullptr;
    if (config_->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&choice.caps)) != S_OK) continue;
    choice.type = *type;
    dshowbase::DeleteMediaType(type);
    const VIDEOINFOHEADER* info = VideoInfoOf(choice.type);
    if (!info) continue;
    wchar_t text[64];
    StringCchPrintfW(text, 64, L"%ld x %ld", static_cast<long>(info->bmiHeader.biWidth),
                     static_cast<long>(info->bmiHeader.biHeight));
    // List entries and choices_ grow in step, and a skipped capability adds to neither, so a list
    // index serves directly as an index into choices_. The list must therefore keep insertion
    // order.
    SendMessageW(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (currentInfo && currentInfo->bmiHeader.biWidth == info->bmiHeader.biWidth &&
        currentInfo->bmiHeader.biHeight == info->bmiHeader.biHeight)
      selected = static_cast<int>(choices_.size());
    choices_.push_back(std::move(choice));
  }
  SendMessageW(sizes, CB_SETCURSEL, selected, 0);
  const REFERENCE_TIME interval = currentInfo ? currentInfo->AvgTimePerFrame : 0;
  SetDlgItemTextW(Window(), IDC_FORMAT_RATE, RateText(interval).c_str());
  SetDlgItemTextW(Window(), IDC_FORMAT_SPACE,
                  current && IsEqualGUID(current->subtype, MEDIASUBTYPE_RGB24) ? L"RGB 24" : L"");
  if (current) dshowbase::DeleteMediaType(current);
  return S_OK;
}

HRESULT CFormatPage::OnApplyChanges() {
  if (!config_) return E_UNEXPECTED;
  const LRESULT index = SendDlgItemMessageW(Window(), IDC_FORMAT_SIZE, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL returns -1 when nothing is selected, for instance when the list is empty.
  if (index < 0 || static_cast<size_t>(index) >= choices_.size()) return E_UNEXPECTED;
  Choice& choice = choices_[static_cast<size_t>(index)];
  dshowbase::CMediaType type = choice.type;
  auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat);
  wchar_t text[32] = {};
  GetDlgItemTextW(Window(), IDC_FORMAT_RATE, text, 32);
  const double rate = wcstod(text, nullptr);
  // Text without a leading number parses as 0 and leaves the interval of the chosen capability. A
  // typed 60 gives 166667; if the shortest interval allowed is 333333, that is used instead.
  if (rate > 0) {
    // Kept within the format's frame intervals.
    REFERENCE_TIME interval = static_cast<REFERENCE_TIME>(kUnitsPerSecond / rate + 0.5);
    if (interval < choice.caps.MinFrameInterval) interval = choice.caps.MinFrameInterval;
    if (interval > choice.caps.MaxFrameInterval) interval = choice.caps.MaxFrameInterval;
    info->AvgTimePerFrame = interval;
  }
  const HRESULT hr = config_->SetFormat(&type);
  // Shows the rate after limiting, so the 60 typed above reads back as 30.000.
  SetDlgItemTextW(Window(), IDC_FORMAT_RATE, RateText(info->AvgTimePerFrame).c_str());
  return hr;
}

INT_PTR CFormatPage::OnReceiveMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const int control = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if ((control == IDC_FORMAT_SIZE && code == CBN_SELCHANGE) || (control == IDC_FORMAT_RATE && code == EN_CHANGE)) {
      SetDirty();
      return TRUE;
    }
  }
  return CBasePropertyPage::OnReceiveMessage(dialog, message, wParam, lParam);
}

}  // namespace capturefilter
