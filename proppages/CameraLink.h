#pragma once
// What each page holds of the camera: the capture filter's camera-control and proc-amp
// interfaces, from OnConnect to OnDisconnect, and read handles of the family's registry keys.
// Every page keeps its own, so that in one property frame one page's disconnect or end leaves
// what the other page uses alone.
#include <windows.h>
#include <dshow.h>

#include <optional>
#include <string>

namespace tunepane {

// The Zentra3 family's keys under HKEY_LOCAL_MACHINE, as the device programs read them.
inline constexpr wchar_t kCaptureKey[] = L"SYSTEM\\Corvane\\Zentra3\\Capture";
inline constexpr wchar_t kCurrentSettingKey[] = L"SYSTEM\\Corvane\\Zentra3\\CurrentSetting";
// Followed by a backslash and the decimal sensor code.
inline constexpr wchar_t kDefaultSettingKey[] = L"SYSTEM\\Corvane\\Zentra3\\DefaultSetting";

class CameraLink {
 public:
  CameraLink() = default;
  ~CameraLink() { Disconnect(); }
  CameraLink(const CameraLink&) = delete;
  CameraLink& operator=(const CameraLink&) = delete;

  // Takes both interfaces of the filter; E_NOINTERFACE (holding neither) when one is missing.
  HRESULT Connect(IUnknown* filter);
  void Disconnect();

  // Null while not connected.
  IAMCameraControl* Control() const { return control_; }
  IAMVideoProcAmp* ProcAmp() const { return procAmp_; }

  // The command channel: a set of camera-control id 1291 with the sub-command as Flags.
  HRESULT SendCommand(long subCommand, long value) const;

 private:
  IAMCameraControl* control_ = nullptr;
  IAMVideoProcAmp* procAmp_ = nullptr;
};

// A key of HKEY_LOCAL_MACHINE opened for reading; closed at its end.
class SettingsKey {
 public:
  SettingsKey() = default;
  ~SettingsKey() { Close(); }
  SettingsKey(const SettingsKey&) = delete;
  SettingsKey& operator=(const SettingsKey&) = delete;

  // False (and closed) when the key cannot be opened.
  bool Open(const std::wstring& path);
  void Close();
  bool IsOpen() const { return key_ != nullptr; }

  // A REG_DWORD value as the signed number the camera takes; empty when the key or the value
  // is missing or the value is no DWORD.
  std::optional<long> ReadDword(const wchar_t* name) const;

 private:
  HKEY key_ = nullptr;
};

}  // namespace tunepane
