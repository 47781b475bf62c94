#pragma once
// CLiveInputFilters: an input filter set: brings a capture device into a graph and tells the
// graph controller which pins carry capture, preview and sound, and what the device offers
// (crossbar inputs, TV standards, audio inputs, property pages). The base answers for a set
// with none of these.

#include <framework/framework.h>

#include <dshow.h>
#include <wrl/client.h>

class CLiveCapture;

class CLiveInputFilters {
public:
  CLiveInputFilters(IGraphBuilder* pGraph, CLiveCapture* pSettings);
  virtual ~CLiveInputFilters();
  CLiveInputFilters(const CLiveInputFilters&) = delete;
  CLiveInputFilters& operator=(const CLiveInputFilters&) = delete;

  // Brings the device into the graph. nAskFormat 0 lets the user choose the capture format
  // first; 1 does not.
  virtual BOOL Build(int nAskFormat);
  virtual BOOL HasVideoPort();
  // The mode the "Image Grabber" is given: 1 for DV, 0 otherwise.
  virtual int GetGrabberMode();
  virtual Microsoft::WRL::ComPtr<IPin> GetCapturePin();
  virtual Microsoft::WRL::ComPtr<IPin> GetPreviewPin();
  virtual Microsoft::WRL::ComPtr<IPin> GetAudioPin();
  virtual int GetCrossbarInputCount();
  virtual CString GetCrossbarInputName(int nIndex);
  virtual long GetCrossbarInputType(int nIndex);
  virtual void RouteCrossbarInput(long nPhysicalType);
  // TV_STANDARD_NTSC, _PAL, _SECAM or _OTHER.
  virtual int GetTVStandardClass();
  virtual void SetTVStandard(int nClass);
  // The decoder's AnalogVideoStandard bits.
  virtual long GetAvailableTVStandards();
  virtual int GetAudioInputCount();
  virtual CString GetAudioInputName(int nIndex);
  virtual void SelectAudioInput(int nIndex);
  virtual void SetAudioLevel(double dLevel);
  virtual void ShowDevicePropertyPages();
  virtual void ShowTunerPropertyPages();
  // Whether pObject is (the same COM object as) the set's capture filter.
  virtual BOOL IsCaptureFilter(IUnknown* pObject);
  virtual void ReleaseFilters();

  IGraphBuilder* GetGraph() const { return m_pGraph; }
  CLiveCapture* GetSettings() const { return m_pSettings; }

protected:
  IGraphBuilder* m_pGraph;    // not owned
  CLiveCapture* m_pSettings;  // not owned
};
