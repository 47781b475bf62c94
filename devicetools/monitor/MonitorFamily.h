#pragma once
// What tells the two monitors apart: one table entry per camera family, chosen by the program.
#include <windows.h>

namespace plugwatch {

struct MonitorFamily {
  const wchar_t* windowName;       // window class and title; one monitor per name and session
  const wchar_t* registryFamily;   // <family> of SYSTEM\Corvane\<family>\Capture and SOFTWARE\Corvane\<family>
  const wchar_t* snapshotProgram;  // started from the Windows folder
  CLSID videoPage;                 // "Video Properties..."
  CLSID effectPage;                // "Filters..."
  bool audioControls;              // the USB-Audio item and its audio-speed popup
  bool audioRole;                  // the audio-role request on every tick
  bool driverRepair;               // system-version class, presence probe and driver repair
};

extern const MonitorFamily kZentra3Monitor;
extern const MonitorFamily kZentra5Monitor;

}  // namespace plugwatch
