// CWnd: the handle map, the one window procedure, message tables searched from the most
// derived class, command ranges known at run time, registered messages, notifications,
// subclassing, destruction and failures inside handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

#include <framework/ReflectedNotify.h>

#include <commctrl.h>

namespace {

// Log shared by the handlers below. Tests clear it before a step and mostly compare the whole
// vector, so an extra or misordered call fails as well as a missing one.
std::vector<std::string> g_calls;

const UINT WM_BASE_ONLY = WM_APP + 1;
const UINT WM_OVERRIDDEN = WM_APP + 2;
const UINT WM_THROWS = WM_APP + 3;
// Windows assigns this number at run time, so it cannot be a constant like the WM_APP messages
// above. It stays 0 until the fixture's first SetUp.
UINT g_nRegisteredMessage = 0;

// Handles some entries alone and shares others with CDerivedWnd: command 100 is found here, while
// 101 stands in both tables and must be answered by the derived one.
class CBaseWnd : public CWnd {
protected:
  afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct) {
    g_calls.push_back("base create");
    // The base result is passed on because -1 from a create handler would make the creation fail.
    return CWnd::OnCreate(lpCreateStruct);
  }
  afx_msg LRESULT OnBaseOnly(WPARAM wParam, LPARAM) {
    g_calls.push_back("base only " + std::to_string(wParam));
    return 11;
  }
  afx_msg LRESULT OnOverridden(WPARAM, LPARAM) {
    g_calls.push_back("base overridden");
    return 12;
  }
  afx_msg void OnBaseCommand() { g_calls.push_back("base command"); }
  afx_msg void OnDestroy() {
    g_calls.push_back("destroy");
    CWnd::OnDestroy();
  }
  // Logs without deleting, because the fixture holds the window as a member and not on the heap.
  void PostNcDestroy() override { g_calls.push_back("post nc destroy"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_BASE_ONLY, &CBaseWnd::OnBaseOnly)
  ON_MESSAGE(WM_OVERRIDDEN, &CBaseWnd::OnOverridden)
  ON_COMMAND(100, &CBaseWnd::OnBaseCommand)
  ON_COMMAND(101, &CBaseWnd::OnBaseCommand)
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
public:
  // Bounds of the run-time command range. They are static because ToolRange has no object to ask,
  // so a test that changes them must put them back for the tests that follow.
  static UINT s_nFirstTool, s_nLastTool;
  BOOL m_bCommand102Enabled = TRUE;

protected:
  // Returns 22 where the base handler returns 12, so the result alone tells which of the two ran.
  afx_msg LRESULT OnOverridden(WPARAM, LPARAM) {
    g_calls.push_back("derived overridden");
    return 22;
  }
  afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM) {
    g_calls.push_back("registered " + std::to_string(wParam));
    return 33;
  }
  afx_msg LRESULT OnThrows(WPARAM, LPARAM) { AfxThrowArchiveException(CArchiveException::badSchema); }
  afx_msg void OnDerivedCommand() { g_calls.push_back("derived command"); }
  afx_msg void OnRange(UINT nID) { g_calls.push_back("range " + std::to_string(nID)); }
  afx_msg void OnTool(UINT nID) { g_calls.push_back("tool " + std::to_string(nID)); }
  // FALSE declines the command after logging it: a test sees the call in g_calls, yet OnCmdMsg
  // reports the command as not handled.
  afx_msg BOOL OnDeclining(UINT nID) {
    g_calls.push_back("declining " + std::to_string(nID));
    return FALSE;
  }
  afx_msg void OnUpdate102(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bCommand102Enabled); }
  afx_msg void OnButtonClicked() { g_calls.push_back("clicked"); }
  // The value stored in *pResult becomes the return value of the WM_NOTIFY message, which lets the
  // sender check that this handler answered.
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    g_calls.push_back("notify " + std::to_string(pNMHDR->idFrom));
    *pResult = 44;
  }
  afx_msg void OnTimer(UINT_PTR nIDEvent) { g_calls.push_back("timer " + std::to_string(nIDEvent)); }
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point) {
    g_calls.push_back("lbutton " + std::to_string(nFlags) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  afx_msg void OnSize(UINT, int cx, int cy) { g_calls.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
  // Both bounds belong to the range: with the defaults 41000 and 41999 are found and 42000 is not.
  static void ToolRange(UINT& nFirst, UINT& nLast) {
    nFirst = s_nFirstTool;
    nLast = s_nLastTool;
  }
  DECLARE_MESSAGE_MAP()
};

UINT CDerivedWnd::s_nFirstTool = 41000;
UINT CDerivedWnd::s_nLastTool = 41999;

BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
  ON_MESSAGE(WM_OVERRIDDEN, &CDerivedWnd::OnOverridden)
  ON_MESSAGE(WM_THROWS, &CDerivedWnd::OnThrows)
  ON_REGISTERED_MESSAGE(g_nRegisteredMessage, &CDerivedWnd::OnRegistered)
  ON_COMMAND(101, &CDerivedWnd::OnDerivedCommand)
  ON_COMMAND(102, &CDerivedWnd::OnDerivedCommand)
  ON_UPDATE_COMMAND_UI(102, &CDerivedWnd::OnUpdate102)
  ON_COMMAND_EX(103, &CDerivedWnd::OnDeclining)
  ON_COMMAND_RANGE(200, 210, &CDerivedWnd::OnRange)
  ON_COMMAND_RUNTIME_RANGE(&CDerivedWnd::ToolRange, &CDerivedWnd::OnTool)
  ON_BN_CLICKED(300, &CDerivedWnd::OnButtonClicked)
  ON_NOTIFY(LVN_ITEMCHANGED, 400, &CDerivedWnd::OnItemChanged)
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_SIZE()
END_MESSAGE_MAP()

class WndTest : public testing::Test {
protected:
  // The window is created without WS_VISIBLE. What creation logs is swapped into the empty
  // m_creationCalls, which leaves g_calls empty for the test body.
  void SetUp() override {
    g_calls.clear();
    if (g_nRegisteredMessage == 0) g_nRegisteredMessage = ::RegisterWindowMessageW(L"NotifyDir");
    ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, L"Framework test", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr));
    m_creationCalls.swap(g_calls);
  }
  void TearDown() override {
    // A test may have destroyed the window already. Its handle is then null and there is nothing
    // left to destroy.
    if (m_wnd.m_hWnd) m_wnd.DestroyWindow();
    AfxDeleteTempObjects();
  }
  // A zero high word and a zero lParam make this a menu command, not a notification from a
  // control.
  LRESULT Command(UINT nID) { return m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0); }

  CDerivedWnd m_wnd;
  std::vector<std::string> m_creationCalls;
};

TEST_F(WndTest, CreationAttachesTheObjectBeforeTheFirstMessage) {
  // CDerivedWnd has no create entry, so the search goes on to the base table. The logged call
  // shows that the object was already attached when WM_CREATE arrived.
  EXPECT_EQ(std::vector<std::string>({"base create"}), m_creationCalls);
  EXPECT_EQ(&m_wnd, CWnd::FromHandle(m_wnd.m_hWnd));
  EXPECT_EQ(&m_wnd, CWnd::FromHandlePermanent(m_wnd.m_hWnd));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(AfxWndProc), ::GetWindowLongPtrW(m_wnd, GWLP_WNDPROC));
  CString title;
  m_wnd.GetWindowText(title);
  EXPECT_EQ(CString(L"Framework test"), title);
}

TEST_F(WndTest, MessagesFindTheMostDerivedEntry) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LRESULT lResult;
    const char* call;
  };
  // Built inside the test, after SetUp has registered the message, so the third row holds the real
  // number and not 0.
  const Case cases[] = {
      {WM_OVERRIDDEN, 0, 22, "derived overridden"},
      {WM_BASE_ONLY, 5, 11, "base only 5"},
      {g_nRegisteredMessage, 7, 33, "registered 7"},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    EXPECT_EQ(c.lResult, m_wnd.SendMessage(c.message, c.wParam)) << c.call;
    EXPECT_EQ(std::vector<std::string>({c.call}), g_calls);
  }
  g_calls.clear();
  // The coordinates are signed 16-bit halves: -3 travels as 0xFFFD and must come out as -3, not
  // 65533. MK_LBUTTON is the 1 in the expected text.
  m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 12));
  m_wnd.MoveWindow(0, 0, 200, 150);
  ASSERT_GE(g_calls.size(), 2u);
  EXPECT_EQ("lbutton 1 -3,12", g_calls[0]);
  // WM_SIZE carries the client size, which is smaller than the 200 by 150 of the whole window, so
  // the expected text is built from the client rectangle.
  CRect rcClient;
  m_wnd.GetClientRect(rcClient);
  EXPECT_EQ("size " + std::to_string(rcClient.Width()) + "x" + std::to_string(rcClient.Height()), g_calls.back());
}

TEST_F(WndTest, CommandsFindIdsRangesAndRangesKnownAtRunTime) {
  struct Case {
    UINT nID;
    const char* call;  // NULL: not handled
  };
  // Covers both ends of each range and the id just past it: 210 is handled and 211 is not. Command
  // 101 must reach the derived handler although the base has an entry too.
  const Case cases[] = {
      {100, "base command"}, {101, "derived command"}, {200, "range 200"}, {210, "range 210"},
      {211, nullptr},        {41000, "tool 41000"},    {41999, "tool 41999"}, {42000, nullptr},
      {103, "declining 103"}, {999, nullptr},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    Command(c.nID);
    if (c.call) {
      EXPECT_EQ(std::vector<std::string>({c.call}), g_calls) << c.nID;
    } else {
      EXPECT_TRUE(g_calls.empty()) << c.nID;
    }
  }
  // The bounds are asked at every lookup.
  CDerivedWnd::s_nFirstTool = 40000;
  CDerivedWnd::s_nLastTool = 42011;
  g_calls.clear();
  // 42011 lay outside 41000 to 41999 and is now the last id of the range. Nothing but the two
  // static values was changed.
  Command(42011);
  EXPECT_EQ(std::vector<std::string>({"tool 42011"}), g_calls);
  EXPECT_TRUE(m_wnd.OnCmdMsg(40000, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(m_wnd.OnCmdMsg(42012, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(m_wnd.OnCmdMsg(103, CN_COMMAND, nullptr, nullptr));  // the handler declined
  AFX_CMDHANDLERINFO info = {nullptr, nullptr};
  // The lookups above ran handlers that log, such as the tool handler for 40000, so the log is
  // emptied before the query that must leave it empty.
  g_calls.clear();
  EXPECT_TRUE(m_wnd.OnCmdMsg(100, CN_COMMAND, nullptr, &info));  // only asks
  // With an info structure passed, the lookup fills in the target and the function instead of
  // running the handler.
  EXPECT_EQ(&m_wnd, info.pTarget);
  EXPECT_NE(nullptr, info.pfnThunk);
  EXPECT_TRUE(g_calls.empty());
  // The statics outlive this test's window, so the defaults are restored for the other tests.
  CDerivedWnd::s_nFirstTool = 41000;
  CDerivedWnd::s_nLastTool = 41999;
}

TEST_F(WndTest, AMenuCommandRunsOnlyWhileItsUpdateHandlerEnablesIt) {
  Command(102);
  EXPECT_EQ(std::vector<std::string>({"derived command"}), g_calls);
  // The command entry for 102 is still in the table. OnUpdate102 now disables the command, and
  // that alone must keep the handler from running.
  m_wnd.m_bCommand102Enabled = FALSE;
  g_calls.clear();
  Command(102);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(WndTest, ControlNotificationsAndNotifyMessagesReachTheirEntries) {
  HWND hButton = ::CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | BS_PUSHBUTTON, 0, 0, 50, 20, m_wnd,
                                   reinterpret_cast<HMENU>(300), nullptr, nullptr);
  ASSERT_NE(nullptr, hButton);
  // The control's handle in lParam and the code in the high word make this a control notification.
  // The same id with BN_SETFOCUS below matches no entry.
  m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
  EXPECT_EQ(std::vector<std::string>({"clicked"}), g_calls);
  g_calls.clear();
  m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(300, BN_SETFOCUS), reinterpret_cast<LPARAM>(hButton));
  EXPECT_TRUE(g_calls.empty());

  // No control is named as the sender, so the parent's own table answers, selected by id 400
  // together with the code. Another code for the same id falls through to the default result 0.
  NMHDR header = {nullptr, 400, static_cast<UINT>(LVN_ITEMCHANGED)};
  EXPECT_EQ(44, m_wnd.SendMessage(WM_NOTIFY, 400, reinterpret_cast<LPARAM>(&header)));
  EXPECT_EQ(std::vector<std::string>({"notify 400"}), g_calls);
  header.code = static_cast<UINT>(LVN_ITEMCHANGING);
  EXPECT_EQ(0, m_wnd.SendMessage(WM_NOTIFY, 400, reinterpret_cast<LPARAM>(&header)));
}

// A control that handles two of its own notifications before its parent sees them.
class CReflectingControl : public CWnd {
protected:
  // This form of reflected handler returns nothing and ends the routing, so the parent is not told
  // and the sender receives 55.
  afx_msg void OnOwnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    g_calls.push_back("control " + std::to_string(pNMHDR->idFrom));
    *pResult = 55;
  }
  // The EX form decides by its return value: FALSE passes the notification on to the parent, TRUE
  // would stop it here.
  afx_msg BOOL OnOwnClick(NMHDR*, LRESULT*) {
    g_calls.push_back("control click");
    return FALSE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingControl, CWnd)
  ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, &CReflectingControl::OnOwnItemChanged)
  ON_NOTIFY_REFLECT_EX(NM_CLICK, &CReflectingControl::OnOwnClick)
END_MESSAGE_MAP()

class CNotifiedParent : public CWnd {
protected:
  afx_msg void OnItemChanged(NMHDR*, LRESULT* pResult) {
    g_calls.push_back("parent");
    *pResult = 66;
  }
  afx_msg void OnClick(NMHDR*, LRESULT*) { g_calls.push_back("parent click"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifiedParent, CWnd)
  ON_NOTIFY(LVN_ITEMCHANGED, 400, &CNotifiedParent::OnItemChanged)
  ON_NOTIFY(NM_CLICK, 400, &CNotifiedParent::OnClick)
END_MESSAGE_MAP()

TEST(Wnd, AControlHandlesItsReflectedNotificationsBeforeItsParent) {
  // This test does not use the fixture, so it has to clear calls left by earlier tests itself.
  g_calls.clear();
  CNotifiedParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Parent", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr));
  CReflectingControl control;
  HWND hControl = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 50, 20, parent,
                                    reinterpret_cast<HMENU>(400), nullptr, nullptr);
  // Attaches the object to an existing window, so that a notification carrying this handle can be
  // traced back to the object and offered to it first.
  ASSERT_TRUE(control.SubclassWindow(hControl));
  // Has the same id 400 as the first control, so the sender's handle is what tells them apart.
  // With no object attached, the notification goes straight to the parent.
  HWND hPlain = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 30, 50, 20, parent,
                                  reinterpret_cast<HMENU>(400), nullptr, nullptr);
  struct Case {
    HWND hFrom;
    UINT nCode;
    LRESULT nResult;
    std::vector<std::string> calls;
  } const cases[] = {
      {hControl, LVN_ITEMCHANGED, 55, {"control 400"}},           // the control's only
      {hControl, NM_CLICK, 0, {"control click", "parent click"}},  // the control lets it go on
      {hPlain, LVN_ITEMCHANGED, 66, {"parent"}},                   // a control of no class of ours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.nCode));
    g_calls.clear();
    NMHDR header = {c.hFrom, 400, c.nCode};
    EXPECT_EQ(c.nResult, parent.SendMessage(WM_NOTIFY, 400, reinterpret_cast<LPARAM>(&header)));
    EXPECT_EQ(c.calls, g_calls);
  }
  // Destroys both child windows too, while the control object still exists; it leaves scope after
  // this.
  parent.DestroyWindow();
  AfxDeleteTempObjects();
}

TEST_F(WndTest, TimersArrive) {
  m_wnd.SetTimer(7, 10);
  MSG msg;
  const DWORD dwStart = ::GetTickCount();
  // Timer messages arrive through the message queue, so the test has to pump it. Other messages
  // may log calls in between, hence the look at the last entry alone.
  while (g_calls.empty() || g_calls.back() != "timer 7") {
    // The unsigned difference stays right even if the tick count wraps past zero during the wait.
    // After five seconds the test fails instead of hanging.
    ASSERT_LT(::GetTickCount() - dwStart, 5000u) << "no timer";
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::DispatchMessageW(&msg);
    } else {
      ::Sleep(5);
    }
  }
  m_wnd.KillTimer(7);
}

TEST_F(WndTest, AFailureInAHandlerIsReportedNotRaisedThroughWindows) {
  // Records prompts in place of showing them, so the report of the failure can be read without
  // anyone answering a box.
  CPersonRecorder person;
  // The exception has to be caught before it leaves the window procedure, since it must not unwind
  // through the system's code. The sender gets 0.
  EXPECT_EQ(0, m_wnd.SendMessage(WM_THROWS));
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_NE(-1, person.GetPrompts()[0].strText.Find(L"incorrect schema"));
  EXPECT_TRUE(person.GetPrompts()[0].nType & MB_ICONEXCLAMATION);
}

TEST_F(WndTest, MessageBoxesGoThroughThePersonSeam) {
  CPersonRecorder person;
  // One answer is queued for two questions. The first takes IDNO, and the second, with the queue
  // empty, gets IDYES.
  person.QueueAnswer(IDNO);
  EXPECT_EQ(IDNO, m_wnd.MessageBox(L"Delete all results?", L"Larkspire", MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(IDYES, m_wnd.MessageBox(L"Again?", nullptr, MB_YESNO));
  ASSERT_EQ(2u, person.GetPrompts().size());
  EXPECT_EQ(m_wnd.m_hWnd, person.GetPrompts()[0].hOwner);
  EXPECT_EQ(CString(L"Larkspire"), person.GetPrompts()[0].strCaption);
  // The second box passed a null caption, which is replaced by the application's name.
  EXPECT_EQ(AfxGetAppName(), person.GetPrompts()[1].strCaption);
}

TEST_F(WndTest, DestructionDetachesAndCallsPostNcDestroy) {
  // Copied first, because destruction sets m_hWnd to null and the checks below still need the old
  // value.
  HWND hWnd = m_wnd.m_hWnd;
  g_calls.clear();
  EXPECT_TRUE(m_wnd.DestroyWindow());
  EXPECT_EQ(std::vector<std::string>({"destroy", "post nc destroy"}), g_calls);
  EXPECT_EQ(nullptr, m_wnd.m_hWnd);
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
  EXPECT_FALSE(::IsWindow(hWnd));
}

// Must be created with new, because PostNcDestroy deletes the object. The flag lives outside the
// object so that it can be read afterwards.
class CSelfDeletingWnd : public CWnd {
public:
  explicit CSelfDeletingWnd(bool* pbDeleted) : m_pbDeleted(pbDeleted) {}
  ~CSelfDeletingWnd() override { *m_pbDeleted = true; }
  void PostNcDestroy() override { delete this; }
  bool* m_pbDeleted;
};

TEST(Wnd, AWindowMayDeleteItselfAfterItsLastMessage) {
  bool bDeleted = false;
  CSelfDeletingWnd* pWnd = new CSelfDeletingWnd(&bDeleted);
  ASSERT_TRUE(pWnd->CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // Taken while the object exists: once the window is destroyed pWnd dangles, and just the handle
  // and the flag may be used.
  HWND hWnd = pWnd->m_hWnd;
  ::DestroyWindow(hWnd);
  EXPECT_TRUE(bDeleted);
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

class CRefusingWnd : public CWnd {
protected:
  // -1 from WM_CREATE makes Windows destroy the new window, so CreateEx reports failure and the
  // object ends up with no handle.
  afx_msg int OnCreate(LPCREATESTRUCTW) { return -1; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRefusingWnd, CWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(Wnd, ACreateHandlerCanRefuseTheWindow) {
  CRefusingWnd wnd;
  EXPECT_FALSE(wnd.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(nullptr, wnd.m_hWnd);
}

class CCountingButton : public CWnd {
public:
  int m_nClicks = 0;

protected:
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point) {
    ++m_nClicks;
    CWnd::OnLButtonUp(nFlags, point);  // the button's own handling goes on
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingButton, CWnd)
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

TEST(Wnd, SubclassingKeepsTheControlsOwnBehaviour) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  HWND hCheck = ::CreateWindowExW(0, L"BUTTON", L"Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 80, 20, parent,
                                  reinterpret_cast<HMENU>(5), nullptr, nullptr);
  ASSERT_NE(nullptr, hCheck);
  CCountingButton button;
  ASSERT_TRUE(button.SubclassDlgItem(5, &parent));
  EXPECT_EQ(&button, CWnd::FromHandle(hCheck));
  EXPECT_FALSE(button.SubclassWindow(hCheck));  // already attached
  // The class has no entry for this message, so it passes through to the button's original
  // procedure, which keeps the check state.
  button.SendMessage(BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(BST_CHECKED, button.SendMessage(BM_GETCHECK));
  // With no button press before it, this release is counted by the handler but does not toggle the
  // box, so the check is still set below.
  button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(1, button.m_nClicks);
  // Gives the window its former procedure back and detaches the object. The control itself lives
  // on with its state.
  EXPECT_EQ(hCheck, button.UnsubclassWindow());
  EXPECT_NE(reinterpret_cast<LONG_PTR>(AfxWndProc), ::GetWindowLongPtrW(hCheck, GWLP_WNDPROC));
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hCheck));
  EXPECT_EQ(BST_CHECKED, ::SendMessageW(hCheck, BM_GETCHECK, 0, 0));
  parent.DestroyWindow();
}

TEST(Wnd, ForeignWindowsGetTemporaryWrappers) {
  HWND hStatic = ::CreateWindowExW(0, L"STATIC", L"text", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, hStatic);
  CWnd* pTemporary = CWnd::FromHandle(hStatic);
  ASSERT_NE(nullptr, pTemporary);
  // A second lookup finds the same wrapper, as long as the temporary map has not been cleared. It
  // is not listed as permanent.
  EXPECT_EQ(pTemporary, CWnd::FromHandle(hStatic));
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hStatic));
  CString text;
  pTemporary->GetWindowText(text);
  EXPECT_EQ(CString(L"text"), text);
  // Frees the wrapper, so pTemporary must not be used from here on.
  CWnd::DeleteTempMap();
  EXPECT_TRUE(::IsWindow(hStatic));  // the wrapper did not own it
  CWnd attached;
  ASSERT_TRUE(attached.Attach(hStatic));
  EXPECT_EQ(&attached, CWnd::FromHandle(hStatic));
  // Hands the handle back and leaves the window alive, so the test destroys it itself.
  EXPECT_EQ(hStatic, attached.Detach());
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hStatic));
  ::DestroyWindow(hStatic);
  EXPECT_EQ(nullptr, CWnd::FromHandle(nullptr));
}

class CPaintedWnd : public CWnd {
protected:
  afx_msg void OnPaint() {
    // Its constructor begins the paint and validates the window. Without that Windows would keep
    // sending WM_PAINT.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(rc);
    dc.FillSolidRect(rc, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 3, RGB(255, 0, 0));
    // The old pen and brush are selected back before the function ends: the new ones are destroyed
    // before dc, and a GDI object should not be deleted while selected.
    CPen* pOldPen = dc.SelectObject(&pen);
    dc.MoveTo(10, 10);
    dc.LineTo(rc.right - 10, rc.bottom - 10);
    CBrush brush(RGB(0, 128, 255));
    CBrush* pOldBrush = dc.SelectObject(&brush);
    // Drawn after the line, so its fill covers the line. Its centre is (80, 50) with a half height
    // of 30, which puts the pixel (80, 30) read by the test well inside the blue.
    dc.Ellipse(40, 20, 120, 80);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(10, rc.bottom - 30, CString(L"Framework.dll: 长度 1.000 mm"));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(Wnd, PaintsThroughCPaintDCAndReadsBackThroughCClientDC) {
  CPaintedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"Paint test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 320, 200, nullptr, nullptr));
  // Sends WM_PAINT directly, so the picture is there to read without pumping messages.
  wnd.UpdateWindow();
  CClientDC dc(&wnd);
  EXPECT_EQ(RGB(0, 128, 255), dc.GetPixel(80, 30));
  EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(300 - 5, 5));
  // A picture of the window for a person to look at, when asked for.
  wchar_t path[MAX_PATH];
  // Returns 0 when the variable is not set, and the test then writes no file.
  if (::GetEnvironmentVariableW(L"FRAMEWORK_SCREENSHOT", path, MAX_PATH)) {
    CRect rc;
    wnd.GetClientRect(rc);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOld = memory.SelectObject(&picture);
    memory.BitBlt(0, 0, rc.Width(), rc.Height(), &dc, 0, 0, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
    // before its bits are read.
    memory.SelectObject(pOld);
    BITMAPINFOHEADER header = {sizeof(header), rc.Width(), rc.Height(), 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Rows of a DIB are padded to a multiple of four bytes: a width of 10 needs 30 bytes and takes
    // (30 + 3) & ~3 = 32.
    const DWORD nRow = (rc.Width() * 3 + 3) & ~3u;
    std::vector<BYTE> bits(nRow * rc.Height());
    ::GetDIBits(dc, picture, 0, rc.Height(), bits.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    // The pixel data starts after both headers, at 14 + 40 = 54 bytes, so the three writes below
    // must keep this order.
    BITMAPFILEHEADER file = {0x4D42, static_cast<DWORD>(sizeof(file) + sizeof(header) + bits.size()), 0, 0,
                             sizeof(file) + sizeof(header)};
    CFile out(path, CFile::modeCreate | CFile::modeWrite);
    out.Write(&file, sizeof(file));
    out.Write(&header, sizeof(header));
    out.Write(bits.data(), static_cast<UINT>(bits.size()));
  }
  wnd.DestroyWindow();
}

}  // namespace
