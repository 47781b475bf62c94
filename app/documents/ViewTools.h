#pragma once
// What the video view and the image view do alike with the main frame and the Measurix tools
// they hang on themselves.

#include <vector>

#include <framework/framework.h>

#include "settings/SettingsStore.h"
#include "tools/api/ToolHandle.h"

class CMainFrame;

// The program's main frame; NULL when the main window is of another kind (or none).
CMainFrame* DocumentMainFrame();
// The main frame's image-width slider position; 0 without the slider.
int ImageWidthSliderPosition();
// The tool colours of ToolsConfig; a new installation's when the settings cannot be read.
S_ToolColours StoredToolColours();
// Draws every selected result of hResultList, in list order, with the tools manager and the
// calibration tool.
void DrawSelectedResults(HTOOLOBJECT hToolsManager, HTOOLOBJECT hCalibTool, HTOOLOBJECT hResultList, CDC* pDC);
// The tools (of the manager, and the calibration tool) that want the picture before nEvent.
std::vector<HTOOLOBJECT> ToolsAskingForPicture(HTOOLOBJECT hToolsManager, HTOOLOBJECT hCalibTool, int nEvent);
// The point of a mouse message in the scrolled view's logical coordinates.
CPoint ViewToLogical(CScrollView* pView, CPoint point);
