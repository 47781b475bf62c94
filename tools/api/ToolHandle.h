#pragma once
// The handle through which a host reaches every Measurix object, and the export macro of
// the library's C interface.

#ifdef MEASURIX_BUILD
#define MEASURIX_API extern "C" __declspec(dllexport)
#else
#define MEASURIX_API extern "C" __declspec(dllimport)
#endif

// Passed and returned by value (8 bytes on the wire of the original 32-bit build; here a
// pointer and an int).
struct HTOOLOBJECT {
  void* pObject;
  int nKind;
};

enum ToolObjectKind : int {
  kToolKindDrawTool = 1,      // a draw tool; with a null pointer, the token of the object-free exports
  kToolKindCalibTool = 2,     // the calibration tool
  kToolKindToolsManager = 4,  // a picture or video tools manager
  kToolKindResultList = 5,    // a result list
};
