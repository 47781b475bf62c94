#pragma once
// What the video view and the image view do alike: with the main frame and its result bar,
// with the Measurix tools they hang on themselves, and with their ruler, window class and the
// black margins beside and below the picture.

#include <functional>
#include <vector>

#include <framework/framework.h>

#include "settings/SettingsStore.h"
#include "tools/api/ToolHandle.h"

class CMainFrame;
class CShapeCross;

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
// The Color command: the tool colour dialog over pView; TRUE after OK, with its two colours in
// crPrimary and crExtend (unchanged otherwise).
BOOL PickToolColours(CWnd* pView, COLORREF& crPrimary, COLORREF& crExtend);
// The point of a mouse message in the scrolled view's logical coordinates.
CPoint ViewToLogical(CScrollView* pView, CPoint point);

// The ruler as a view is made with it: its colour, scales 1 and zoom 1.
void SetUpRuler(CShapeCross& ruler);
// The window class of a view painted on brBackground, for its PreCreateWindow.
LPCWSTR ViewClassOn(const CBrush& brBackground);
// Paints black what the view's client area shows beside and below its total size.
void PaintMarginsBlack(CScrollView* pView, CDC* pDC);
// Draws with draw onto a screen-compatible bitmap of cx x cy and reads it back into bits:
// bottom-up 24-bit rows (blue, green, red) padded to 4 bytes, bits already sized for them.
// FALSE, bits emptied, when the bitmap cannot be made or read back whole.
BOOL DrawIntoRgb24(int cx, int cy, std::vector<BYTE>& bits, const std::function<void(CDC* pDC)>& draw);
// A view that has become the active one gives its document to the main frame's result bar.
void ShowActivatedViewInResultBar(CView* pView, BOOL bActivate, CView* pActivateView);
