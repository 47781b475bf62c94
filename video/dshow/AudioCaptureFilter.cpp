// CAudioCaptureFilter: the input list, the choice of the line input and the buffer size.
#include "video/dshow/AudioCaptureFilter.h"

#include <uuids.h>

#include "platform/dshowbase/MediaType.h"
#include "video/dshow/PinSearch.h"

using Microsoft::WRL::ComPtr;

namespace {

// Names under which sound cards offer their line input.
const wchar_t* const kLineInputNames[] = {L"Line In", L"Line-In", L"Line_In", L"LineIn", L"Line"};

// The level that lets the mixer choose.
constexpr double kAutomaticLevel = -1.0;

// Empty for a pin without a mixer line; callers skip such a pin.
ComPtr<IAMAudioInputMixer> MixerOf(IPin* pPin) { return QueryAs<IAMAudioInputMixer>(pPin, IID_IAMAudioInputMixer); }

}  // namespace

CAudioCaptureFilter::CAudioCaptureFilter(IGraphBuilder* pGraph, LPCWSTR pszFriendlyName)
    : CDeviceFilter(pGraph, L"Audio Capture", CLSID_AudioInputDeviceCategory, pszFriendlyName, nullptr) {}

// A second call returns at once and so keeps the input chosen since the first. FillInputs must
// precede EnableLineInput, which searches the list it builds.
BOOL CAudioCaptureFilter::Add() {
  if (m_filter) return TRUE;
  if (!CDeviceFilter::Add()) return FALSE;
  FillInputs();
  EnableLineInput();
  SuggestBuffer();
  return TRUE;
}

// The list holds references to the filter's pins, so it is emptied before the base class takes the
// filter away.
void CAudioCaptureFilter::Remove() {
  m_inputs.RemoveAll();
  CDeviceFilter::Remove();
}

void CAudioCaptureFilter::FillInputs() {
  m_inputs.RemoveAll();
  ForEachPin(m_filter.Get(), [&](IPin* pPin) {
    PIN_DIRECTION direction;
    if (FAILED(pPin->QueryDirection(&direction)) || direction != PINDIR_INPUT) return true;
    Input input;
    input.strName = GetPinName(pPin);
    input.pin = pPin;
    m_inputs.AddTail(input);
    return true;
  });
}

// Goes through the pins in order and stops at the first that bears one of the names, whatever the
// name's place in the table. The whole name must match, ignoring case: "LINE IN" does, "Line In 2"
// does not. The line input gets the full level 1.0, not the automatic one.
void CAudioCaptureFilter::EnableLineInput() {
  for (POSITION pos = m_inputs.GetHeadPosition(); pos != nullptr;) {
    const Input& input = m_inputs.GetNext(pos);
    for (const wchar_t* pszLine : kLineInputNames) {
      if (input.strName.CompareNoCase(pszLine) != 0) continue;
      if (ComPtr<IAMAudioInputMixer> mixer = MixerOf(input.pin.Get())) {
        mixer->put_Enable(TRUE);
        mixer->put_MixLevel(1.0);
      }
      return;
    }
  }
  // No line input by name: the first input is taken instead. With an empty list InputAt(0) gives
  // nullptr and nothing happens.
  SelectInput(0);
}

// Runs as part of Add because a buffer suggestion has to reach the output pin before it is
// connected. A pin without either interface, or a format without a byte rate, keeps the driver's
// own buffer.
void CAudioCaptureFilter::SuggestBuffer() {
  const ComPtr<IPin> pin = FindPin(m_filter.Get(), PINDIR_OUTPUT);
  ComPtr<IAMStreamConfig> config;
  ComPtr<IAMBufferNegotiation> negotiation;
  if (!pin || FAILED(pin.As(&config)) || FAILED(pin.As(&negotiation))) return;
  AM_MEDIA_TYPE* pType = nullptr;
  if (FAILED(config->GetFormat(&pType)) || pType == nullptr) return;
  DWORD nBytesPerSecond = 0;
  if (pType->formattype == FORMAT_WaveFormatEx && pType->pbFormat != nullptr &&
      pType->cbFormat >= sizeof(WAVEFORMATEX)) {
    nBytesPerSecond = reinterpret_cast<const WAVEFORMATEX*>(pType->pbFormat)->nAvgBytesPerSec;
  }
  dshowbase::DeleteMediaType(pType);
  if (nBytesPerSecond == 0) return;
  ALLOCATOR_PROPERTIES properties;
  // At 176400 bytes a second this gives 176400 * 40 / 1000 = 7056 bytes. The product is taken in
  // 64 bits because a DWORD would overflow at high rates.
  properties.cbBuffer = static_cast<long>(static_cast<ULONGLONG>(nBytesPerSecond) * kBufferMilliseconds / 1000);
  // In a suggestion -1 means no preference, so only the buffer size is asked for.
  properties.cBuffers = -1;
  properties.cbAlign = -1;
  properties.cbPrefix = -1;
  negotiation->SuggestAllocatorProperties(&properties);
}

// Counts nIndex down to 0 along the list. With two inputs, index 2 is still 1 after the first step
// and the list ends before it reaches 0 at a node, which gives nullptr. The pointer refers to the
// list's own element and is valid only until FillInputs or Remove empties it.
const CAudioCaptureFilter::Input* CAudioCaptureFilter::InputAt(INT_PTR nIndex) const {
  if (nIndex < 0) return nullptr;
  for (POSITION pos = m_inputs.GetHeadPosition(); pos != nullptr; --nIndex) {
    const Input& input = m_inputs.GetNext(pos);
    if (nIndex == 0) return &input;
  }
  return nullptr;
}

CString CAudioCaptureFilter::GetInputName(INT_PTR nIndex) const {
  const Input* pInput = InputAt(nIndex);
  return pInput != nullptr ? pInput->strName : CString();
}

void CAudioCaptureFilter::SelectInput(INT_PTR nIndex) {
  const Input* pInput = InputAt(nIndex);
  if (pInput == nullptr) return;
  if (ComPtr<IAMAudioInputMixer> mixer = MixerOf(pInput->pin.Get())) {
    mixer->put_Enable(TRUE);
    mixer->put_MixLevel(kAutomaticLevel);
  }
}

// Inputs without a mixer are passed over but still counted, so the result fits GetInputName and
// SelectInput.
INT_PTR CAudioCaptureFilter::GetFirstEnabledInput() const {
  INT_PTR nIndex = 0;
  for (POSITION pos = m_inputs.GetHeadPosition(); pos != nullptr; ++nIndex) {
    BOOL bEnabled = FALSE;
    const ComPtr<IAMAudioInputMixer> mixer = MixerOf(m_inputs.GetNext(pos).pin.Get());
    if (mixer && SUCCEEDED(mixer->get_Enable(&bEnabled)) && bEnabled) return nIndex;
  }
  return -1;
}

void CAudioCaptureFilter::SetLevel(double dLevel) {
  for (POSITION pos = m_inputs.GetHeadPosition(); pos != nullptr;) {
    if (ComPtr<IAMAudioInputMixer> mixer = MixerOf(m_inputs.GetNext(pos).pin.Get())) mixer->put_MixLevel(dLevel);
  }
}
