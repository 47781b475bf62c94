// Module states and the thread's current one.
#include "framework/ModuleState.h"

#include <map>
#include <memory>
#include <mutex>

namespace {
// Keeps one state for each module handle, made on first request, and a pointer per thread to the
// state in use. The instance and resource handle functions read through that pointer and fall back
// to the program's own module when it is null. The mutex guards the map only, not the fields of a
// state.
std::mutex& StatesLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: usable until the process ends
  return *lock;
}
std::map<HINSTANCE, std::unique_ptr<CModuleState>>& States() {
  static auto* states = new std::map<HINSTANCE, std::unique_ptr<CModuleState>>;
  return *states;
}
thread_local CModuleState* t_pCurrent = nullptr;
}  // namespace

// The map holds pointers, so a returned state keeps its address when other modules are added.
CModuleState* AfxGetModuleStateOf(HINSTANCE hModule) {
  std::lock_guard<std::mutex> guard(StatesLock());
  std::unique_ptr<CModuleState>& state = States()[hModule];
  if (!state) state = std::make_unique<CModuleState>(hModule);
  return state.get();
}

CModuleState* AfxGetAppModuleState() { return AfxGetModuleStateOf(::GetModuleHandleW(nullptr)); }

CModuleState* AfxGetModuleState() { return t_pCurrent ? t_pCurrent : AfxGetAppModuleState(); }

// The result is the effective state, not the raw pointer, so it is not null even on the first call
// and can be passed back to restore it.
CModuleState* AfxSetModuleState(CModuleState* pState) {
  CModuleState* pPrevious = AfxGetModuleState();
  t_pCurrent = pState;
  return pPrevious;
}

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }

void AfxSetResourceHandle(HINSTANCE hInstResource) { AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource; }
