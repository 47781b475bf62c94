#pragma once
// CAudioCaptureFilter: the audio capture device of the graph ("Audio Capture") with its list
// of inputs (the filter's input pins, each a mixer line). On being added it picks the line
// input and sets a capture buffer of 40 ms.

#include "video/dshow/DeviceFilter.h"

class CAudioCaptureFilter : public CDeviceFilter {
public:
  struct Input {
    CString strName;
    Microsoft::WRL::ComPtr<IPin> pin;
  };

  CAudioCaptureFilter(IGraphBuilder* pGraph, LPCWSTR pszFriendlyName);

  BOOL Add() override;
  void Remove() override;

  INT_PTR GetInputCount() const { return m_inputs.GetCount(); }
  // The input's name; empty when nIndex is outside the list.
  CString GetInputName(INT_PTR nIndex) const;
  // Enables input nIndex with automatic level.
  void SelectInput(INT_PTR nIndex);
  // The index of the first enabled input, -1 when none is.
  INT_PTR GetFirstEnabledInput() const;
  // Sets this mix level on every input.
  void SetLevel(double dLevel);

  // The capture buffer is this long, in milliseconds of the output's byte rate.
  static constexpr DWORD kBufferMilliseconds = 40;

private:
  void FillInputs();
  void EnableLineInput();
  void SuggestBuffer();
  const Input* InputAt(INT_PTR nIndex) const;

  CList<Input> m_inputs;
};
