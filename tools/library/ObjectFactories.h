#pragma once
// The makers of the objects a host creates through the library's factory exports, and the
// calibration operations its calibration exports reach. Each kind of object registers itself
// from its own source file (a static ObjectFactoryRegistration); a factory whose maker is not
// registered gives the null handle of its kind.
#include <framework/framework.h>

#include "api/CalibToolApi.h"
#include "library/DrawTool.h"
#include "library/ToolsManagerBase.h"

namespace measurix {

struct CalibrationOperations {
  void (*createCalibDlg)(CDrawTool* tool, CWnd* parent, const CString& label);
  BOOL (*isCalibDlgExist)(CDrawTool* tool);
  BOOL (*isCalibOK)(CDrawTool* tool);
  S_CalibData (*getCalibData)(CDrawTool* tool);
};

struct ObjectFactories {
  CToolsManagerBase* (*createToolsManagerImage)() = nullptr;
  CToolsManagerBase* (*createToolsManagerVideo)() = nullptr;
  // Makes the calibration tool; its operations answer only for tools it made.
  CDrawTool* (*createCalibTool)() = nullptr;
  const CalibrationOperations* calibration = nullptr;
};

ObjectFactories& Factories();

// Registers makers while the library loads: `static ObjectFactoryRegistration r([](auto& f)
// { f.createToolsManagerImage = ...; });`.
struct ObjectFactoryRegistration {
  explicit ObjectFactoryRegistration(void (*fill)(ObjectFactories&)) { fill(Factories()); }
};

}  // namespace measurix
