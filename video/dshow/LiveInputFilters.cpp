// CLiveInputFilters: the answers of a set that offers nothing.
#include "video/dshow/LiveInputFilters.h"

#include "video/dshow/LiveCapture.h"

using Microsoft::WRL::ComPtr;

// Both pointers are only borrowed, so the graph and the settings must outlive the set's use of
// them.
CLiveInputFilters::CLiveInputFilters(IGraphBuilder* pGraph, CLiveCapture* pSettings)
    : m_pGraph(pGraph), m_pSettings(pSettings) {}

CLiveInputFilters::~CLiveInputFilters() = default;

// Succeeds without touching the graph: having no device to add is not a failure here.
BOOL CLiveInputFilters::Build(int) { return TRUE; }
BOOL CLiveInputFilters::HasVideoPort() { return FALSE; }
int CLiveInputFilters::GetGrabberMode() { return 0; }
// A null pin is the answer for a stream the set does not carry, so callers must test the pin
// before connecting it.
ComPtr<IPin> CLiveInputFilters::GetCapturePin() { return nullptr; }
ComPtr<IPin> CLiveInputFilters::GetPreviewPin() { return nullptr; }
ComPtr<IPin> CLiveInputFilters::GetAudioPin() { return nullptr; }
// With a count of 0 no index is valid; the name and type queries ignore theirs and answer with an
// empty string and 0.
int CLiveInputFilters::GetCrossbarInputCount() { return 0; }
CString CLiveInputFilters::GetCrossbarInputName(int) { return CString(); }
long CLiveInputFilters::GetCrossbarInputType(int) { return 0; }
void CLiveInputFilters::RouteCrossbarInput(long) {}
// The same class as the default of CLiveCapture::m_nTVStandard.
int CLiveInputFilters::GetTVStandardClass() { return TV_STANDARD_PAL; }
void CLiveInputFilters::SetTVStandard(int) {}
long CLiveInputFilters::GetAvailableTVStandards() { return 0; }
int CLiveInputFilters::GetAudioInputCount() { return 0; }
CString CLiveInputFilters::GetAudioInputName(int) { return CString(); }
void CLiveInputFilters::SelectAudioInput(int) {}
void CLiveInputFilters::SetAudioLevel(double) {}
void CLiveInputFilters::ShowDevicePropertyPages() {}
void CLiveInputFilters::ShowTunerPropertyPages() {}
BOOL CLiveInputFilters::IsCaptureFilter(IUnknown*) { return FALSE; }
// Nothing is held here, and the base destructor does not call this: a derived set that holds
// filters has to release them itself.
void CLiveInputFilters::ReleaseFilters() {}

