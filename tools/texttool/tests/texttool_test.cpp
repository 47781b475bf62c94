// The text tool, driven through a picture tools manager by mouse and keyboard input on a real
// window: the box, the edit window over it, committing and dropping texts, and the records
// drawn wrapped to the box's width.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../../managers/tests/HostView.h"
#include "../../managers/tests/ToolTestSupport.h"
#include "../../managers/tests/RecordingCmdUI.h"
#include "api/DrawingApi.h"
#include "tools/resources/resource.h"

namespace {

using tooltest::kRed;
using tooltest::kGreen;
using tooltest::kWhite;
constexpr int kEditWindowId = 59648;
constexpr int kEditId = 123456789;

class TextToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_ = QV_ToolDll_CreateToolsManagerImage();
    list_ = QV_ToolDll_CreateResultList();
    view_ = std::make_unique<HostView>(manager_, list_);
    QV_ToolsManager_SetInfo(manager_, kRed, kGreen, 10, 1.0, 1.0, CString(L"um"));
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_TEXT);
  }
  void TearDown() override {
    view_.reset();
    QV_ToolDll_DeleteObject(manager_);
    QV_ToolDll_DeleteObject(list_);
  }

  int Size() { return QV_ResultList_GetSize(list_); }
  CObjectResult* Record(int i) { return QV_ResultList_GetAt(list_, i); }
  HWND EditWindow() { return GetDlgItem(view_->Hwnd(), kEditWindowId); }
  HWND Edit() { return EditWindow() ? GetDlgItem(EditWindow(), kEditId) : nullptr; }
  CRect EditWindowRect() {
    CRect rc;
    GetWindowRect(EditWindow(), &rc);
    MapWindowPoints(nullptr, view_->Hwnd(), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  }
  CString EditText() {
    CString text;
    CWnd::FromHandle(Edit())->GetWindowText(text);
    return text;
  }
  // Types `text` as a person would, one key per character (Enter for a line feed).
  void Type(const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p) {
      INPUT keys[2]{};
      for (INPUT& key : keys) key.type = INPUT_KEYBOARD;
      if (*p == L'\n') {
        keys[0].ki.wVk = keys[1].ki.wVk = VK_RETURN;
      } else {
        keys[0].ki.wScan = keys[1].ki.wScan = *p;
        keys[0].ki.dwFlags = KEYEVENTF_UNICODE;
        keys[1].ki.dwFlags = KEYEVENTF_UNICODE;
      }
      keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
      const int before = GetWindowTextLengthW(Edit());
      SendInput(2, keys, sizeof(INPUT));
      const DWORD end = GetTickCount() + 3000;
      while (GetWindowTextLengthW(Edit()) == before && static_cast<int>(end - GetTickCount()) > 0)
        HostView::Pump(2);
    }
    HostView::Pump(10);
  }

  HTOOLOBJECT manager_{};
  HTOOLOBJECT list_{};
  std::unique_ptr<HostView> view_;
};

void ExpectTextRecord(const CObjectResult& r, const CString& text, CPoint pt1, CPoint pt2) {
  EXPECT_EQ(14, r.m_nToolType);
  ASSERT_EQ(1, r.m_arrStrings.GetSize());
  EXPECT_EQ(text, r.m_arrStrings[0]);
  ASSERT_EQ(1, r.m_arrRects.GetSize());
  EXPECT_EQ(pt1, r.m_arrRects[0].pt1);
  EXPECT_EQ(pt2, r.m_arrRects[0].pt2);
  ASSERT_EQ(1, r.m_arrColors.GetSize());  // the line colour only
  EXPECT_EQ(kRed, r.m_arrColors[0]);
  ASSERT_EQ(3, r.m_arrDescribe.GetSize());
  EXPECT_EQ(CString(L"Mode"), r.m_arrDescribe[0].strName);
  EXPECT_EQ(CString(L"Text"), r.m_arrDescribe[0].strValue);
  EXPECT_EQ(CString(L"Unit"), r.m_arrDescribe[1].strName);
  EXPECT_EQ(CString(L"um"), r.m_arrDescribe[1].strValue);
  EXPECT_EQ(CString(L"Content"), r.m_arrDescribe[2].strName);
  EXPECT_EQ(text, r.m_arrDescribe[2].strValue);
}

TEST_F(TextToolTest, TypedTextIsCommittedWhenAnotherToolIsChosen) {
  view_->Drag(CPoint(40, 40), CPoint(240, 140));
  ASSERT_NE(nullptr, EditWindow());
  EXPECT_EQ(CRect(38, 38, 242, 142), EditWindowRect());
  EXPECT_TRUE(GetWindowLongPtrW(view_->Hwnd(), GWL_STYLE) & WS_CLIPCHILDREN);
  EXPECT_TRUE(GetWindowLongPtrW(EditWindow(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  ASSERT_NE(nullptr, Edit());
  EXPECT_TRUE(GetWindowLongPtrW(Edit(), GWL_STYLE) & ES_MULTILINE);
  EXPECT_EQ(Edit(), GetFocus());

  Type(L"Size 5 mm\n长度测量 𝐀");
  const CString typed(L"Size 5 mm\r\n长度测量 𝐀");
  EXPECT_EQ(typed, EditText());
  EXPECT_EQ(0, Size());  // nothing is kept before the text is committed
  view_->SaveScreenshot(L"text_editing");

  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  EXPECT_EQ(nullptr, EditWindow());
  ASSERT_EQ(1, Size());
  ExpectTextRecord(*Record(0), typed, CPoint(40, 40), CPoint(240, 140));
  InvalidateRect(view_->Hwnd(), nullptr, TRUE);
  HostView::Pump(50);
  view_->SaveScreenshot(L"text_EN");
}

TEST_F(TextToolTest, BoxesAndTheirEdges) {
  struct Case {
    CPoint from, to;
    bool opens;
  } cases[] = {
      {{40, 40}, {59, 100}, false},  // 19 pixels wide
      {{40, 40}, {100, 59}, false},  // 19 pixels high
      {{100, 100}, {81, 40}, false},
      {{40, 40}, {60, 60}, true},    // 20 x 20
      {{100, 80}, {40, 20}, true},   // dragged up and left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to.x);
    QV_ToolsManager_Reset(manager_);
    view_->Drag(c.from, c.to);
    EXPECT_EQ(c.opens, EditWindow() != nullptr);
  }
  // The last box keeps its corners in the order they were dragged.
  SetWindowTextW(Edit(), L"corner");
  EXPECT_TRUE(QV_ToolsManager_Process(manager_));
  ASSERT_EQ(1, Size());
  ExpectTextRecord(*Record(0), L"corner", CPoint(100, 80), CPoint(40, 20));
  EXPECT_NE(nullptr, EditWindow());  // open until the next box, Reset or UnDo
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));  // committed once
  QV_ToolsManager_Reset(manager_);
  EXPECT_EQ(nullptr, EditWindow());
  EXPECT_EQ(1, Size());
}

TEST_F(TextToolTest, EmptyTextIsNotCommittedAndUndoDropsTheText) {
  view_->Drag(CPoint(40, 40), CPoint(200, 100));
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));
  EXPECT_NE(nullptr, EditWindow());  // still open for typing
  SetWindowTextW(Edit(), L"dropped");
  QV_ToolsManager_UnDo(manager_);
  EXPECT_EQ(nullptr, EditWindow());
  EXPECT_EQ(0, Size());
  // An empty box closed by Reset adds nothing either.
  view_->Drag(CPoint(40, 40), CPoint(200, 100));
  QV_ToolsManager_Reset(manager_);
  EXPECT_EQ(0, Size());
}

TEST_F(TextToolTest, ANewBoxCommitsTheTextBeingTyped) {
  view_->Drag(CPoint(40, 40), CPoint(200, 100));
  SetWindowTextW(Edit(), L"first");
  view_->Drag(CPoint(60, 150), CPoint(300, 250));
  ASSERT_EQ(1, Size());
  ExpectTextRecord(*Record(0), L"first", CPoint(40, 40), CPoint(200, 100));
  ASSERT_NE(nullptr, EditWindow());
  EXPECT_EQ(CRect(58, 148, 302, 252), EditWindowRect());
  EXPECT_EQ(CString(), EditText());
  // Zoom 2: the corners are stored in picture coordinates.
  QV_ToolsManager_SetTimes(manager_, 2.0);
  SetWindowTextW(Edit(), L"second");
  QV_ToolsManager_Reset(manager_);
  ASSERT_EQ(2, Size());
  ExpectTextRecord(*Record(1), L"second", CPoint(30, 75), CPoint(150, 125));
}

TEST_F(TextToolTest, BandFollowsTheMouseWhileTheButtonIsHeld) {
  testsupport::DibCanvas picture(300, 200);
  const std::vector<uint32_t> blank = picture.Pixels();
  // What the canvas must hold: the background and exactly the band to `mouse`.
  auto expectBand = [&](CPoint mouse) {
    testsupport::DibCanvas expected(300, 200);
    QV_DrawTool_OppRect(QV_ToolDll_CreateDrawTool(), expected.Dc(), mouse, CPoint(20, 20));
    EXPECT_TRUE(expected.Pixels() == picture.Pixels()) << mouse.x << "," << mouse.y;
  };
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 150, 90, 0);  // no button: no band
  EXPECT_TRUE(blank == picture.Pixels());
  QV_ToolsManager_OnLButtonDown(manager_, CPoint(20, 20));
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 150, 90, 0);
  expectBand(CPoint(150, 90));
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 90, 150, 0);
  expectBand(CPoint(90, 150));
  // The host repainted: nothing to erase, and a refresh draws the band once.
  picture.Fill(kWhite);
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 200, 120, 1);
  expectBand(CPoint(200, 120));
  picture.Fill(kWhite);
  QV_ToolsManager_MouseMoveRefresh(manager_, picture.Dc(), 0);
  EXPECT_TRUE(blank == picture.Pixels());
  QV_ToolsManager_MouseMoveRefresh(manager_, picture.Dc(), 1);
  expectBand(CPoint(200, 120));
  QV_ToolsManager_OnLButtonUp(manager_, CPoint(200, 120));
  picture.Fill(kWhite);
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 150, 90, 0);  // released: no band
  EXPECT_TRUE(blank == picture.Pixels());
  EXPECT_NE(nullptr, EditWindow());
}

// A text record of the box (10, 10)-(10 + width, 60) in picture coordinates.
void MakeText(CObjectResult* r, const CString& text, int width) {
  r->Clear();
  r->m_nToolType = 14;
  r->m_arrStrings.Add(text);
  r->m_arrRects.Add(S_ObjectRect{CPoint(10 + width, 60), CPoint(10, 10)});
  r->m_arrColors.Add(kRed);
}

TEST_F(TextToolTest, RecordsAreDrawnWrappedAtTheFirstCharacterThatOverflows) {
  testsupport::DibCanvas picture(320, 200);
  CDC* dc = picture.Dc();
  const int h = dc->GetTextExtent(CString(L"A")).cy;
  const CString pair(L"𝐀");  // one character, two UTF-16 units
  struct Case {
    const char* what;
    CString text;
    int width;                     // of the box
    std::vector<CString> lines;    // as drawn, one below the other
  } cases[] = {
      {"line breaks", L"AB\r\nCD", 200, {L"AB", L"CD"}},
      {"no empty lines", L"AB\r\n\r\n\nCD\r\n", 200, {L"AB", L"CD"}},
      {"wraps before the overflowing character", L"ABCD", dc->GetTextExtent(CString(L"ABC")).cx,
       {L"ABC", L"D"}},
      {"Chinese", L"长度测量结果", dc->GetTextExtent(CString(L"长度测")).cx,
       {L"长度测", L"量结果"}},
      {"surrogate pair kept whole", L"AB" + pair + L"C",
       std::max(dc->GetTextExtent(CString(L"AB")).cx, dc->GetTextExtent(pair + L"C").cx),
       {L"AB", pair + L"C"}},
      {"a character wider than the box", L"WW", 2, {L"", L"W", L"W"}},
  };
  CObjectResult record;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeText(&record, c.text, c.width);
    picture.Fill(kWhite);
    QV_ToolsManager_DrawObjectResult(manager_, dc, &record);
    testsupport::DibCanvas expected(320, 200);
    expected.Dc()->SetBkMode(TRANSPARENT);
    expected.Dc()->SetTextColor(kRed);
    for (size_t k = 0; k < c.lines.size(); ++k)
      expected.Dc()->TextOut(10, 10 + h * static_cast<int>(k), c.lines[k]);
    EXPECT_TRUE(expected.Pixels() == picture.Pixels());
    EXPECT_GT(picture.Count(kRed), 0);
  }
  // Zoom 2: the box's corner and width are doubled; the font is the device context's.
  QV_ToolsManager_SetTimes(manager_, 2.0);
  const int abc = dc->GetTextExtent(CString(L"ABC")).cx;
  MakeText(&record, L"ABCD", (abc + 1) / 2);
  picture.Fill(kWhite);
  QV_ToolsManager_DrawObjectResult(manager_, dc, &record);
  testsupport::DibCanvas expected(320, 200);
  expected.Dc()->SetBkMode(TRANSPARENT);
  expected.Dc()->SetTextColor(kRed);
  expected.Dc()->TextOut(20, 20, CString(L"ABC"));
  expected.Dc()->TextOut(20, 20 + h, CString(L"D"));
  EXPECT_TRUE(expected.Pixels() == picture.Pixels());
  // Records of other tools, or lacking their text, box or colour, are not drawn.
  picture.Fill(kWhite);
  record.m_nToolType = 15;
  QV_ToolsManager_DrawObjectResult(manager_, dc, &record);
  record.m_nToolType = 14;
  record.m_arrStrings.RemoveAll();
  QV_ToolsManager_DrawObjectResult(manager_, dc, &record);
  EXPECT_EQ(0, picture.Count(kRed));
}

TEST_F(TextToolTest, EditWindowCutsCopiesAndPastes) {
  view_->Drag(CPoint(40, 40), CPoint(200, 100));
  CWnd* window = CWnd::FromHandlePermanent(EditWindow());
  ASSERT_NE(nullptr, window);
  SetWindowTextW(Edit(), L"alpha beta");
  SendMessageW(Edit(), EM_SETSEL, 0, 0);
  auto enabled = [window](UINT id) {
    RecordingCmdUI ui(id);
    ui.DoUpdate(window, FALSE);
    return ui.enabled;
  };
  EXPECT_EQ(FALSE, enabled(ID_EDIT_CUT));
  EXPECT_EQ(FALSE, enabled(ID_EDIT_COPY));
  SendMessageW(Edit(), EM_SETSEL, 0, 5);
  EXPECT_EQ(TRUE, enabled(ID_EDIT_CUT));
  EXPECT_EQ(TRUE, enabled(ID_EDIT_COPY));
  SendMessageW(EditWindow(), WM_COMMAND, ID_EDIT_COPY, 0);
  EXPECT_EQ(TRUE, enabled(ID_EDIT_PASTE));
  SendMessageW(Edit(), EM_SETSEL, 6, 10);
  SendMessageW(EditWindow(), WM_COMMAND, ID_EDIT_CUT, 0);
  EXPECT_EQ(CString(L"alpha "), EditText());
  SendMessageW(Edit(), EM_SETSEL, 0, 0);
  SendMessageW(EditWindow(), WM_COMMAND, ID_EDIT_PASTE, 0);
  EXPECT_EQ(CString(L"betaalpha "), EditText());
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  EXPECT_EQ(FALSE, enabled(ID_EDIT_PASTE));
}

// A view scrolled by (30, 20): the tool's points are its logical coordinates.
class CScrolledHost : public CView {
 public:
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override {
    CView::OnPrepareDC(pDC, pInfo);
    pDC->SetViewportOrg(-30, -20);
  }

 protected:
  void OnDraw(CDC*) override {}
};

TEST_F(TextToolTest, ScrollingViewPlacesTheEditWindowThroughItsPreparedContext) {
  CScrolledHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, L"scrolled", WS_POPUP | WS_VISIBLE, 500, 100, 300, 200,
                            nullptr, nullptr));
  for (int prepare : {1, 0}) {
    SCOPED_TRACE(prepare);
    QV_ToolsManager_Init(manager_, &host, prepare, list_);
    QV_ToolsManager_OnLButtonDown(manager_, CPoint(60, 50));
    QV_ToolsManager_OnLButtonUp(manager_, CPoint(160, 120));
    HWND edit = GetDlgItem(host.GetSafeHwnd(), kEditWindowId);
    ASSERT_NE(nullptr, edit);
    CRect rc;
    GetWindowRect(edit, &rc);
    MapWindowPoints(nullptr, host.GetSafeHwnd(), reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(prepare ? CRect(28, 28, 132, 102) : CRect(58, 48, 162, 122), rc);
    QV_ToolsManager_UnDo(manager_);
  }
  // A plain window is no view: its coordinates are used as they are.
  QV_ToolsManager_Init(manager_, view_->Wnd(), 1, list_);
  QV_ToolsManager_OnLButtonDown(manager_, CPoint(60, 50));
  QV_ToolsManager_OnLButtonUp(manager_, CPoint(160, 120));
  ASSERT_NE(nullptr, EditWindow());
  EXPECT_EQ(CRect(58, 48, 162, 122), EditWindowRect());
  QV_ToolsManager_UnDo(manager_);
  host.DestroyWindow();
}

}  // namespace

namespace {

// The Chinese build: the rows of a text and of the marks in its own texts, and a picture of
// the records drawn through it.
TEST(ChineseBuildTest, TextAndMarkRecords) {
  // Declared first, so that the manager and its edit window go before the host window.
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, L"中文", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                            nullptr, nullptr));
  const tooltest::LoadedToolsBuild ch(L"Measurix_CH.dll", L"微米", &host);
  ASSERT_TRUE(ch.Complete());

  ch.Command(ID_TOOL_TEXT);
  ch.Down(CPoint(20, 20));
  ch.Up(CPoint(200, 90));
  const HWND edit = GetDlgItem(GetDlgItem(host.GetSafeHwnd(), kEditWindowId), kEditId);
  ASSERT_NE(nullptr, edit);
  SetWindowTextW(edit, L"测量结果：长度 5.000 微米，宽度 2.500 微米");
  ch.Command(41010);  // the circle mark: the text is committed on the way
  ch.Down(CPoint(60, 150));
  ch.Command(41011);
  ch.Down(CPoint(140, 150));
  ch.Down(CPoint(220, 150));
  ch.Command(41012);
  ch.Down(CPoint(300, 150));
  ch.Reset();
  ASSERT_EQ(5, ch.Size());

  struct Expected {
    std::vector<std::pair<const wchar_t*, const wchar_t*>> rows;
  } expected[] = {
      {{{L"模式", L"文字"}, {L"单位", L"微米"}, {L"内容", L"测量结果：长度 5.000 微米，宽度 2.500 微米"}}},
      {{{L"模式", L"圆形标注"}, {L"记号", L"0"}}},
      {{{L"模式", L"方形标注"}, {L"记号", L"0"}}},
      {{{L"模式", L"方形标注"}, {L"记号", L"1"}}},
      {{{L"模式", L"菱形标注"}, {L"记号", L"0"}}},
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const CObjectResult* r = ch.At(i);
    ASSERT_EQ(static_cast<INT_PTR>(expected[i].rows.size()), r->m_arrDescribe.GetSize());
    for (size_t k = 0; k < expected[i].rows.size(); ++k) {
      EXPECT_EQ(CString(expected[i].rows[k].first), r->m_arrDescribe[k].strName);
      EXPECT_EQ(CString(expected[i].rows[k].second), r->m_arrDescribe[k].strValue);
    }
  }

  // Drawn in the font the host has selected: here one with Chinese characters.
  testsupport::DibCanvas picture(400, 300);
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(100, L"WenQuanYi Micro Hei", picture.Dc()));
  CFont* oldFont = picture.Dc()->SelectObject(&font);
  for (int i = 0; i < 5; ++i) ch.Draw(picture.Dc(), ch.At(i));
  picture.Dc()->SelectObject(oldFont);
  EXPECT_GT(picture.Count(kRed), 0);
  HostView::SaveScreenshot(picture, L"records_CH");
}

}  // namespace
