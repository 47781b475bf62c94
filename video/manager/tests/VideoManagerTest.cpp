// The manager over two test back ends and the installed table VideoManager: which back ends it
// makes, what dialog 158 offers and returns, the usable count, and dialog 14000.
#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "video/interface/VideoCalls.h"
#include "video/interface/tests/VideoCallCases.h"
#include "video/manager/DLGManager.h"
#include "video/manager/VideoManager.h"
#include "video/manager/resources/resource.h"
#include "video/manager/tests/FakeBackEnds.h"
#include "video/manager/tests/VideoConfigTable.h"

namespace {

using feedwrighttest::BackEndLog;
using feedwrighttest::FakeDShow;
using feedwrighttest::FakeVFW;
using testsupport::DialogDriver;
using testsupport::DialogHands;

// Both back-end names serve twice, as the first name a fake reports and as a row of the table, so
// a test enables a back end by writing the same constant.
const CString kGraphletEN(L"Graphlet_EN 1.4.0.1");
const CString kFrameletEN(L"Framelet_EN 1.3.0.1");
const CString kOwnName(L"Feedwright_EN 1.4.5.1");

// The manager that the wrapper tests' handle check asks.
CVideoManager* g_pCheckedManager = nullptr;
// CVideoCalls is given a plain function here, which carries no manager with it, so the manager
// comes from g_pCheckedManager. While that is null each handle counts as not handed out.
BOOL HandedOutByCheckedManager(CVideoInterface* pVideo) {
  return g_pCheckedManager != nullptr && g_pCheckedManager->IsHandedOut(pVideo);
}

// The fixture starts each test with both back ends reporting one name and both names in the table.
// A test changes the rows or the fakes first, then calls Make, then Choose.
class VideoManagerTest : public ::testing::Test {
protected:
  // The log and the fakes' settings are static and outlive a test, so they are set afresh here.
  void SetUp() override {
    BackEndLog().clear();
    FakeDShow::Reset({L"DShow", {kGraphletEN}, false, L"DShowDisplay", L"USB Camera", false});
    FakeVFW::Reset({L"VFW", {kFrameletEN}, false, L"VFWVideo", L"VFWVideo", false});
    table_.SetRows({kGraphletEN, kFrameletEN});
  }
  // The manager goes first, while the table and the fakes are still as the test left them; the
  // rows are put back later, by the destructor of table_.
  void TearDown() override {
    manager_.reset();
    g_pCheckedManager = nullptr;
  }

  // Rows and module names are read during this call, so they must be set before it. A second call
  // builds the new manager before the old one is deleted; a test that counts managers resets
  // manager_ first.
  CVideoManager& Make() {
    manager_ = std::make_unique<CVideoManager>(kOwnName, FakeDShow::Table(), FakeVFW::Table());
    manager_->Initialize();
    return *manager_;
  }

  // Dialog 158 answered by picking `text` (nothing: Cancel); what it offered is noted.
  CVideoInterface* Choose(const CString& text) {
    // GetVideo does not return until the dialog closes, so the answer has to be registered
    // beforehand. If no dialog opens, offered_ and selectedAtOpen_ keep their earlier values.
    DialogDriver driver;
    driver.OnTemplate(IDD_VIDEO_SELECT, [&](DialogHands& hands) {
      offered_ = hands.ComboTexts(IDC_VIDEO_LIST);
      selectedAtOpen_ = hands.ComboSelection(IDC_VIDEO_LIST);
      if (text.IsEmpty()) {
        hands.Click(IDCANCEL);
        return;
      }
      // The position is looked up by text: with DShowDisplay and VFWVideo offered, "VFWVideo"
      // gives 1. A text that is not offered leaves -1.
      int index = -1;
      for (size_t i = 0; i < offered_.size(); ++i)
        if (offered_[i] == text) index = static_cast<int>(i);
      // A failed ASSERT_ leaves only this lambda, not the test, and compiles only because the
      // lambda returns nothing.
      ASSERT_GE(index, 0) << "not offered";
      hands.PickComboEntry(IDC_VIDEO_LIST, index);
      hands.Click(IDOK);
    });
    return manager_->GetVideo();
  }

  VideoConfigTable table_;
  std::unique_ptr<CVideoManager> manager_;
  std::vector<CString> offered_;
  // -2 is neither a list position nor CB_ERR (-1), so a dialog that never opened cannot pass for
  // one without a selection.
  int selectedAtOpen_ = -2;
};

// The names are listed in the opposite order to the making of the back ends: Framelet's come
// before Graphlet's, yet DirectShow is made first. With two names from Framelet the count is 1 + 2
// + 1 = 4.
TEST_F(VideoManagerTest, ModuleNamesAreOwnThenFrameletsThenGraphlets) {
  FakeVFW::Setup().moduleNames = {kFrameletEN, L"Framelet extra 1"};
  CVideoManager& manager = Make();
  ASSERT_EQ(4, manager.m_strModuleNames.GetSize());
  EXPECT_EQ(kOwnName, manager.m_strModuleNames[0]);
  EXPECT_EQ(kFrameletEN, manager.m_strModuleNames[1]);
  EXPECT_EQ(CString(L"Framelet extra 1"), manager.m_strModuleNames[2]);
  EXPECT_EQ(kGraphletEN, manager.m_strModuleNames[3]);
  // The DirectShow back end is made first.
  EXPECT_EQ((std::vector<std::wstring>{L"DShow CreateManager", L"VFW CreateManager"}), BackEndLog());
}

// Each row list differs from the reported names in one way, such as case, version or a blank, to
// show that the comparison trims and folds nothing.
TEST_F(VideoManagerTest, AnEnabledNameMustEqualTheFirstReportedNameExactly) {
  const struct {
    const char* name;
    std::vector<CString> rows;
    bool dshow, vfw;
  } cases[] = {
      {"both", {kGraphletEN, kFrameletEN}, true, true},
      {"empty table", {}, false, false},
      {"the other language's build", {L"Graphlet_CH 1.4.0.1"}, false, false},
      {"another version", {L"Graphlet_EN 1.4.0.2", L"Framelet_EN 1.3.0"}, false, false},
      {"another case", {L"graphlet_en 1.4.0.1", L"FRAMELET_EN 1.3.0.1"}, false, false},
      {"no version", {L"Graphlet_EN", L"Framelet_EN"}, false, false},
      {"blank around it", {L" Graphlet_EN 1.4.0.1", L"Framelet_EN 1.3.0.1 "}, false, false},
      {"Framelet only, among names of nothing", {L"Measurix_EN 1.7.18.1", kFrameletEN}, false, true},
      {"own name enables nothing", {kOwnName}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table_.SetRows(c.rows);
    CVideoManager& manager = Make();
    EXPECT_EQ(c.dshow, manager.m_pDShowManager != nullptr);
    EXPECT_EQ(c.vfw, manager.m_pVFWManager != nullptr);
    // The usable count follows the back ends made: both give 2, Framelet alone gives 1.
    EXPECT_EQ(int(c.dshow) + int(c.vfw), manager.GetUsableVideoNum());
    // Rows that match nothing are still kept as enabled names: the Framelet-only case has two
    // names but one back end.
    ASSERT_EQ(static_cast<INT_PTR>(c.rows.size()), manager.m_strEnabledNames.GetSize());
    // The reset has to come before the count below, which shows that deleting the manager also
    // deletes its back ends.
    manager_.reset();
    EXPECT_EQ(0, FakeDShow::Managers() + FakeVFW::Managers()) << "released with the manager";
  }
}

// Both rows are still in the table, so it is the lack of a reported name that keeps the back ends
// from being made. One fake gives an empty list and the other null; only the manager's own name
// remains listed.
TEST_F(VideoManagerTest, ABackEndReportingNoNamesIsNeitherListedNorMade) {
  FakeDShow::Setup().moduleNames = {};
  FakeVFW::Setup().reportsNull = true;
  CVideoManager& manager = Make();
  ASSERT_EQ(1, manager.m_strModuleNames.GetSize());
  EXPECT_EQ(nullptr, manager.m_pDShowManager);
  EXPECT_EQ(nullptr, manager.m_pVFWManager);
  EXPECT_EQ(0, manager.GetUsableVideoNum());
}

TEST_F(VideoManagerTest, NothingUsableGivesNullWithoutADialog) {
  table_.SetRows({});
  Make();
  // The recorder starts after Make, so a dialog it holds can only come from GetVideo.
  CPersonRecorder person;
  EXPECT_EQ(nullptr, manager_->GetVideo());
  EXPECT_TRUE(person.GetDialogs().empty());
  EXPECT_TRUE(BackEndLog().empty());
}

TEST_F(VideoManagerTest, BothBackEndsAreOfferedSortedAndTheChosenOneMakesTheVideo) {
  Make();
  EXPECT_EQ(2, manager_->GetUsableVideoNum());
  CVideoInterface* pVideo = Choose(L"VFWVideo");
  EXPECT_EQ((std::vector<CString>{L"DShowDisplay", L"VFWVideo"}), offered_);
  // The first entry is selected when the dialog opens, so the test picks the second one to show
  // that the choice counts and not the default.
  EXPECT_EQ(0, selectedAtOpen_);
  ASSERT_NE(nullptr, pVideo);
  EXPECT_EQ(CString(L"VFWVideo"), pVideo->GetDeviceName());
  EXPECT_EQ(L"VFW GetVideo", BackEndLog().back());
  ASSERT_EQ(1, manager_->GetSize());
  EXPECT_EQ(pVideo, manager_->GetAt(0));
  EXPECT_TRUE(manager_->IsHandedOut(pVideo));
  // Without this the next GetVideo would take the video as let go and release it.
  pVideo->SetCapture(TRUE);  // its document is open
  // The count is of back ends, not of free videos, so holding a video does not lower it.
  EXPECT_EQ(2, manager_->GetUsableVideoNum());

  CVideoInterface* pCamera = Choose(L"DShowDisplay");
  EXPECT_EQ((std::vector<CString>{L"DShowDisplay", L"VFWVideo"}), offered_) << "a held video is not offered";
  ASSERT_NE(nullptr, pCamera);
  EXPECT_EQ(L"DShow GetVideo", BackEndLog().back());
  // The new video is added beside the held one, giving 2.
  EXPECT_EQ(2, manager_->GetSize());
  EXPECT_TRUE(manager_->IsHandedOut(pVideo));
  EXPECT_EQ(2, manager_->GetUsableVideoNum());
}

// A video let go by its document (the camera's window closed) is not handed back: it is
// released and dropped before the dialog opens, each source is offered once, and the chosen
// back end makes a new video. A video still held stays as it is.
TEST_F(VideoManagerTest, AVideoLetGoIsReleasedAndItsSourceOfferedOnceByItsBackEnd) {
  const struct {
    const char* name;
    CString entry;
    std::wstring label;
  } cases[] = {{"DirectShow", L"DShowDisplay", L"DShow"}, {"Video for Windows", L"VFWVideo", L"VFW"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    // Two videos come from the same source, so that the release can be seen to hit the closed one
    // and spare the other.
    auto* pHeld = static_cast<CRecordingVideo*>(Choose(c.entry));
    ASSERT_NE(nullptr, pHeld);
    // The hold must be set before the second Choose, which would otherwise release this video.
    pHeld->SetCapture(TRUE);  // its document is open
    auto* pClosed = static_cast<CRecordingVideo*>(Choose(c.entry));
    ASSERT_NE(nullptr, pClosed);
    pClosed->SetCapture(TRUE);
    pClosed->Start(nullptr, 1);
    pClosed->Stop();             // its document closes: stopped,
    pClosed->SetCapture(FALSE);  // and let go
    EXPECT_EQ(2, manager_->GetUsableVideoNum());
    // The earlier calls are cleared, so whatever is noted from here on was caused by the next
    // GetVideo.
    pHeld->m_calls.clear();
    pClosed->m_calls.clear();
    BackEndLog().clear();

    CVideoInterface* pAgain = Choose(c.entry);
    EXPECT_EQ((std::vector<CString>{L"DShowDisplay", L"VFWVideo"}), offered_);
    EXPECT_EQ(0, selectedAtOpen_);
    ASSERT_NE(nullptr, pAgain);
    // The test goes on reading pClosed after its release, so the fakes must keep the object in
    // memory; that also means a new video cannot have its address.
    EXPECT_NE(static_cast<CVideoInterface*>(pClosed), pAgain) << "a new video is made";
    EXPECT_EQ((std::vector<std::wstring>{c.label + L" GetVideo"}), BackEndLog());
    ASSERT_FALSE(pClosed->m_calls.empty());
    EXPECT_EQ(L"Release", pClosed->m_calls.back());
    EXPECT_FALSE(manager_->IsHandedOut(pClosed));
    EXPECT_EQ(pHeld->m_calls.end(), std::find(pHeld->m_calls.begin(), pHeld->m_calls.end(), L"Release"));
    EXPECT_TRUE(manager_->IsHandedOut(pHeld));
    EXPECT_TRUE(manager_->IsHandedOut(pAgain));
    // The two are pHeld and pAgain; pClosed has left the list.
    EXPECT_EQ(2, manager_->GetSize());

    // Cancelled, the dialog still releases a video let go since.
    pAgain->SetCapture(FALSE);
    EXPECT_EQ(nullptr, Choose(L""));
    EXPECT_FALSE(manager_->IsHandedOut(pAgain));
    // Only pHeld is left: the release happens before the dialog opens, so Cancel cannot undo it.
    EXPECT_EQ(1, manager_->GetSize());
    manager_.reset();
  }
}

// Cancel and a failed GetVideo look the same to the caller. The log tells them apart, as only the
// second reaches the back end.
TEST_F(VideoManagerTest, CancelAndAFailingBackEndGiveNullAndListNothing) {
  Make();
  EXPECT_EQ(nullptr, Choose(L""));
  EXPECT_EQ(0, manager_->GetSize());
  FakeDShow::Setup().failGetVideo = true;
  EXPECT_EQ(nullptr, Choose(L"DShowDisplay"));
  EXPECT_EQ(L"DShow GetVideo", BackEndLog().back());
  EXPECT_EQ(0, manager_->GetSize());
  // A failure to make a video does not remove the back end, so it can be chosen again.
  EXPECT_EQ(2, manager_->GetUsableVideoNum());
}

// Dialog 14000 answered by `script`; its check boxes as it showed them are noted.
struct ShownBox {
  UINT nID;
  CString caption;
  bool checked;
  // In the client coordinates of the dialog, not of the screen.
  CRect rect;
};

class ManagerDialogTest : public VideoManagerTest {
protected:
  // Runs the dialog; `script` sets the boxes and presses a button (and may give the driver,
  // driver_ while the dialog runs, steps for later turns of the dialog's loop).
  void RunDialog(std::function<void(DialogHands&)> script) {
    DialogDriver driver;
    // The pointer is to a local driver and holds only while the dialog runs, so it is cleared once
    // VideoManagerConfig returns.
    driver_ = &driver;
    driver.OnTemplate(IDD_VIDEO_MANAGER, [&](DialogHands& hands) {
      shown_.clear();
      // Ten ids are tried although the tests expect two boxes, so a surplus box would show in the
      // count.
      for (UINT nID = CDLGManager::kFirstCheckId; nID < CDLGManager::kFirstCheckId + 10; ++nID) {
        const HWND hBox = hands.Item(static_cast<int>(nID));
        if (hBox == nullptr) continue;
        RECT rect;
        ::GetWindowRect(hBox, &rect);
        ::MapWindowPoints(nullptr, hands.Hwnd(), reinterpret_cast<POINT*>(&rect), 2);
        // Noted before the script runs, because its clicks change the check marks.
        shown_.push_back({nID, hands.Text(static_cast<int>(nID)), hands.IsChecked(static_cast<int>(nID)), rect});
      }
      script(hands);
    });
    manager_->VideoManagerConfig();
    driver_ = nullptr;
  }
  std::vector<ShownBox> shown_;
  DialogDriver* driver_ = nullptr;
};

TEST_F(ManagerDialogTest, OneBoxPerBackEndNameCheckedWhenEnabled) {
  table_.SetRows({kGraphletEN});
  Make();
  RunDialog([](DialogHands& hands) { hands.Click(IDCANCEL); });
  // The boxes follow the order of the module names without the manager's own. Each is 150 by 20
  // and sits 30 below the one before: tops at 30 and 60.
  ASSERT_EQ(2u, shown_.size());
  EXPECT_EQ(60001u, shown_[0].nID);
  EXPECT_EQ(CString(L"Framelet"), shown_[0].caption);
  EXPECT_FALSE(shown_[0].checked);
  EXPECT_EQ(CRect(70, 30, 220, 50), shown_[0].rect);
  EXPECT_EQ(60002u, shown_[1].nID);
  EXPECT_EQ(CString(L"Graphlet"), shown_[1].caption);
  EXPECT_TRUE(shown_[1].checked);
  EXPECT_EQ(CRect(70, 60, 220, 80), shown_[1].rect);
  // Cancel changes nothing.
  EXPECT_EQ((std::vector<CString>{kGraphletEN}), table_.Rows());
  // The one entry comes from Make; Cancel neither deletes nor makes a back end.
  EXPECT_EQ((std::vector<std::wstring>{L"DShow CreateManager"}), BackEndLog());
}

TEST_F(ManagerDialogTest, OkWritesTheCheckedNamesAndMakesTheBackEndsAgain) {
  Make();
  // This video is neither started nor held, so it does not keep the dialog from opening, and it is
  // deleted with its back end.
  CVideoInterface* pVideo = Choose(L"DShowDisplay");
  ASSERT_NE(nullptr, pVideo);
  BackEndLog().clear();
  RunDialog([](DialogHands& hands) {
    hands.Click(60001);  // Framelet off
    hands.Click(IDOK);
  });
  EXPECT_EQ((std::vector<CString>{kGraphletEN}), table_.Rows());
  // The order matters: a video goes before its manager, and both old managers go before a new one
  // is made. Graphlet is made again although its box did not change.
  EXPECT_EQ((std::vector<std::wstring>{L"DShow Delete USB Camera released", L"DShow Delete manager",
                                       L"VFW Delete manager", L"DShow CreateManager"}),
            BackEndLog());
  EXPECT_EQ(0, manager_->GetSize());
  // The handle is asked about after its video was deleted, so the answer has to come from the
  // manager's list and not from the object.
  EXPECT_FALSE(manager_->IsHandedOut(pVideo));
  EXPECT_EQ(1, manager_->GetUsableVideoNum());
  ASSERT_EQ(1, manager_->m_strEnabledNames.GetSize());
  EXPECT_EQ(kGraphletEN, manager_->m_strEnabledNames[0]);
}

// No checked box is a valid answer: OK then writes an empty table rather than keeping the old
// rows.
TEST_F(ManagerDialogTest, UncheckingBothEmptiesTheTableAndDeletesBothBackEnds) {
  Make();
  RunDialog([](DialogHands& hands) {
    hands.Click(60001);
    hands.Click(60002);
    hands.Click(IDOK);
  });
  EXPECT_TRUE(table_.Rows().empty());
  EXPECT_EQ(nullptr, manager_->m_pDShowManager);
  EXPECT_EQ(nullptr, manager_->m_pVFWManager);
  EXPECT_EQ(0, FakeDShow::Managers() + FakeVFW::Managers());
  EXPECT_EQ(0, manager_->GetUsableVideoNum());
}

TEST_F(ManagerDialogTest, RefusedSilentlyWhileAVideoIsStartedOrHeld) {
  const struct {
    const char* name;
    bool start, hold;
  } cases[] = {{"started", true, false}, {"held", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    CVideoInterface* pVideo = Choose(L"VFWVideo");
    ASSERT_NE(nullptr, pVideo);
    // Each round sets just one of the two states, which shows that either alone is enough to
    // refuse.
    if (c.start) pVideo->Start(nullptr, 0);
    pVideo->SetCapture(c.hold);
    BackEndLog().clear();
    CPersonRecorder person;
    // Should a dialog open after all, this answer would close it with OK and the recorder would
    // list it.
    person.QueueDialogResult(IDOK);
    manager_->VideoManagerConfig();
    EXPECT_TRUE(person.GetDialogs().empty());
    EXPECT_TRUE(person.GetPrompts().empty());
    EXPECT_TRUE(BackEndLog().empty());
    EXPECT_TRUE(manager_->IsHandedOut(pVideo));
    EXPECT_EQ((std::vector<CString>{kGraphletEN, kFrameletEN}), table_.Rows());
  }
}

// The delete and the adds are one change: a failed add leaves the rows that were there.
TEST_F(ManagerDialogTest, AFailedWriteLeavesTheTableAsItWasAndTheDialogOpen) {
  Make();
  // Graphlet is the one name left to write, so its insert fails after the old rows were deleted.
  // If the delete stood on its own, the table would end up empty.
  table_.RefuseInsertOf(kGraphletEN);
  CPersonRecorder person;
  RunDialog([&](DialogHands& hands) {
    hands.Click(60001);  // Framelet off; Graphlet stays and is written again
    hands.Click(IDOK);
    // Seen once the dialog's loop has had its turn after the click.
    driver_->Then(hands, [](DialogHands& refused) {
      ASSERT_TRUE(::IsWindowVisible(refused.Hwnd())) << "the dialog stays open";
      refused.Click(IDCANCEL);
    });
  });
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_NE(-1, person.GetPrompts()[0].strText.Find(L"disc full")) << "the driver's message is shown";
  EXPECT_EQ((std::vector<CString>{kGraphletEN, kFrameletEN}), table_.Rows());
  // The back ends are made again only after a successful write, so both are still there.
  EXPECT_NE(nullptr, manager_->m_pDShowManager);
  EXPECT_NE(nullptr, manager_->m_pVFWManager);
}

TEST_F(VideoManagerTest, AMissingTableIsReportedAndEnablesNothing) {
  table_.Hide();
  // The recorder must exist before Make, since the message appears while the manager reads the
  // table.
  CPersonRecorder person;
  CVideoManager& manager = Make();
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_NE(-1, person.GetPrompts()[0].strText.Find(L"VideoManager")) << "the driver names the missing table";
  EXPECT_EQ(0, manager.m_strEnabledNames.GetSize());
  EXPECT_EQ(nullptr, manager.m_pDShowManager);
  EXPECT_EQ(nullptr, manager.m_pVFWManager);
  EXPECT_EQ(0, manager.GetUsableVideoNum());
  EXPECT_EQ(3, manager.m_strModuleNames.GetSize()) << "the module names do not depend on the table";
}

// The wrappers with this manager's check: a video it handed out is called through; once its back
// end is deleted (after the dialog) the same handle gets the neutral result and is not touched.
TEST_F(ManagerDialogTest, WrappersCallOnlyVideosTheManagerStillHolds) {
  Make();
  g_pCheckedManager = manager_.get();
  const CVideoCalls calls(&HandedOutByCheckedManager);
  // Set after Make but before Choose, in time for the video that Choose has made.
  FakeDShow::Setup().videoName = L"B-cam";  // the name the table of cases expects
  auto* pVideo = static_cast<CRecordingVideo*>(Choose(L"DShowDisplay"));
  ASSERT_NE(nullptr, pVideo);
  // A video the manager never handed out. With its flags set, a call that got through would be
  // noted and would not look neutral.
  CRecordingVideo stranger;
  SetEveryFlag(stranger);
  for (const VideoCallCase& c : VideoCallCases(calls)) {
    SCOPED_TRACE(c.name);
    // Set again for each case, because an earlier call may have changed a flag.
    SetEveryFlag(*pVideo);
    pVideo->m_calls.clear();
    EXPECT_EQ(c.live, c.call(pVideo));
    ASSERT_EQ(1u, pVideo->m_calls.size());
    EXPECT_EQ(c.noted, pVideo->m_calls[0]);
    EXPECT_EQ(c.neutral, c.call(&stranger));
    EXPECT_EQ(c.neutral, c.call(nullptr));
  }
  EXPECT_TRUE(stranger.m_calls.empty());

  // SetEveryFlag left the video started and held, and either would make the manager refuse the
  // dialog.
  pVideo->m_bStart = pVideo->m_bCapture = FALSE;
  // OK with unchanged boxes still deletes and remakes the back ends, which is what makes the
  // handle stale.
  RunDialog([](DialogHands& hands) { hands.Click(IDOK); });
  ASSERT_FALSE(FakeDShow::Graveyard().empty());
  // The fake keeps deleted videos in its graveyard, so the test can still set flags on this one
  // and read its calls.
  ASSERT_EQ(pVideo, FakeDShow::Graveyard().back().get()) << "deleted by its back end";
  SetEveryFlag(*pVideo);
  for (const VideoCallCase& c : VideoCallCases(calls)) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.neutral, c.call(pVideo));
  }
  EXPECT_TRUE(pVideo->m_calls.empty());
}

}  // namespace
