// The module-state switch between a library and its host: framework_testlib.dll has resources
// with the same ids as the test program's.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "test_resources.h"
#include "testlib/TestLib.h"

namespace {

// Checks which module's resources a load reads when a DLL and the test program share the
// framework. The current module state supplies the resource and instance handles; the library's
// exports switch to its own state and back, and a host can do so with AFX_MANAGE_STATE or redirect
// the resource handle with CResourceHandleScope. Both modules use the same ids for different
// content, so the text or item count that comes back tells which module was read. Restoring after
// a switch matters, since later loads use whatever is current.
TEST(ModuleState, EachModuleHasItsOwn) {
  CModuleState* pHost = AfxGetStaticModuleState();
  CModuleState* pLibrary = TestLib_GetModuleState();
  EXPECT_NE(pHost, pLibrary);
  EXPECT_EQ(pHost, AfxGetAppModuleState());
  EXPECT_EQ(::GetModuleHandleW(nullptr), pHost->m_hCurrentInstanceHandle);
  EXPECT_EQ(::GetModuleHandleW(L"framework_testlib.dll"), pLibrary->m_hCurrentInstanceHandle);
  EXPECT_EQ(pHost, AfxGetModuleState());
  EXPECT_EQ(::GetModuleHandleW(nullptr), AfxGetResourceHandle());
}

TEST(ModuleState, AnExportLoadsTheLibrarysResourcesAndRestoresTheHosts) {
  CString text;
  ASSERT_TRUE(TestLib_LoadString(IDS_TEST_SHARED, &text));
  EXPECT_EQ(CString(L"Library's string"), text);
  ASSERT_TRUE(text.LoadString(IDS_TEST_SHARED));
  EXPECT_EQ(CString(L"Host's own string"), text);  // the host's state is back
  EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());

  // Without the switch the library reads the host's resources.
  ASSERT_TRUE(TestLib_LoadStringWithoutSwitch(IDS_TEST_SHARED, &text));
  EXPECT_EQ(CString(L"Host's own string"), text);

  // The host has a different text under this id, so this answer must come from the library's
  // string table.
  ASSERT_TRUE(TestLib_LoadString(IDS_TEST_PLAIN, &text));
  EXPECT_EQ(CString(L"直线\n直线"), text);

  EXPECT_EQ(4, TestLib_CountMenuItems(IDR_TEST_MENU));  // the library's menu 169
  CMenu hostMenu;
  ASSERT_TRUE(hostMenu.LoadMenu(IDR_TEST_MENU));
  EXPECT_EQ(1u, hostMenu.GetSubMenu(0)->GetMenuItemCount());  // the host's menu 169
}

TEST(ModuleState, TheScopeGuardNestsAndRestores) {
  CModuleState* pLibrary = TestLib_GetModuleState();
  {
    AFX_MANAGE_STATE(pLibrary);
    EXPECT_EQ(pLibrary, AfxGetModuleState());
    EXPECT_EQ(pLibrary->m_hCurrentInstanceHandle, AfxGetResourceHandle());
    EXPECT_EQ(pLibrary->m_hCurrentInstanceHandle, AfxGetInstanceHandle());
    {
      // Called from the test program, AfxGetStaticModuleState gives the host's state, so this
      // guard lays the host over the library until the inner block ends.
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());
    }
    EXPECT_EQ(pLibrary, AfxGetModuleState());
  }
  EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());
}

TEST(ModuleState, AHostCanLoadFromALibraryByTheResourceHandle) {
  // As Larkspire's main frame loads Measurix's menus: the library's module as resource module.
  HINSTANCE hLibrary = ::GetModuleHandleW(L"framework_testlib.dll");
  CString text;
  {
    CResourceHandleScope resources(hLibrary);
    EXPECT_EQ(hLibrary, AfxGetResourceHandle());
    ASSERT_TRUE(text.LoadString(IDS_TEST_SHARED));
    EXPECT_EQ(CString(L"Library's string"), text);
  }
  EXPECT_EQ(::GetModuleHandleW(nullptr), AfxGetResourceHandle());
  ASSERT_TRUE(text.LoadString(IDS_TEST_SHARED));
  EXPECT_EQ(CString(L"Host's own string"), text);
}

TEST(ModuleState, ALibrarySetsMenuBitmapsFromItsOwnResources) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, ID_TOOL_LINE, L"Line");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_TOOL_RECT, L"Rect");
  menu.AppendMenu(MF_STRING, 40007, L"Ring");
  // Two of the four items get bitmaps: the line at position 0 and the rectangle at position 2. The
  // separator and command 40007 are not counted.
  EXPECT_EQ(2, TestLib_DescribeMenu(&menu));
  EXPECT_EQ(::GetModuleHandleW(nullptr), AfxGetResourceHandle());
  for (UINT nPos : {0u, 2u}) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_CHECKMARKS;
    // TRUE makes nPos a position; without it 0 and 2 would be taken as command ids.
    ASSERT_TRUE(menu.GetMenuItemInfo(nPos, &info, TRUE));
    ASSERT_NE(nullptr, info.hbmpChecked) << nPos;
    ASSERT_NE(nullptr, info.hbmpUnchecked) << nPos;
    BITMAP bm = {};
    ASSERT_TRUE(::GetObjectW(info.hbmpChecked, sizeof(bm), &bm));
    EXPECT_EQ(12, bm.bmWidth);
    EXPECT_EQ(12, bm.bmHeight);
  }
  MENUITEMINFOW ring = {};
  ring.cbSize = sizeof(ring);
  ring.fMask = MIIM_CHECKMARKS;
  ASSERT_TRUE(menu.GetMenuItemInfo(3, &ring, TRUE));
  EXPECT_EQ(nullptr, ring.hbmpChecked);
}

TEST(ModuleState, ALibrarysQuestionUsesItsTextAndThePersonSeam) {
  CPersonRecorder person;
  // IDNO is not the default answer to MB_YESNO, which is IDYES, so getting it back shows that the
  // queued answer was used.
  person.QueueAnswer(IDNO);
  EXPECT_EQ(IDNO, TestLib_AskWithLibraryText(IDS_TEST_SHARED));
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_EQ(CString(L"Library's string"), person.GetPrompts()[0].strText);
  EXPECT_EQ(static_cast<UINT>(MB_YESNO), person.GetPrompts()[0].nType);
}

// The handler matches by type, so library and program must agree on CArchiveException for the
// object to arrive with its cause and file name.
TEST(ModuleState, ExceptionsCrossTheLibraryBoundary) {
  try {
    TestLib_ThrowArchiveException();
    ADD_FAILURE() << "nothing raised";
  } catch (CArchiveException& e) {
    EXPECT_EQ(CArchiveException::endOfFile, e.m_cause);
    EXPECT_EQ(CString(L"library.grv"), e.m_strFileName);
  }
}

}  // namespace
