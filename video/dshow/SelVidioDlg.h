#pragma once
// CSelVidioDlg: dialog 2000, the device chooser that the graph administrators ask
// (DeviceChooser.h gives the texts and the order it shows the devices in).

#include <framework/framework.h>

class CSelVidioDlg : public CDialog {
public:
  // The template comes from the current resource module (the library's).
  explicit CSelVidioDlg(const CArray<CString>& names, CWnd* pParent = nullptr);

  // The position of the entry chosen in the sorted list (entry 0 until one is chosen); -1
  // after Cancel or when there is no entry.
  int GetSelection() const { return m_nSelection; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

private:
  const CArray<CString>& m_names;
  int m_nSelection;
};

// Runs the chooser on the names: the position of the entry chosen in the sorted list, or -1
// when it was cancelled. The library installs it as the administrators' chooser.
int ChooseDevicePosition(const CArray<CString>& names);
