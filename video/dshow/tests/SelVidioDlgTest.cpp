// The device chooser dialog: its sorted list, the alias, and the position it gives back.
#include "video/dshow/SelVidioDlg.h"

#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>

#include <vector>

#include "resource.h"
#include "video/dshow/DeviceChooser.h"

namespace {

void Fill(CArray<CString>& out, std::initializer_list<const wchar_t*> names) {
  out.RemoveAll();
  for (const wchar_t* name : names) out.Add(name);
}

struct ListEntry {
  CString text;
  // Taken from the entry's item data: a position in the unsorted names, which is also what
  // GetChooserOrder lists.
  int device;
};

std::vector<ListEntry> ListEntries(HWND hCombo) {
  std::vector<ListEntry> entries;
  const int count = static_cast<int>(::SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    ::SendMessageW(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    entries.push_back({text, static_cast<int>(::SendMessageW(hCombo, CB_GETITEMDATA, i, 0))});
  }
  return entries;
}

// The list the person sees is the order the administrators count positions in.
TEST(SelVidioDlgTest, ListShowsTheChooserOrder) {
  CArray<CString> names;
  // The names hold an exact duplicate, a pair that differs only in case, numbers of different
  // length and the aliased device, so the order has ties and near ties to settle.
  Fill(names, {L"B-cam", L"a-cam", kAliasedDeviceName, L"A-cam", L"Cam 10", L"cam 2", L"B-cam", L"Zeta"});
  CArray<int> order;
  GetChooserOrder(names, order);

  testsupport::DialogDriver driver;
  std::vector<ListEntry> shown;
  // Neither a list index nor CB_ERR, which is -1, so a callback that never ran cannot pass for a
  // selection.
  int selected = -2;
  CString caption;
  // The callback has to be set before ChooseDevicePosition, because that call returns only once
  // the dialog has been answered.
  driver.OnTemplate(IDD_SELECT_DEVICE, [&](testsupport::DialogHands& hands) {
    caption = hands.Caption();
    shown = ListEntries(hands.Item(IDC_DEVICE_LIST));
    selected = static_cast<int>(::SendMessageW(hands.Item(IDC_DEVICE_LIST), CB_GETCURSEL, 0, 0));
    hands.Click(IDCANCEL);
  });
  EXPECT_EQ(ChooseDevicePosition(names), -1);
  EXPECT_EQ(caption, L"视频设备选择");
  EXPECT_EQ(selected, 0);
  ASSERT_EQ(shown.size(), size_t(order.GetSize()));
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    // The two B-cam entries read the same, so only the device number tells them apart.
    EXPECT_EQ(shown[i].device, order[INT_PTR(i)]);
    EXPECT_EQ(shown[i].text, GetChooserText(names[order[INT_PTR(i)]]));
  }
  bool aliasShown = false;
  for (const ListEntry& entry : shown) aliasShown |= entry.text == kDeviceAlias;
  EXPECT_TRUE(aliasShown);
}

// The names sort to A-cam, B-cam, C-cam. Picking 0 must give 0, the place of A-cam in that list,
// and not 1, its place in names.
TEST(SelVidioDlgTest, OkGivesThePositionInTheSortedList) {
  CArray<CString> names;
  Fill(names, {L"B-cam", L"A-cam", L"C-cam"});
  for (int pick : {0, 2}) {
    SCOPED_TRACE(pick);
    testsupport::DialogDriver driver;
    CString picked;
    driver.OnTemplate(IDD_SELECT_DEVICE, [&](testsupport::DialogHands& hands) {
      ::SendMessageW(hands.Item(IDC_DEVICE_LIST), CB_SETCURSEL, pick, 0);
      // Read before the click, while the dialog is still there to be asked.
      picked = hands.Text(IDC_DEVICE_LIST);
      hands.Click(IDOK);
    });
    EXPECT_EQ(ChooseDevicePosition(names), pick);
    EXPECT_EQ(picked, pick == 0 ? L"A-cam" : L"C-cam");
  }
}

TEST(SelVidioDlgTest, OkAnsweredUnshownTakesTheFirstEntry) {
  CPersonRecorder person;
  CArray<CString> names;
  Fill(names, {L"B-cam", L"A-cam"});
  person.QueueDialogResult(IDOK);
  EXPECT_EQ(ChooseDevicePosition(names), 0);
  person.QueueDialogResult(IDOK);
  // With no devices there is nothing to choose, so even OK gives -1; the dialog is still asked
  // for, which makes the recorded count 2.
  EXPECT_EQ(ChooseDevicePosition(CArray<CString>()), -1);
  ASSERT_EQ(person.GetDialogs().size(), 2u);
  EXPECT_EQ(person.GetDialogs()[0].nIDTemplate, UINT{IDD_SELECT_DEVICE});
}

}  // namespace
