// The run command's screenshot check. run_command_screenshot.sh starts Larkspire.exe as the run
// command does and calls this program between its screenshots of the whole screen:
//   ready       waits for the program's frame with its toolbars, and moves the mouse off them;
//   open-files  clicks the menu bar's first title ("Files") and waits for its popup;
//   close       closes the popup and the program.
// Run without one of these, it checks the two screenshots (frame.bmp, files.bmp in the folder
// named by LARKSPIRE_SCREENSHOTS): each button of toolbar 104 and of the library toolbars shows
// its cell of its strip, the menu bar shows "Files" and the library popups' titles, and the open
// Files popup shows its items with their pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/resources/MainFrameResource.h"
#include "app/mainframe/MenuIcons.h"
#include "RunCommandFrame.h"
#include "platform/standins/grainlyze/GrainlyzeApi.h"
#include "testsupport/DibCanvas.h"
#include "testsupport/MouseInput.h"
#include "testsupport/ProgramFolder.h"

#include <commctrl.h>

namespace {

using testsupport::BitmapFilePixels;
using testsupport::BitmapResourcePixels;
using testsupport::DibCanvas;
using testsupport::PictureShowsStripCell;

class CScreenCheckApp : public CWinApp {
public:
  CScreenCheckApp() : CWinApp(L"LarkspireScreenCheck") {}
};
CScreenCheckApp theCheckApp;

constexpr uint32_t kMagenta = 0xFF00FF;  // transparent in the toolbar strips
constexpr int kButtonSize = 32;

using larkspire_test::FindLarkspireFrame;

// The frame's toolbar windows (docked in its dock bars).
std::vector<HWND> ToolBarsOf(HWND hFrame) {
  std::vector<HWND> bars;
  ::EnumChildWindows(
      hFrame,
      [](HWND hWnd, LPARAM lParam) -> BOOL {
        wchar_t className[64] = {};
        ::GetClassNameW(hWnd, className, 64);
        if (::lstrcmpiW(className, TOOLBARCLASSNAMEW) == 0) reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&bars));
  return bars;
}

// The toolbar of the frame that has a button for nCommand.
HWND ToolBarWith(HWND hFrame, UINT nCommand) {
  for (HWND hBar : ToolBarsOf(hFrame)) {
    if (::SendMessageW(hBar, TB_COMMANDTOINDEX, nCommand, 0) >= 0) return hBar;
  }
  return nullptr;
}

// The command of each button (separators left out) of toolbar resource nID of hModule, read by
// the framework's own toolbar on a hidden frame.
std::vector<UINT> ToolBarCommands(HINSTANCE hModule, UINT nID) {
  std::vector<UINT> commands;
  CResourceHandleScope scope(hModule);
  CFrameWnd* pFrame = new CFrameWnd;
  if (!pFrame->Create(nullptr, L"toolbar reader", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 100))) return commands;
  {
    CToolBar bar;
    if (bar.Create(pFrame) && bar.LoadToolBar(nID)) {
      for (int i = 0; i < bar.GetCount(); ++i) {
        if (bar.GetItemID(i) != ID_SEPARATOR) commands.push_back(bar.GetItemID(i));
      }
    }
  }
  pFrame->DestroyWindow();
  return commands;
}

// The picture of the screen under a window's rectangle.
struct Picture {
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
};
Picture Crop(const Picture& screen, CRect rect) {
  rect.IntersectRect(&rect, CRect(0, 0, screen.width, screen.height));
  Picture part;
  part.width = rect.Width();
  part.height = rect.Height();
  for (int y = rect.top; y < rect.bottom; ++y) {
    const auto row = screen.pixels.begin() + static_cast<ptrdiff_t>(y) * screen.width;
    part.pixels.insert(part.pixels.end(), row + rect.left, row + rect.right);
  }
  return part;
}

bool Shows(const Picture& picture, const Picture& pattern, uint32_t transparent = testsupport::kNoTransparentColour) {
  return PictureShowsStripCell(picture.pixels, picture.width, picture.height, pattern.pixels, pattern.width, 0,
                               pattern.width, pattern.height, transparent);
}

// A text as the system draws a menu's title or item: the menu font, the menu text colour, on
// the given background; cut to the pixels the text inked.
Picture MenuText(const CString& text, uint32_t background) {
  NONCLIENTMETRICSW metrics{sizeof(metrics)};
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  const COLORREF crBack = RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
  DibCanvas canvas(400, 60, crBack);
  HFONT hFont = ::CreateFontIndirectW(&metrics.lfMenuFont);
  HGDIOBJ hOld = ::SelectObject(canvas.Hdc(), hFont);
  ::SetBkMode(canvas.Hdc(), TRANSPARENT);
  ::SetTextColor(canvas.Hdc(), ::GetSysColor(COLOR_MENUTEXT));
  CRect rect(4, 4, 396, 56);
  ::DrawTextW(canvas.Hdc(), text, text.GetLength(), &rect, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_HIDEPREFIX);
  ::GdiFlush();
  ::SelectObject(canvas.Hdc(), hOld);
  ::DeleteObject(hFont);
  Picture full{canvas.Pixels(), canvas.Width(), canvas.Height()};
  CRect ink(full.width, full.height, 0, 0);
  for (int y = 0; y < full.height; ++y) {
    for (int x = 0; x < full.width; ++x) {
      if ((full.pixels[static_cast<size_t>(y * full.width + x)] & 0xFFFFFF) == background) continue;
      ink.left = std::min<LONG>(ink.left, x);
      ink.top = std::min<LONG>(ink.top, y);
      ink.right = std::max<LONG>(ink.right, x + 1);
      ink.bottom = std::max<LONG>(ink.bottom, y + 1);
    }
  }
  if (ink.IsRectEmpty()) return Picture{};
  return Crop(full, ink);
}

// ---- the phases run between the screenshots --------------------------------------------------

int WaitUntilReady() {
  for (int i = 0; i < 1200; ++i) {  // up to two minutes: the first start of Wine is slow
    HWND hFrame = FindLarkspireFrame();
    if (hFrame != nullptr && ::IsZoomed(hFrame) && ToolBarWith(hFrame, ID_OPEN_VIDEO) != nullptr &&
        ToolBarWith(hFrame, QV_ImageAnalysis_GetBeginCommandID()) != nullptr) {
      // The mouse rests in the middle of the document area, over no button.
      CRect client;
      ::GetWindowRect(::FindWindowExW(hFrame, nullptr, L"MDIClient", nullptr), &client);
      ::SetCursorPos(client.CenterPoint().x, client.CenterPoint().y);
      ::Sleep(3000);  // the idle updates of the toolbars' buttons and the painting
      return 0;
    }
    ::Sleep(100);
  }
  std::fprintf(stderr, "Larkspire's frame did not come up\n");
  return 1;
}

HWND VisiblePopupMenu() {
  for (HWND hWnd = ::FindWindowExW(nullptr, nullptr, L"#32768", nullptr); hWnd != nullptr;
       hWnd = ::FindWindowExW(nullptr, hWnd, L"#32768", nullptr)) {
    if (::IsWindowVisible(hWnd)) return hWnd;
  }
  return nullptr;
}

int OpenFilesPopup() {
  HWND hFrame = FindLarkspireFrame();
  if (hFrame == nullptr) return 1;
  ::SetForegroundWindow(hFrame);
  // The first title of the menu bar, which lies right above the client area.
  POINT origin{0, 0};
  ::ClientToScreen(hFrame, &origin);
  testsupport::LeftClickAt(POINT{origin.x + 12, origin.y - ::GetSystemMetrics(SM_CYMENU) / 2});
  for (int i = 0; i < 100; ++i) {
    if (VisiblePopupMenu() != nullptr) {
      // Off the items, so that none is highlighted.
      ::SetCursorPos(origin.x + 600, origin.y + 400);
      ::Sleep(1500);
      return 0;
    }
    ::Sleep(100);
  }
  std::fprintf(stderr, "the Files popup did not open\n");
  return 1;
}

int CloseProgram() {
  HWND hFrame = FindLarkspireFrame();
  if (hFrame == nullptr) return 0;
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  for (int i = 0; i < 2 && VisiblePopupMenu() != nullptr; ++i) {
    ::SendInput(2, keys, sizeof(INPUT));
    ::Sleep(300);
  }
  ::PostMessageW(hFrame, WM_CLOSE, 0, 0);
  return 0;
}

// ---- the checks of the screenshots ----------------------------------------------------------

class RunCommandScreen : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    wchar_t folder[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"LARKSPIRE_SCREENSHOTS", folder, MAX_PATH);
    for (auto [name, pShot] : {std::pair{L"\\frame.bmp", &s_frame}, std::pair{L"\\files.bmp", &s_files}}) {
      const std::wstring path = std::wstring(folder) + name;
      pShot->pixels = BitmapFilePixels(path.c_str(), pShot->width, pShot->height);
    }
    s_hProgram = ::LoadLibraryExW(testsupport::BesideThisProgram(L"Larkspire.exe").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    s_hFrame = FindLarkspireFrame();
  }
  static void TearDownTestSuite() {
    if (s_hProgram != nullptr) ::FreeLibrary(s_hProgram);
  }
  void SetUp() override {
    ASSERT_GT(s_frame.width, 0) << "no screenshot of the frame";
    ASSERT_GT(s_files.width, 0) << "no screenshot of the open Files popup";
    ASSERT_NE(s_hProgram, nullptr);
    ASSERT_NE(s_hFrame, nullptr) << "the program must still run while its screenshots are checked";
  }

  // Each button of the toolbar of hModule's toolbar resource nToolBar shows, within the
  // toolbar's rectangle of the frame's screenshot, its cell of the normal strip, or of the
  // disabled strip while the program has it disabled.
  static void ExpectButtonsShowTheirCells(HINSTANCE hModule, UINT nToolBar, UINT nNormal, UINT nDisabled) {
    const std::vector<UINT> commands = ToolBarCommands(hModule, nToolBar);
    ASSERT_FALSE(commands.empty());
    HWND hBar = ToolBarWith(s_hFrame, commands.front());
    ASSERT_NE(hBar, nullptr);
    CRect rect;
    ::GetWindowRect(hBar, &rect);
    const Picture bar = Crop(s_frame, rect);
    CResourceHandleScope scope(hModule);
    int sw = 0, sh = 0, dw = 0, dh = 0;
    const std::vector<uint32_t> normal = BitmapResourcePixels(nNormal, sw, sh);
    const std::vector<uint32_t> disabled =
        nDisabled != 0 ? BitmapResourcePixels(nDisabled, dw, dh) : std::vector<uint32_t>();
    ASSERT_EQ(sw, kButtonSize * static_cast<int>(commands.size()));
    ASSERT_EQ(sh, kButtonSize);
    for (size_t i = 0; i < commands.size(); ++i) {
      const bool bEnabled = (::SendMessageW(hBar, TB_GETSTATE, commands[i], 0) & TBSTATE_ENABLED) != 0;
      if (!bEnabled && disabled.empty()) continue;  // the system greys the normal cell itself
      EXPECT_TRUE(PictureShowsStripCell(bar.pixels, bar.width, bar.height, bEnabled ? normal : disabled, sw,
                                        static_cast<int>(i), kButtonSize, kButtonSize, kMagenta))
          << "button " << commands[i] << (bEnabled ? " (enabled)" : " (disabled)");
    }
  }

  static Picture s_frame;
  static Picture s_files;
  static HINSTANCE s_hProgram;
  static HWND s_hFrame;
};
Picture RunCommandScreen::s_frame;
Picture RunCommandScreen::s_files;
HINSTANCE RunCommandScreen::s_hProgram = nullptr;
HWND RunCommandScreen::s_hFrame = nullptr;

TEST_F(RunCommandScreen, MainToolbarButtonsShowTheirCellsOfTheTrueColourStrips) {
  ExpectButtonsShowTheirCells(s_hProgram, IDR_MAINFRAME, IDB_TOOLBAR_NORMAL, IDB_TOOLBAR_DISABLED);
}

TEST_F(RunCommandScreen, LibraryToolbarButtonsShowTheirCells) {
  struct Source {
    CToolBarDescriptionArray* pDescriptions;
    const wchar_t* module;
  } const sources[] = {{QV_ToolDll_GetToolsToolBar(), L"Measurix_EN.dll"},
                       {QV_ImageAnalysis_GetToolBar(), L"Grainlyze_EN.dll"}};
  for (const Source& source : sources) {
    ASSERT_NE(source.pDescriptions, nullptr);
    for (INT_PTR i = 0; i < source.pDescriptions->GetSize(); ++i) {
      const S_ToolBarDescription* pDescription = source.pDescriptions->GetAt(i);
      SCOPED_TRACE(testing::Message() << "toolbar " << pDescription->nToolBarID);
      ExpectButtonsShowTheirCells(::GetModuleHandleW(source.module), pDescription->nToolBarID,
                                  pDescription->nBitmapNormal, pDescription->nBitmapDisabled);
    }
  }
}

TEST_F(RunCommandScreen, MenuBarShowsFilesAndTheLibraryPopups) {
  // The strip between the caption and the client area; its right end shows only background.
  POINT origin{0, 0};
  ::ClientToScreen(s_hFrame, &origin);
  CRect window;
  ::GetWindowRect(s_hFrame, &window);
  const int cyMenu = ::GetSystemMetrics(SM_CYMENU);
  const Picture menuBar = Crop(s_frame, CRect(window.left, origin.y - cyMenu - 2, window.right, origin.y));
  ASSERT_GT(menuBar.width, 20);
  const uint32_t background = menuBar.pixels[static_cast<size_t>(menuBar.width * (menuBar.height / 2) + menuBar.width - 12)] & 0xFFFFFF;
  std::vector<CString> titles{L"Files"};
  for (CMenuDescriptionArray* pMenus : {QV_ToolDll_GetToolsMenu(), QV_ImageAnalysis_GetMenu()}) {
    for (INT_PTR i = 0; pMenus != nullptr && i < pMenus->GetSize(); ++i) {
      if (pMenus->GetAt(i)->nTarget == 2) titles.push_back(pMenus->GetAt(i)->strTitle);
    }
  }
  ASSERT_GE(titles.size(), 2u);
  for (const CString& title : titles) {
    const Picture text = MenuText(title, background);
    ASSERT_GT(text.width, 0);
    EXPECT_TRUE(Shows(menuBar, text, background)) << AfxWideToNarrow(title, title.GetLength());
  }
  // A title that is not there is not found.
  EXPECT_FALSE(Shows(menuBar, MenuText(L"Window", background), background));
}

TEST_F(RunCommandScreen, OpenFilesPopupShowsItsItemsWithTheirPictures) {
  // Menu 104's items, each with the picture of its row of the frame's menu icons.
  CMenuIconArray icons;
  FillMenuIcons(icons);
  const struct {
    UINT nCommand;
    const wchar_t* text;
  } items[] = {{ID_OPEN_VIDEO, L"Open Video"},
               {ID_OPEN_IMAGE, L"Open Image"},
               {ID_DEVICE_MANAGEMENT, L"Device Management"},
               {ID_SAVE_SETTINGS, L"Save Settings"},
               {ID_APP_EXIT, L"Exit"}};
  const uint32_t background = ::GetSysColor(COLOR_MENU);
  const uint32_t menuColour = ((background & 0xFF) << 16) | (background & 0xFF00) | ((background >> 16) & 0xFF);
  const int cxCheck = ::GetSystemMetrics(SM_CXMENUCHECK);
  const int cyCheck = ::GetSystemMetrics(SM_CYMENUCHECK);
  CResourceHandleScope scope(s_hProgram);
  for (const auto& item : items) {
    SCOPED_TRACE(AfxWideToNarrow(item.text, -1));
    // A greyed item's text is drawn otherwise; its state is its toolbar button's, where it has one.
    HWND hMainBar = ToolBarWith(s_hFrame, ID_OPEN_VIDEO);
    const bool bGreyed = ::SendMessageW(hMainBar, TB_COMMANDTOINDEX, item.nCommand, 0) >= 0 &&
                         !(::SendMessageW(hMainBar, TB_GETSTATE, item.nCommand, 0) & TBSTATE_ENABLED);
    if (!bGreyed) {
      const Picture text = MenuText(item.text, menuColour);
      EXPECT_TRUE(Shows(s_files, text, menuColour));
      EXPECT_FALSE(Shows(s_frame, text, menuColour));
    }
    UINT nBitmap = 0;
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
      if (icons[i].nCmdID == item.nCommand) nBitmap = icons[i].nBitmapUnchecked;
    }
    ASSERT_NE(nBitmap, 0u);
    Picture picture;
    picture.pixels = BitmapResourcePixels(nBitmap, picture.width, picture.height);
    ASSERT_GT(picture.width, 0);
    // The system shows as much of the picture as a check mark's place holds.
    const Picture shown = Crop(picture, CRect(0, 0, std::min(picture.width, cxCheck), std::min(picture.height, cyCheck)));
    EXPECT_TRUE(Shows(s_files, shown));
    EXPECT_FALSE(Shows(s_frame, shown));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "ready") == 0) return WaitUntilReady();
  if (argc == 2 && std::strcmp(argv[1], "open-files") == 0) return OpenFilesPopup();
  if (argc == 2 && std::strcmp(argv[1], "close") == 0) return CloseProgram();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
