// CAnalogInputFilters: building the capture device into the graph, and its pins, crossbar,
// TV standards and audio inputs.
#include "video/dshow/AnalogInputFilters.h"

#include <uuids.h>

#include <cstdlib>

#include "video/dshow/LiveCapture.h"
#include "platform/dshowbase/MediaType.h"
#include "video/dshow/PinSearch.h"
#include "video/dshow/PropertyPages.h"

using Microsoft::WRL::ComPtr;

namespace {

// One row per class of TV standards. SetTVStandard takes the first row whose nClass matches and
// tries its preferred standards from left to right.
struct StandardPreference {
  int nClass;
  long preferred[7];  // in order of preference, 0 ends the list early
  long fallback;      // set when the decoder offers none of the preferred
};

// The NTSC row fills two of the seven places; the language sets the rest to 0. Each fallback is a
// standard that its own preferred list does not hold.
const StandardPreference kStandardPreferences[] = {
    {TV_STANDARD_NTSC, {AnalogVideo_NTSC_M, AnalogVideo_NTSC_M_J}, AnalogVideo_NTSC_433},
    {TV_STANDARD_PAL,
     {AnalogVideo_PAL_D, AnalogVideo_PAL_B, AnalogVideo_PAL_H, AnalogVideo_PAL_I, AnalogVideo_PAL_M, AnalogVideo_PAL_N,
      AnalogVideo_PAL_60},
     AnalogVideo_PAL_N_COMBO},
    {TV_STANDARD_SECAM,
     {AnalogVideo_SECAM_B, AnalogVideo_SECAM_D, AnalogVideo_SECAM_G, AnalogVideo_SECAM_H, AnalogVideo_SECAM_K,
      AnalogVideo_SECAM_K1, AnalogVideo_SECAM_L},
     AnalogVideo_SECAM_L1},
};

// Empty when there is no pin or the pin has no IAMStreamConfig, so callers test the result before
// they use it.
ComPtr<IAMStreamConfig> StreamConfigOf(IPin* pPin) {
  ComPtr<IAMStreamConfig> config;
  if (pPin != nullptr) pPin->QueryInterface(IID_PPV_ARGS(&config));
  return config;
}

// Gives a view into the type's own format block, not a copy: writes through it change pType, and
// the pointer is dead once DeleteMediaType has run. The format GUID and the block size are both
// checked before the cast, so a shorter block or another format type gives nullptr.
VIDEOINFOHEADER* VideoInfoOf(AM_MEDIA_TYPE* pType) {
  if (pType == nullptr || pType->formattype != FORMAT_VideoInfo || pType->pbFormat == nullptr ||
      pType->cbFormat < sizeof(VIDEOINFOHEADER)) {
    return nullptr;
  }
  return reinterpret_cast<VIDEOINFOHEADER*>(pType->pbFormat);
}

// Bytes of a picture whose rows are padded to 4 bytes; 0 when it does not fit a DIB's size field.
DWORD PaddedImageSize(LONG nWidth, LONG nHeight, WORD nBitCount) {
  if (nWidth <= 0 || nHeight == 0) return 0;
  // Rounds the row up to whole 32-bit words. At 322 pixels of 24 bits: 7728 bits, plus 31 and
  // divided by 32 is 242 words, or 968 bytes where the pixels alone need 966.
  const ULONGLONG nRowBytes = (static_cast<ULONGLONG>(nWidth) * nBitCount + 31) / 32 * 4;
  // A negative height marks a top-down DIB, so its absolute value counts the rows. The 64-bit
  // product keeps an oversized picture from wrapping before it is compared with MAXDWORD.
  const ULONGLONG nSize = nRowBytes * static_cast<ULONGLONG>(std::llabs(nHeight));
  return nSize <= MAXDWORD ? static_cast<DWORD>(nSize) : 0;
}

}  // namespace

CAnalogInputFilters::CAnalogInputFilters(IGraphBuilder* pGraph, CLiveCapture* pSettings)
    : CLiveInputFilters(pGraph, pSettings) {}

// The renderer flags in the settings outlive this input set, so they go back to their defaults
// here, whatever Build chose from the video port and m_bGrabberAlways.
CAnalogInputFilters::~CAnalogInputFilters() {
  CAnalogInputFilters::ReleaseFilters();
  if (m_pSettings != nullptr) {
    m_pSettings->m_bUseMixingRenderer = FALSE;
    m_pSettings->m_bUseGrabber = TRUE;
  }
}

// Works in a fixed order: add the device, probe its preview, find the crossbar, clear the probe's
// filters, then apply input, standard, format, tee and sound. Only nAskFormat 0 opens the format
// pages. Whatever was created before a FALSE return stays in the members until the next Build,
// ReleaseFilters or the destructor.
BOOL CAnalogInputFilters::Build(int nAskFormat) {
  CAnalogInputFilters::ReleaseFilters();
  if (m_pGraph == nullptr || m_pSettings == nullptr) return FALSE;
  m_bHasPreviewPin = TRUE;
  m_pVideoCapture = std::make_unique<CVideoCaptureFilter>(m_pGraph, m_pSettings->GetDeviceName(),
                                                          m_pSettings->GetDeviceDisplayName());
  m_pAudioCapture = std::make_unique<CAudioCaptureFilter>(m_pGraph, m_pSettings->m_strAudioDeviceName);
  m_pSmartTee = std::make_unique<CSmartTeeFilter>(m_pGraph);
  m_pOverlayMixer = std::make_unique<COverlayMixerFilter>(m_pGraph);
  if (!m_pVideoCapture->Add()) return FALSE;

  // The builder must know this graph before RenderStream can work in it. CCaptureController later
  // borrows the same builder through GetBuilder, so it is kept as a member.
  if (FAILED(::CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_builder))) ||
      FAILED(m_builder->SetFiltergraph(m_pGraph))) {
    m_builder.Reset();
    return FALSE;
  }
  // Rendering the preview stream tells whether the device has a preview pin of its own; what
  // it rendered is taken away again below.
  const HRESULT hrRender =
      m_builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, GetCaptureFilter(), nullptr, nullptr);
  // VFW_S_NOPREVIEWPIN is a success code, so FAILED alone would not notice it. It says that the
  // preview was made from the capture pin, and GetPreviewPin must then not look for a preview pin.
  if (hrRender == VFW_S_NOPREVIEWPIN) {
    m_bHasPreviewPin = FALSE;
  } else if (FAILED(hrRender)) {
    return FALSE;
  }
  // Comes after the probe because RenderStream also brings in the filters upstream of an analog
  // device, the crossbar among them. RemoveDownstream then clears only the other side of the
  // capture filter.
  FindCrossbar();
  RemoveDownstream(m_pGraph, GetCaptureFilter());
  KeepFormatPagesSource();
  if (nAskFormat == 0) AskFormat();

  RouteCrossbarInput(m_pSettings->m_nCrossbarInputType);
  SetTVStandard(m_pSettings->m_nTVStandard);
  // A video port draws through the Overlay Mixer, so stills need the grabber on the capture pin.
  const BOOL bGrabber = HasVideoPort() || m_pSettings->m_bGrabberAlways;
  m_pSettings->m_bUseMixingRenderer = !bGrabber;
  m_pSettings->m_bUseGrabber = bGrabber;
  // The format is set while the capture pin is still unconnected; AddSmartTee comes after it
  // because a connection settles the pin's media type.
  SetCaptureFormat();
  AddSmartTee();
  AddAudio();
  return TRUE;
}

// Only a device with an analog video input pin gets a CCrossbarRoutes. For others m_pCrossbar
// stays empty, and the crossbar methods answer 0 or an empty name and route nothing.
void CAnalogInputFilters::FindCrossbar() {
  const ComPtr<IPin> analogIn = FindPinByCategory(GetCaptureFilter(), PINDIR_INPUT, PIN_CATEGORY_ANALOGVIDEOIN);
  if (analogIn) m_pCrossbar = std::make_unique<CCrossbarRoutes>(analogIn.Get());
}

void CAnalogInputFilters::KeepFormatPagesSource() {
  SetFormatPagesSource(StreamConfigOf(DeviceCapturePin().Get()).Get());
}

// Lets the user choose on the pages, then reads the pin's format back into the settings, from
// which SetCaptureFormat later takes the size. A zero width or height leaves the stored size
// alone.
void CAnalogInputFilters::AskFormat() {
  ShowFormatPages();
  const ComPtr<IAMStreamConfig> config = StreamConfigOf(DeviceCapturePin().Get());
  AM_MEDIA_TYPE* pType = nullptr;
  if (!config || FAILED(config->GetFormat(&pType))) return;
  if (const VIDEOINFOHEADER* pInfo = VideoInfoOf(pType)) {
    if (pInfo->bmiHeader.biWidth != 0 && pInfo->bmiHeader.biHeight != 0) {
      m_pSettings->m_nWidth = pInfo->bmiHeader.biWidth;
      m_pSettings->m_nHeight = pInfo->bmiHeader.biHeight;
    }
  }
  // GetFormat allocates the type and its format block, and the caller has to free both. pInfo
  // points into that block, so this comes last.
  dshowbase::DeleteMediaType(pType);
}

// Starts from the pin's current format and changes selected fields, so the rest stays as the
// driver gave it. When PaddedImageSize returns 0, for a width of 0 for example, no format is set
// at all.
void CAnalogInputFilters::SetCaptureFormat() {
  const ComPtr<IAMStreamConfig> config = StreamConfigOf(DeviceCapturePin().Get());
  AM_MEDIA_TYPE* pType = nullptr;
  if (!config || FAILED(config->GetFormat(&pType))) return;
  if (VIDEOINFOHEADER* pInfo = VideoInfoOf(pType)) {
    BITMAPINFOHEADER& header = pInfo->bmiHeader;
    const DWORD nImageSize = PaddedImageSize(m_pSettings->m_nWidth, m_pSettings->m_nHeight, header.biBitCount);
    if (nImageSize != 0) {
      pType->subtype = MEDIASUBTYPE_RGB24;
      header.biWidth = m_pSettings->m_nWidth;
      header.biHeight = m_pSettings->m_nHeight;
      header.biSizeImage = nImageSize;
      pInfo->AvgTimePerFrame = kCaptureFrameInterval;
      config->SetFormat(pType);
      // A preview pin of its own is a separate stream with a separate format, so it is offered the
      // same type as the capture pin.
      if (m_bHasPreviewPin) {
        const ComPtr<IPin> preview = FindPinByCategory(GetCaptureFilter(), PINDIR_OUTPUT, PIN_CATEGORY_PREVIEW);
        if (const ComPtr<IAMStreamConfig> previewConfig = StreamConfigOf(preview.Get())) {
          previewConfig->SetFormat(pType);
        }
      }
    }
  }
  dshowbase::DeleteMediaType(pType);
}

// Used only when the grabber always runs and there is no video port. Once the tee is in the graph,
// GetCapturePin and GetPreviewPin hand out its outputs in place of the device's pins.
void CAnalogInputFilters::AddSmartTee() {
  if (HasVideoPort() || !m_pSettings->m_bGrabberAlways) return;
  if (!m_pSmartTee->Add()) return;
  const ComPtr<IPin> capture = DeviceCapturePin();
  const ComPtr<IPin> teeInput = FindPin(m_pSmartTee->GetFilter(), PINDIR_INPUT);
  if (capture && teeInput) m_pGraph->Connect(capture.Get(), teeInput.Get());
}

void CAnalogInputFilters::AddAudio() {
  // Without an audio device name there is no device to find, and the set has no sound.
  if (!m_pAudioCapture->Add()) return;
  // An index of -1 means no input was chosen yet: the first enabled one is taken over from the
  // device. If none is enabled the setting stays -1, and the next Build asks again. m_bNotify is
  // off during the store and then returns to its earlier value.
  if (m_pSettings->m_nAudioInput == -1) {
    const BOOL bNotify = m_pSettings->m_bNotify;
    m_pSettings->m_bNotify = FALSE;
    m_pSettings->m_nAudioInput = static_cast<int>(m_pAudioCapture->GetFirstEnabledInput());
    m_pSettings->m_bNotify = bNotify;
  } else {
    m_pAudioCapture->SelectInput(m_pSettings->m_nAudioInput);
  }
}

ComPtr<IPin> CAnalogInputFilters::DeviceCapturePin() const {
  return FindPinByCategory(GetCaptureFilter(), PINDIR_OUTPUT, PIN_CATEGORY_CAPTURE);
}

ComPtr<IPin> CAnalogInputFilters::DeviceVideoPortPin() const {
  return FindPinByCategory(GetCaptureFilter(), PINDIR_OUTPUT, PIN_CATEGORY_VIDEOPORT);
}

ComPtr<IAMAnalogVideoDecoder> CAnalogInputFilters::Decoder() const {
  return QueryAs<IAMAnalogVideoDecoder>(GetCaptureFilter(), IID_IAMAnalogVideoDecoder);
}

BOOL CAnalogInputFilters::HasVideoPort() { return DeviceVideoPortPin() != nullptr; }

ComPtr<IPin> CAnalogInputFilters::GetCapturePin() {
  // GetFilter is tested as well as the pointer, because Build creates the tee object even when
  // AddSmartTee never adds its filter to the graph.
  if (m_pSmartTee && m_pSmartTee->GetFilter() != nullptr) {
    return FindPin(m_pSmartTee->GetFilter(), PINDIR_OUTPUT, L"Capture");
  }
  return DeviceCapturePin();
}

// Tries the sources in order: video port through the Overlay Mixer, Smart Tee, the device's
// preview pin, and last the capture pin. In the last case GetCapturePin returns the same pin,
// which CCaptureController::ConnectFilters detects and splits.
ComPtr<IPin> CAnalogInputFilters::GetPreviewPin() {
  if (const ComPtr<IPin> videoPort = DeviceVideoPortPin()) {
    if (!m_pOverlayMixer) return nullptr;
    // The mixer is added and connected on the first request only; later calls find its filter
    // present and just look up the output pin.
    if (m_pOverlayMixer->GetFilter() == nullptr) {
      if (!m_pOverlayMixer->Add()) return nullptr;
      const ComPtr<IPin> mixerInput = FindPin(m_pOverlayMixer->GetFilter(), PINDIR_INPUT);
      if (mixerInput) m_pGraph->Connect(videoPort.Get(), mixerInput.Get());
    }
    return FindPin(m_pOverlayMixer->GetFilter(), PINDIR_OUTPUT);
  }
  if (m_pSmartTee && m_pSmartTee->GetFilter() != nullptr) {
    return FindPin(m_pSmartTee->GetFilter(), PINDIR_OUTPUT, L"Preview");
  }
  if (m_bHasPreviewPin) return FindPinByCategory(GetCaptureFilter(), PINDIR_OUTPUT, PIN_CATEGORY_PREVIEW);
  return DeviceCapturePin();
}

ComPtr<IPin> CAnalogInputFilters::GetAudioPin() {
  if (!m_pAudioCapture) return nullptr;
  return FindPin(m_pAudioCapture->GetFilter(), PINDIR_OUTPUT);
}

int CAnalogInputFilters::GetCrossbarInputCount() { return m_pCrossbar ? m_pCrossbar->GetInputCount() : 0; }

CString CAnalogInputFilters::GetCrossbarInputName(int nIndex) {
  return m_pCrossbar ? m_pCrossbar->GetInputName(nIndex) : CString();
}

long CAnalogInputFilters::GetCrossbarInputType(int nIndex) {
  return m_pCrossbar ? m_pCrossbar->GetInputType(nIndex) : 0;
}

void CAnalogInputFilters::RouteCrossbarInput(long nPhysicalType) {
  if (m_pCrossbar) m_pCrossbar->RouteByType(nPhysicalType);
}

// Tests the decoder's current standard against the class masks. AnalogVideo_PAL_B, 0x10, misses
// the NTSC mask 0x0F and hits the PAL mask 0x00100FF0. No decoder, or a failed query, counts as
// TV_STANDARD_OTHER.
int CAnalogInputFilters::GetTVStandardClass() {
  const ComPtr<IAMAnalogVideoDecoder> decoder = Decoder();
  long nStandard = 0;
  if (!decoder || FAILED(decoder->get_TVFormat(&nStandard))) return TV_STANDARD_OTHER;
  if (nStandard & kNtscStandards) return TV_STANDARD_NTSC;
  if (nStandard & kPalStandards) return TV_STANDARD_PAL;
  if (nStandard & kSecamStandards) return TV_STANDARD_SECAM;
  return TV_STANDARD_OTHER;
}

// With a decoder that offers only PAL_B and PAL_I, the PAL row passes over PAL_D and sets PAL_B. A
// class without a row leaves the decoder as it is.
void CAnalogInputFilters::SetTVStandard(int nClass) {
  const ComPtr<IAMAnalogVideoDecoder> decoder = Decoder();
  if (!decoder) return;
  for (const StandardPreference& preference : kStandardPreferences) {
    if (preference.nClass != nClass) continue;
    long nAvailable = 0;
    // A failed query counts as nothing on offer, so the loop finds no match and the row's fallback
    // is set.
    if (FAILED(decoder->get_AvailableTVFormats(&nAvailable))) nAvailable = 0;
    long nChosen = preference.fallback;
    for (long nStandard : preference.preferred) {
      if (nStandard != 0 && (nAvailable & nStandard) != 0) {
        nChosen = nStandard;
        break;
      }
    }
    decoder->put_TVFormat(nChosen);
    return;
  }
}

long CAnalogInputFilters::GetAvailableTVStandards() {
  const ComPtr<IAMAnalogVideoDecoder> decoder = Decoder();
  long nAvailable = 0;
  if (!decoder || FAILED(decoder->get_AvailableTVFormats(&nAvailable))) return 0;
  return nAvailable;
}

int CAnalogInputFilters::GetAudioInputCount() {
  return m_pAudioCapture ? static_cast<int>(m_pAudioCapture->GetInputCount()) : 0;
}

CString CAnalogInputFilters::GetAudioInputName(int nIndex) {
  return m_pAudioCapture ? m_pAudioCapture->GetInputName(nIndex) : CString();
}

void CAnalogInputFilters::SelectAudioInput(int nIndex) {
  if (m_pAudioCapture) m_pAudioCapture->SelectInput(nIndex);
}

void CAnalogInputFilters::SetAudioLevel(double dLevel) {
  if (m_pAudioCapture) m_pAudioCapture->SetLevel(dLevel);
}

void CAnalogInputFilters::ShowDevicePropertyPages() {
  ShowPropertyPages(GetCaptureFilter());
  KeepFormatPagesSource();
}

BOOL CAnalogInputFilters::IsCaptureFilter(IUnknown* pObject) { return IsSameObject(pObject, GetCaptureFilter()); }

void CAnalogInputFilters::ReleaseFilters() {
  // Has to run while the capture filter still exists, since the pin is found through it. The
  // format pages' source is cleared only if it is this device's own, so a source registered from
  // elsewhere survives.
  const ComPtr<IAMStreamConfig> kept = StreamConfigOf(DeviceCapturePin().Get());
  if (kept && IsSameObject(kept.Get(), GetFormatPagesSource())) SetFormatPagesSource(nullptr);
  m_pCrossbar.reset();
  m_pSmartTee.reset();
  m_pOverlayMixer.reset();
  m_pAudioCapture.reset();
  m_pVideoCapture.reset();
  m_builder.Reset();
}
