// Grainlyze_EN.dll as its host meets it: each test loads a copy from a fresh folder, alone or
// with a (fake) Mosaicor_EN.dll beside it, and calls the nine exports by name.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/standins/grainlyze/GrainlyzeApi.h"
#include "platform/standins/grainlyze/resource.h"
#include "testsupport/LoadedLibrary.h"
#include "testsupport/ProgramFolder.h"

namespace {

// Plain names, as extern "C" exports them. The order does not matter, since they are compared as a
// set.
const char* const kGrainlyzeExports[] = {
    "QV_ImageAnalysis_GetModuleNames",   "QV_ImageAnalysis_GetToolBar",
    "QV_ImageAnalysis_GetMenu",          "QV_ImageAnalysis_DescribeMenu",
    "QV_ImageAnalysis_GetBeginCommandID", "QV_ImageAnalysis_GetEndCommandID",
    "QV_ImageAnalysis_SetDir",           "QV_ImageAnalysis_OnCommand",
    "QV_ImageAnalysis_OnCommandUpdate"};

// The process id and tick count keep runs apart: name "grainlyze", process 4120 and tick 99 give
// "grainlyze4120_99\" under the temp folder. The closing backslash lets callers append a file name
// directly.
std::wstring FreshFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + name + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                        std::to_wstring(::GetTickCount64()) + L"\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// The names of the loaded module's export table.
std::set<std::string> ExportedNames(HMODULE module) {
  // A module handle is the address its image is mapped at, and the offsets in its headers count
  // from there, so adding them to base reaches the tables without opening the file.
  auto* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  // The table holds offsets of null-terminated names. Exports that have only an ordinal are not in
  // it.
  auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  std::set<std::string> result;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    result.insert(reinterpret_cast<const char*>(base + names[i]));
  return result;
}

// Records what the library asks for instead of changing a menu item or control, so an update can
// be tested without any window. The count tells a call with FALSE from no call at all.
class CountingCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    ++enables;
    enabled = bOn;
  }
  int enables = 0;
  BOOL enabled = FALSE;
};

// A copy of the library in a folder of its own, loaded for one test, its calls logged to a
// file of the folder.
class LoadedGrainlyze {
 public:
  // The library keeps its state, and the outcome of its plug-in search, in statics for as long as
  // it is loaded. A copy under a new path is a module of its own, so each test starts with that
  // state empty.
  explicit LoadedGrainlyze(bool withMosaicor) : folder_(FreshFolder(L"grainlyze")) {
    log_ = folder_ + L"calls.log";
    ::SetEnvironmentVariableW(L"GRAINLYZE_LOG", log_.c_str());
    const std::wstring library = folder_ + L"Grainlyze_EN.dll";
    ::CopyFileW(testsupport::BesideThisProgram(L"Grainlyze_EN.dll").c_str(), library.c_str(), FALSE);
    // The plug-in has to be in place before the first call that looks for it, because a failed
    // search is not repeated.
    if (withMosaicor) {
      ::CopyFileW(testsupport::BesideThisProgram(L"fakemosaicor\\Mosaicor_EN.dll").c_str(),
                  (folder_ + L"Mosaicor_EN.dll").c_str(), FALSE);
    }
    library_ = std::make_unique<testsupport::LoadedLibrary>(library.c_str());
  }
  // The library goes first and the variable after it, so calls are logged up to the unload and
  // later tests do not write to this file.
  ~LoadedGrainlyze() {
    library_.reset();
    ::SetEnvironmentVariableW(L"GRAINLYZE_LOG", nullptr);
  }

  HMODULE Module() const { return library_->Module(); }
  const std::wstring& Folder() const { return folder_; }
  // A lookup by name checks no types, so the signature given here must match the export's
  // declaration; the same holds for the calls below.
  CStringArray* GetModuleNames() const {
    return library_->Get<CStringArray*()>("QV_ImageAnalysis_GetModuleNames")();
  }
  CMenuDescriptionArray* GetMenu() const {
    return library_->Get<CMenuDescriptionArray*()>("QV_ImageAnalysis_GetMenu")();
  }
  CToolBarDescriptionArray* GetToolBar() const {
    return library_->Get<CToolBarDescriptionArray*()>("QV_ImageAnalysis_GetToolBar")();
  }
  void DescribeMenu(CMenu* menu) const { library_->Get<void(CMenu*)>("QV_ImageAnalysis_DescribeMenu")(menu); }
  UINT Begin() const { return library_->Get<UINT()>("QV_ImageAnalysis_GetBeginCommandID")(); }
  UINT End() const { return library_->Get<UINT()>("QV_ImageAnalysis_GetEndCommandID")(); }
  // The CString crosses the DLL boundary by value, so this program and the library must be built
  // with the same CString.
  void SetDir(const CString& dir) const { library_->Get<void(CString)>("QV_ImageAnalysis_SetDir")(dir); }
  void OnCommand(UINT id) const { library_->Get<void(UINT)>("QV_ImageAnalysis_OnCommand")(id); }
  void OnCommandUpdate(CCmdUI* cmdUI) const {
    library_->Get<void(CCmdUI*)>("QV_ImageAnalysis_OnCommandUpdate")(cmdUI);
  }

  // The lines logged so far.
  std::vector<std::string> LogLines() const {
    // Can be read while the library is loaded, since the log is closed again after each line. A
    // missing file gives no lines.
    std::ifstream file(log_.c_str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
      // Log lines end in CR LF. Text mode usually drops the CR, and this removes one that is left.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

 private:
  std::wstring folder_;
  std::wstring log_;
  std::unique_ptr<testsupport::LoadedLibrary> library_;
};

TEST(GrainlyzeLibraryTest, ExportsExactlyTheNineFunctionsItsHostCalls) {
  LoadedGrainlyze grainlyze(false);
  ASSERT_NE(grainlyze.Module(), nullptr);
  // Comparing whole sets makes an extra export fail as well as a missing one.
  EXPECT_EQ(ExportedNames(grainlyze.Module()),
            std::set<std::string>(std::begin(kGrainlyzeExports), std::end(kGrainlyzeExports)));
}

TEST(GrainlyzeLibraryTest, ModuleNamesAreItsOwnAndMosaicorsFromThePluginWhenPresent) {
  struct Case {
    bool withMosaicor;
    // The built-in fallback ends in 1 and the fake's name in 7, so the name shows where it was
    // read.
    const wchar_t* mosaicorName;
  } cases[] = {{false, L"Mosaicor_EN 1.3.0.1"}, {true, L"Mosaicor_EN 1.3.0.7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withMosaicor ? "with Mosaicor" : "without Mosaicor");
    // Loaded anew for each case, as the first search for the plug-in decides for the whole life of
    // the module.
    LoadedGrainlyze grainlyze(c.withMosaicor);
    ASSERT_NE(grainlyze.Module(), nullptr);
    // The array belongs to the library and is valid only while grainlyze is in scope.
    CStringArray* names = grainlyze.GetModuleNames();
    // Asked again, the same array holds the same two names, not four.
    ASSERT_EQ(grainlyze.GetModuleNames(), names);
    ASSERT_EQ(names->GetSize(), 2);
    EXPECT_EQ(names->GetAt(0), CString(L"Grainlyze_EN 1.3.0.1"));
    EXPECT_EQ(names->GetAt(1), CString(c.mosaicorName));
  }
}

TEST(GrainlyzeLibraryTest, DescriptionsNameResourcesOfTheLibrarysOwnModule) {
  LoadedGrainlyze grainlyze(false);
  ASSERT_NE(grainlyze.Module(), nullptr);
  const UINT begin = grainlyze.Begin(), end = grainlyze.End();
  ASSERT_LE(begin, end);
  // WM_COMMAND carries the command id in 16 bits, so a larger one would arrive cut off.
  EXPECT_LE(end, 0xFFFFu);
  // Clear of the host's own commands and of Measurix's range.
  EXPECT_TRUE(begin > 42011 || end < 32770);

  CMenuDescriptionArray* menus = grainlyze.GetMenu();
  ASSERT_EQ(menus->GetSize(), 1);
  const S_MenuDescription* menu = menus->GetAt(0);
  EXPECT_EQ(menu->nTarget, 2);
  EXPECT_EQ(menu->nPosition, 1);
  EXPECT_FALSE(menu->strTitle.IsEmpty());
  // Loaded from the library's module, where the described id has its meaning; in the host the same
  // number could name something else.
  HMENU popup = ::LoadMenuW(grainlyze.Module(), MAKEINTRESOURCEW(menu->nMenuID));
  ASSERT_NE(popup, nullptr);
  ASSERT_GT(::GetMenuItemCount(popup), 0);
  for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
    const UINT id = ::GetMenuItemID(popup, i);
    // GetMenuItemID gives 0 for a separator. A submenu would give -1 as a UINT and fail the range
    // check below.
    if (id == 0) continue;
    SCOPED_TRACE(id);
    EXPECT_GE(id, begin);
    EXPECT_LE(id, end);
    // Status text, line break, tooltip.
    CString prompt;
    ASSERT_TRUE(prompt.LoadString(grainlyze.Module(), id));
    const int lineBreak = prompt.Find(L'\n');
    // Find gives -1 without a break and 0 when the status text is empty, so this demands both the
    // break and some text before it.
    ASSERT_GT(lineBreak, 0);
    EXPECT_FALSE(prompt.Mid(lineBreak + 1).IsEmpty());
  }
  ::DestroyMenu(popup);

  CToolBarDescriptionArray* bars = grainlyze.GetToolBar();
  ASSERT_EQ(bars->GetSize(), 1);
  const S_ToolBarDescription* bar = bars->GetAt(0);
  EXPECT_EQ(bar->nDockSide, 1);
  EXPECT_EQ(bar->nPlacement, 3);
  // The toolbar resource (type 241): 32 x 32 buttons, every button a command of the range (the
  // resource compiler writes width, height, count and each id as 32-bit values).
  HRSRC found = ::FindResourceW(grainlyze.Module(), MAKEINTRESOURCEW(bar->nToolBarID), MAKEINTRESOURCEW(241));
  ASSERT_NE(found, nullptr);
  // The memory is part of the loaded module and is not freed here.
  const DWORD* layout = static_cast<const DWORD*>(::LockResource(::LoadResource(grainlyze.Module(), found)));
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout[0], 32u);
  EXPECT_EQ(layout[1], 32u);
  const DWORD buttons = layout[2];
  // Three leading values and one per button: a single button makes 4 values, 16 bytes. The check
  // also keeps the loop below within the resource.
  ASSERT_EQ(::SizeofResource(grainlyze.Module(), found), (3 + buttons) * sizeof(DWORD));
  ASSERT_GT(buttons, 0u);
  int pictures = 0;
  for (DWORD i = 0; i < buttons; ++i) {
    // An id of 0 is a separator and has no picture in the strips. Ids 43000, 0, 43001 would count
    // as two pictures and call for strips 64 pixels wide.
    if (layout[3 + i] == 0) continue;
    ++pictures;
    EXPECT_GE(layout[3 + i], begin);
    EXPECT_LE(layout[3 + i], end);
  }
  // Each strip holds one 32 x 32 picture per button.
  for (UINT strip : {bar->nToolBarID, bar->nBitmapNormal, bar->nBitmapHot, bar->nBitmapDisabled}) {
    SCOPED_TRACE(strip);
    // The toolbar id is among the strips because a bitmap shares that number with the toolbar.
    // Zero width and height without LR_DEFAULTSIZE load the picture at its stored size, which is
    // what gets measured.
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageW(grainlyze.Module(), MAKEINTRESOURCEW(strip), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 32 * pictures);
    EXPECT_EQ(info.bmHeight, 32);
    ::DeleteObject(bitmap);
  }
}

TEST(GrainlyzeLibraryTest, DescribeMenuDecoratesOnlyTheLibrarysCommands) {
  LoadedGrainlyze grainlyze(false);
  ASSERT_NE(grainlyze.Module(), nullptr);
  // Declared after grainlyze, so the menu is destroyed before the library that owns the bitmaps
  // set on it.
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 32771, L"Open Video");
  menu.AppendMenu(MF_STRING, ID_ANALYSIS_IMAGE_COMBINE, L"Image Combination");
  menu.AppendMenu(MF_STRING, 41000, L"Line");
  grainlyze.DescribeMenu(&menu);
  // Without a menu the call only logs a line, and the marks set just before must stay.
  grainlyze.DescribeMenu(nullptr);
  for (UINT id : {32771u, static_cast<UINT>(ID_ANALYSIS_IMAGE_COMBINE), 41000u}) {
    SCOPED_TRACE(id);
    MENUITEMINFOW info{sizeof(info), MIIM_CHECKMARKS};
    // Items are found by command id here, and only whether a bitmap is present is checked.
    ASSERT_TRUE(menu.GetMenuItemInfo(id, &info));
    const bool ours = id == ID_ANALYSIS_IMAGE_COMBINE;
    EXPECT_EQ(info.hbmpChecked != nullptr, ours);
    EXPECT_EQ(info.hbmpUnchecked != nullptr, ours);
  }
}

TEST(GrainlyzeLibraryTest, CommandUpdateEnablesOnlyImageCombination) {
  LoadedGrainlyze grainlyze(false);
  ASSERT_NE(grainlyze.Module(), nullptr);
  // The end id is part of the range, so 43000 to 43019 makes twenty commands.
  for (UINT id = grainlyze.Begin(); id <= grainlyze.End(); ++id) {
    CountingCmdUI cmdUI;
    cmdUI.m_nID = id;
    grainlyze.OnCommandUpdate(&cmdUI);
    // Only the first update of a command is logged, but each one has to set the state, so two
    // calls must give two Enable calls.
    grainlyze.OnCommandUpdate(&cmdUI);
    EXPECT_EQ(cmdUI.enables, 2) << id;
    EXPECT_EQ(cmdUI.enabled, id == ID_ANALYSIS_IMAGE_COMBINE) << id;
  }
}

TEST(GrainlyzeLibraryTest, ImageCombinationRunsMosaicorOnTheLastFolderGiven) {
  LoadedGrainlyze grainlyze(true);
  ASSERT_NE(grainlyze.Module(), nullptr);
  CPersonRecorder person;
  // Two folders in a row show that the later one replaces the earlier.
  grainlyze.SetDir(L"C:\\first\\");
  grainlyze.SetDir(L"C:\\Images\\Grains\\");
  grainlyze.OnCommand(ID_ANALYSIS_IMAGE_COMBINE);
  grainlyze.OnCommand(ID_ANALYSIS_IMAGE_COMBINE + 1);  // in the range, no command: nothing runs
  // The full path finds the copy from this folder and no other module of that name. The lookup
  // adds no reference, so the handle relies on the library keeping the plug-in loaded.
  HMODULE mosaicor = ::GetModuleHandleW((grainlyze.Folder() + L"Mosaicor_EN.dll").c_str());
  ASSERT_NE(mosaicor, nullptr);
  auto lastFolder = reinterpret_cast<const wchar_t* (*)()>(
      reinterpret_cast<void*>(::GetProcAddress(mosaicor, "FakeMosaicor_LastFolder")));
  auto commands = reinterpret_cast<int (*)()>(
      reinterpret_cast<void*>(::GetProcAddress(mosaicor, "FakeMosaicor_CommandCount")));
  EXPECT_STREQ(lastFolder(), L"C:\\Images\\Grains\\");
  // This folder's copy is a module of its own whose counter started at 0, so 1 means that the
  // second command did not reach it.
  EXPECT_EQ(commands(), 1);
  EXPECT_TRUE(person.GetPrompts().empty());
}

TEST(GrainlyzeLibraryTest, ImageCombinationWithoutMosaicorSaysSoAndLogsEachCall) {
  LoadedGrainlyze grainlyze(false);
  ASSERT_NE(grainlyze.Module(), nullptr);
  CPersonRecorder person;
  // This already searches for the plug-in and settles that it is absent; the command below relies
  // on that result.
  grainlyze.GetModuleNames();
  grainlyze.SetDir(L"C:\\Images\\");
  grainlyze.OnCommand(ID_ANALYSIS_IMAGE_COMBINE);
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  // The message has to name the missing file, so the user can tell what to install.
  EXPECT_NE(person.GetPrompts()[0].strText.Find(L"Mosaicor_EN.dll"), -1);
  EXPECT_NE(person.GetPrompts()[0].nType & MB_ICONERROR, 0u);
  CountingCmdUI cmdUI;
  cmdUI.m_nID = ID_ANALYSIS_IMAGE_COMBINE;
  grainlyze.OnCommandUpdate(&cmdUI);
  grainlyze.OnCommandUpdate(&cmdUI);
  // The whole list is compared, so order and count matter: the missing plug-in is noted right
  // after its command, and the repeated update adds no second line.
  EXPECT_EQ(grainlyze.LogLines(),
            (std::vector<std::string>{"GetModuleNames", "SetDir C:\\Images\\", "OnCommand 43000",
                                      "Mosaicor missing", "OnCommandUpdate 43000"}));
}

}  // namespace
