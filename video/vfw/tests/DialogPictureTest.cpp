// Dialogs 18001 and 18002 of both language builds, as the person sees them: their captions and
// texts, every text inside its control, and a picture of each kept in the build tree.
#include "video/vfw/tests/FrameletFixture.h"

#include "testsupport/DialogDriver.h"
#include "testsupport/DialogPicture.h"
#include "testsupport/LoadedLibrary.h"

namespace {

// What one dialog must show in one language, its control texts keyed by control id. Ids repeat
// across templates: 18001 is both the settings dialog and the capture dialog's encoding button, so
// a control id has meaning only within its own template.
struct DialogTexts {
  UINT id;
  const wchar_t* caption;
  std::vector<std::pair<int, const wchar_t*>> controls;
};

// The suffix goes into the picture names, so the two builds do not overwrite each other's files.
struct BuildCase {
  const wchar_t* dll;
  const wchar_t* suffix;
  const wchar_t* moduleName;
  DialogTexts setting;
  DialogTexts capture;
};

// Exports are looked up by name in each loaded library, so one program can drive both language
// builds through the same checks.
TEST_F(FrameletTest, DialogsOfEachBuildShowTheirTextsWhole) {
  const BuildCase builds[] = {
      {L"Framelet_CH.dll", L"CH", L"Framelet_CH 1.3.0.1",
       {18001, L"视频设置", {{18000, L"视频设备设置"}, {18003, L"设置视频格式"}, {18002, L"设置捕获格式"}}},
       {18002, L"捕获视频", {{18001, L"编码设置"}, {18002, L"选择路径"}, {IDOK, L"确定"}, {IDCANCEL, L"取消"}}}},
      {L"Framelet_EN.dll", L"EN", L"Framelet_EN 1.3.0.1",
       {18001, L"Video Settings",
        {{18000, L"Video Device Set"}, {18003, L"Set Video Format"}, {18002, L"Set Capture Format"}}},
       {18002, L"Capture Video",
        {{18001, L"Encoding Settings"}, {18002, L"File Directory"}, {IDOK, L"OK"}, {IDCANCEL, L"Cancel"}}}},
  };
  for (const BuildCase& build : builds) {
    SCOPED_TRACE(testing::Message() << build.dll);
    testsupport::LoadedLibrary library(build.dll);
    auto* names = library.Get<CStringArray*()>("QV_VFWVideo_GetModuleNames");
    auto* create = library.Get<CVideoArray*()>("QV_VFWVideo_CreateManager");
    auto* destroy = library.Get<void(CVideoArray*)>("QV_VFWVideo_Delete");
    auto* getVideo = library.Get<CVideoInterface*(CVideoArray*)>("QV_VFWVideo_GetVideo");
    auto* start = library.Get<BOOL(CVideoInterface*, CWnd*, int)>("QV_VFWVideo_Start");
    auto* setting = library.Get<void(CVideoInterface*)>("QV_VFWVideo_VideoSetting");
    auto* saveVideo = library.Get<void(CVideoInterface*, CString)>("QV_VFWVideo_SaveVideo");
    ASSERT_TRUE(names && create && destroy && getVideo && start && setting && saveVideo);
    ASSERT_EQ(1, names()->GetSize());
    EXPECT_EQ(CString(build.moduleName), names()->GetAt(0));

    // This manager belongs to the build under test, apart from the fixture's own, and goes back
    // through the same library's delete export.
    CVideoArray* manager = create();
    CVideoInterface* video = getVideo(manager);
    ASSERT_NE(nullptr, video);
    ASSERT_TRUE(start(video, &view_, 0));
    for (const DialogTexts* dialog : {&build.setting, &build.capture}) {
      SCOPED_TRACE(dialog->id);
      testsupport::DialogDriver driver;
      // The checks are registered before the dialog is opened, because the export runs it modally
      // and returns only after it ends. They therefore run while the dialog is on screen.
      driver.OnTemplate(dialog->id, [&](testsupport::DialogHands& hands) {
        EXPECT_EQ(CString(dialog->caption), hands.Caption());
        for (const auto& [id, text] : dialog->controls) EXPECT_EQ(CString(text), hands.Text(id)) << id;
        for (const std::string& fault : testsupport::ControlsThatDoNotFit(hands.Hwnd())) ADD_FAILURE() << fault;
        for (const std::string& fault : testsupport::CaptionCharactersNotDrawn(hands.Hwnd())) ADD_FAILURE() << fault;
        // For template 18001 of the Chinese build this gives framelet_dialog_18001_CH.
        const std::wstring name = L"framelet_dialog_" + std::to_wstring(dialog->id) + L"_" + build.suffix;
        EXPECT_FALSE(testsupport::SaveWindowPicture(hands.Hwnd(), name.c_str()).empty());
        // Cancelling the capture dialog makes SaveVideo return before it replaces the record path
        // or starts a recording.
        if (dialog->id == 18001)
          hands.Close();
        else
          hands.Click(IDCANCEL);
      });
      if (dialog->id == 18001)
        setting(video);
      else
        saveVideo(video, CString(TempPath(L"framelet-pictured.avi").c_str()));
    }
    destroy(manager);
  }
}

}  // namespace
