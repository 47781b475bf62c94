#pragma once
// Two back ends for the manager's tests, made of plain functions as the library's imports are:
// each reports the module names a test gives it, makes module managers of CRecordingVideo
// objects, and notes what the manager asks of it in one log shared by both. Deleted videos are
// kept until the test ends, so that a call through a stale handle shows up as a noted call
// instead of a crash.

#include <memory>
#include <string>
#include <vector>

#include "video/interface/tests/RecordingVideo.h"
#include "video/manager/VideoBackEnd.h"

namespace feedwrighttest {

inline std::vector<std::wstring>& BackEndLog() {
  static std::vector<std::wstring> log;
  return log;
}

struct FakeBackEndSetup {
  std::wstring label;               // "DShow" or "VFW", in the log
  std::vector<CString> moduleNames;  // what GetModuleNames reports
  bool reportsNull = false;          // GetModuleNames returns NULL
  CString managerName;              // the dialog entry
  CString videoName;                // the device name of the videos it makes
  bool failGetVideo = false;        // GetVideo finds no device
};

template <int Tag>
class FakeBackEnd {
public:
  static void Reset(const FakeBackEndSetup& setup) {
    Setup() = setup;
    Managers() = 0;
    Graveyard().clear();
  }
  static FakeBackEndSetup& Setup() {
    static FakeBackEndSetup setup;
    return setup;
  }
  // Module managers alive.
  static int& Managers() {
    static int count = 0;
    return count;
  }
  static std::vector<std::unique_ptr<CRecordingVideo>>& Graveyard() {
    static std::vector<std::unique_ptr<CRecordingVideo>> videos;
    return videos;
  }
  static CVideoBackEnd Table() {
    return {&GetModuleNames, &CreateManager, &Delete, &GetVideo, &GetManagerName};
  }

private:
  static void Log(const std::wstring& what) { BackEndLog().push_back(Setup().label + L" " + what); }
  static CStringArray* GetModuleNames() {
    static CStringArray names;
    names.RemoveAll();
    for (const CString& name : Setup().moduleNames) names.Add(name);
    return Setup().reportsNull ? nullptr : &names;
  }
  static CVideoArray* CreateManager() {
    Log(L"CreateManager");
    ++Managers();
    return new CVideoArray;
  }
  static void Delete(CVideoArray* pManager) {
    if (pManager == nullptr) return;
    for (INT_PTR i = 0; i < pManager->GetSize(); ++i) {
      auto* pVideo = static_cast<CRecordingVideo*>(pManager->GetAt(i));
      const bool released = !pVideo->m_calls.empty() && pVideo->m_calls.back() == L"Release";
      Log(L"Delete " + std::wstring(pVideo->m_strDeviceName.GetString()) + (released ? L" released" : L""));
      pVideo->m_calls.clear();
      Graveyard().emplace_back(pVideo);
    }
    Log(L"Delete manager");
    --Managers();
    delete pManager;
  }
  static CVideoInterface* GetVideo(CVideoArray* pManager) {
    if (pManager == nullptr) return nullptr;
    Log(L"GetVideo");
    if (Setup().failGetVideo) return nullptr;
    auto* pVideo = new CRecordingVideo(Setup().videoName);
    pManager->Add(pVideo);
    return pVideo;
  }
  static CString GetManagerName(CVideoArray* pManager) { return pManager == nullptr ? CString() : Setup().managerName; }
};

using FakeDShow = FakeBackEnd<0>;
using FakeVFW = FakeBackEnd<1>;

}  // namespace feedwrighttest
