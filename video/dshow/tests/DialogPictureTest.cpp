// Dialogs 2000, 1000 and 18002 of both language builds, as the person sees them: their captions
// and texts, every text inside its control, and a picture of each kept in the build tree.
#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/DialogPicture.h>
#include <testsupport/LoadedLibrary.h>

#include <framework/framework.h>

#include <memory>
#include <utility>
#include <vector>

#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/TestDevices.h"
#include "video/dshow/tests/support/TestRegistration.h"
#include "video/interface/VideoInterface.h"

using namespace dshowtest;

namespace {

// Opens three dialogs from each language build and compares what they show with a table of
// expected texts. For each build the library is loaded, a manager is created through its exported
// functions, and the video interface taken from it opens the dialogs. A script handed to the
// dialog driver before the opening call reads the texts, looks for clipped ones, saves a picture
// and ends the dialog. The manager has to be destroyed while its library is still loaded.
struct PicturedDialog {
  UINT id;
  const wchar_t* caption;
  // Pairs of control ID and expected text. The numbers are local to a dialog: 1000 is a dialog's
  // ID and also a control within it.
  std::vector<std::pair<int, const wchar_t*>> controls;
};

struct PicturedBuildCase {
  const wchar_t* dll;
  // Ends the picture's file name, so the builds do not overwrite each other's pictures.
  const wchar_t* suffix;
  PicturedDialog chooser, settings, record;
};

TEST(DialogPictureTest, DialogsOfEachBuildShowTheirTextsWhole) {
  // Stays registered for the whole test, so there is a video input device while the chooser is
  // open.
  testfilters::DeviceRegistration camera(CLSID_VideoInputDeviceCategory, CLSID_TestCameraA, L"A-cam",
                                         L"graphlet pictured", [] { return MakeUsbCamera(CLSID_TestCameraA); });
  ASSERT_TRUE(camera.Registered());
  CWnd view;
  ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), L"Graphlet view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                            420, 340, nullptr, nullptr));
  const PicturedBuildCase builds[] = {
      {L"Graphlet_CH.dll", L"CH",
       {2000, L"视频设备选择", {{IDOK, L"确定"}, {IDCANCEL, L"取消"}}},
       {1000, L"视频参数设置", {{1000, L"图像参数"}, {1001, L"数据流格式"}, {1002, L"视频保存"}}},
       {18002, L"捕获视频", {{18002, L"..."}, {IDOK, L"确定"}, {IDCANCEL, L"取消"}}}},
      {L"Graphlet_EN.dll", L"EN",
       {2000, L"Device Choose", {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}}},
       {1000, L"Device Choose", {{1000, L"Image Para"}, {1001, L"Video Format"}, {1002, L"Capture Path"}}},
       {18002, L"Record", {{18002, L"..."}, {IDOK, L"OK"}, {IDCANCEL, L"Cancel"}}}},
  };
  for (const PicturedBuildCase& build : builds) {
    SCOPED_TRACE(testing::Message() << build.dll);
    // Loaded anew for each build and released at the end of the round, after destroy has run its
    // code.
    testsupport::LoadedLibrary library(build.dll);
    auto* create = library.Get<CVideoArray*()>("QV_Graphlet_CreateManager");
    auto* destroy = library.Get<void(CVideoArray*)>("QV_Graphlet_Delete");
    auto* getVideo = library.Get<CVideoInterface*(CVideoArray*)>("QV_Graphlet_GetVideo");
    ASSERT_TRUE(create && destroy && getVideo);
    CVideoArray* manager = create();
    CVideoInterface* video = getVideo(manager);
    ASSERT_NE(nullptr, video);
    for (const PicturedDialog* dialog : {&build.chooser, &build.settings, &build.record}) {
      SCOPED_TRACE(dialog->id);
      testsupport::DialogDriver driver;
      // The script must be in place first, because the call that opens the dialog does not come
      // back until the dialog has ended.
      driver.OnTemplate(dialog->id, [&](testsupport::DialogHands& hands) {
        EXPECT_EQ(CString(dialog->caption), hands.Caption());
        for (const auto& [id, text] : dialog->controls) EXPECT_EQ(CString(text), hands.Text(id)) << id;
        for (const std::string& fault : testsupport::ControlsThatDoNotFit(hands.Hwnd())) ADD_FAILURE() << fault;
        for (const std::string& fault : testsupport::CaptionCharactersNotDrawn(hands.Hwnd())) ADD_FAILURE() << fault;
        // Dialog 2000 of the Chinese build, for example, gives graphlet_dialog_2000_CH.
        const std::wstring name = L"graphlet_dialog_" + std::to_wstring(dialog->id) + L"_" + build.suffix;
        EXPECT_FALSE(testsupport::SaveWindowPicture(hands.Hwnd(), name.c_str()).empty());
        // Ending without a choice: no graph is built, nothing is recorded.
        if (dialog->id == 1000)
          hands.Close();
        else
          hands.Click(IDCANCEL);
      });
      if (dialog->id == 2000) {
        // Cancelling the chooser must make Start report failure.
        EXPECT_FALSE(video->Start(&view, 0)) << "chooser cancelled";
      } else if (dialog->id == 1000) {
        video->VideoSetting();
      } else {
        video->SaveVideo(L"c:\\pictured.avi");
      }
    }
    destroy(manager);
  }
  view.DestroyWindow();
}

}  // namespace
