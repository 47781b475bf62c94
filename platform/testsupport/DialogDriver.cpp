/*
 * Answers the dialogs that code under test opens, so that a call blocking in a modal loop can run
 * to its end. A CBT hook notes top-level dialog windows as they are created, and a 15 ms timer,
 * dispatched by whichever message loop is running, matches them against the queued scripts. A
 * script works its dialog through DialogHands, which sends messages to the window and its
 * controls. Hook and timer procedures carry no user pointer, so they find the driver through a
 * thread-local one, set while the driver lives. Scripts must be queued before their dialog times
 * out.
 */
#include "testsupport/DialogDriver.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace testsupport {

namespace {

// Message boxes and template dialogs share this system class. A class name longer than the buffer
// is cut to 15 characters and so cannot compare equal.
bool IsDialogClass(HWND hWnd) {
  wchar_t name[16] = {};
  GetClassNameW(hWnd, name, 16);
  return lstrcmpW(name, L"#32770") == 0;
}

// The framework dialog of a window, or null for any other window (a message box).
CDialog* FrameworkDialog(HWND hWnd) {
  // The permanent map holds only windows with a lasting framework object, so a system box yields
  // null here instead of a temporary wrapper.
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CDialog)) ? static_cast<CDialog*>(pWnd) : nullptr;
}

bool IsPropertySheet(HWND hWnd) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet));
}

}  // namespace

HWND DialogHands::Page() const {
  // The page message lies in the range each window class defines for itself, so another kind of
  // dialog could take it for something else. The class is checked before it is sent.
  if (!IsPropertySheet(hDialog_)) return nullptr;
  return reinterpret_cast<HWND>(SendMessageW(hDialog_, PSM_GETCURRENTPAGEHWND, 0, 0));
}

UINT DialogHands::PageTemplate() const {
  CDialog* pPage = FrameworkDialog(Page());
  return pPage != nullptr ? pPage->GetTemplateId() : 0;
}

// The window's own controls win over those of the active page, so an ID used in both places finds
// the one on the frame. Controls on pages that are not current are not searched.
HWND DialogHands::Item(int nID) const {
  if (HWND hItem = GetDlgItem(hDialog_, nID)) return hItem;
  const HWND hPage = Page();
  return hPage != nullptr ? GetDlgItem(hPage, nID) : nullptr;
}

CString DialogHands::Caption() const {
  CString text;
  CWnd::FromHandle(hDialog_)->GetWindowText(text);
  return text;
}

CString DialogHands::Text(int nID) const {
  CString text;
  if (HWND hItem = Item(nID)) CWnd::FromHandle(hItem)->GetWindowText(text);
  return text;
}

void DialogHands::Type(int nID, const wchar_t* text) const {
  HWND hEdit = Item(nID);
  EXPECT_NE(nullptr, hEdit) << "no edit " << nID;
  if (hEdit == nullptr) return;
  SetFocus(hEdit);
  // Everything is selected and deleted first, then each character goes in as a keystroke, so the
  // edit handles it as typed input. Typing "12" over "480" passes through "", "1" and "12".
  SendMessageW(hEdit, EM_SETSEL, 0, -1);
  SendMessageW(hEdit, WM_CHAR, VK_BACK, 0);
  for (const wchar_t* p = text; *p != 0; ++p) SendMessageW(hEdit, WM_CHAR, *p, 1);
}

void DialogHands::SelectRow(int nListID, int row) const {
  HWND hList = Item(nListID);
  EXPECT_NE(nullptr, hList) << "no list " << nListID;
  if (hList == nullptr) return;
  // Index -1 addresses all rows, which clears the old selection even in a multiple-selection list.
  // A negative row stops after that, leaving nothing selected.
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = 0;
  SendMessageW(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  if (row < 0) return;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void DialogHands::Click(int nID) const {
  HWND hButton = Item(nID);
  EXPECT_NE(nullptr, hButton) << "no button " << nID;
  // The click is sent, not posted: it returns once the button's handler has. If the handler opens
  // a modal dialog, this call stays blocked until that dialog closes, and the timer answers it
  // from the inner loop.
  if (hButton != nullptr) SendMessageW(hButton, BM_CLICK, 0, 0);
}

void DialogHands::Close() const { SendMessageW(hDialog_, WM_SYSCOMMAND, SC_CLOSE, 0); }

int DialogHands::RowCount(int nListID) const {
  return static_cast<int>(SendMessageW(Item(nListID), LVM_GETITEMCOUNT, 0, 0));
}

CString DialogHands::RowText(int nListID, int row, int column) const {
  wchar_t text[256] = {};
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  // The size includes the terminator, so a longer cell text comes back cut to 255 characters.
  item.cchTextMax = 256;
  SendMessageW(Item(nListID), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return CString(text);
}

std::vector<CString> DialogHands::ComboTexts(int nID) const {
  std::vector<CString> texts;
  const HWND hCombo = Item(nID);
  const int count = static_cast<int>(SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // The length leaves out the terminator, hence the extra character. A failed query is negative
    // and still leaves a one-character buffer, which reads as an empty text.
    const LRESULT length = SendMessageW(hCombo, CB_GETLBTEXTLEN, i, 0);
    std::vector<wchar_t> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
    SendMessageW(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    texts.emplace_back(text.data());
  }
  return texts;
}

int DialogHands::ComboSelection(int nID) const {
  return static_cast<int>(SendMessageW(Item(nID), CB_GETCURSEL, 0, 0));
}

void DialogHands::PickComboEntry(int nID, int index) const {
  const HWND hCombo = Item(nID);
  EXPECT_NE(nullptr, hCombo) << "no drop-down list " << nID;
  if (hCombo == nullptr) return;
  SendMessageW(hCombo, CB_SETCURSEL, index, 0);
  // CB_SETCURSEL changes the selection without notifying the parent, so the message that a user's
  // choice would cause is sent by hand.
  SendMessageW(hDialog_, WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hCombo));
}

struct DialogDriver::State {
  struct Waiting {
    UINT nIDTemplate;  // 0: by caption
    std::wstring caption;
    Script script;
  };
  // The creation tick is kept with the handle because the time limit counts from there, not from
  // when the window is shown.
  struct Opened {
    HWND hWnd;
    DWORD created;
  };

  DWORD timeoutMs;
  HHOOK hHook = nullptr;
  UINT_PTR timer = 0;
  std::vector<Waiting> waiting;
  std::vector<Opened> opened;
  struct Later {
    HWND hWnd;
    Script step;
  };
  std::vector<Later> later;
  int answered = 0;

  static thread_local State* current;

  static LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND && current != nullptr) {
      HWND hWnd = reinterpret_cast<HWND>(wParam);
      const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
      // Property pages are of the dialog class too, but as child windows they are served through
      // their frame. The window is still being created here, so it is only noted; matching waits
      // for the timer.
      if ((create->lpcs->style & WS_CHILD) == 0 && IsDialogClass(hWnd)) {
        current->opened.push_back(Opened{hWnd, GetTickCount()});
      }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
  }

  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (current != nullptr) current->Serve();
  }

  // Takes the first script for the dialog, if any.
  bool TakeScript(HWND hWnd, Script* pScript) {
    // Property sheets and message boxes are no CDialog, so only a caption script can match them.
    // Scripts are tried in the order queued and used once: two queued for the same template answer
    // its first and second opening.
    CDialog* pDialog = FrameworkDialog(hWnd);
    CString caption;
    CWnd::FromHandle(hWnd)->GetWindowText(caption);
    for (size_t i = 0; i < waiting.size(); ++i) {
      const Waiting& w = waiting[i];
      const bool byTemplate = w.nIDTemplate != 0 && pDialog != nullptr && pDialog->GetTemplateId() == w.nIDTemplate;
      const bool byCaption = w.nIDTemplate == 0 && w.caption == caption.GetString();
      if (byTemplate || byCaption) {
        *pScript = std::move(waiting[i].script);
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    }
    return false;
  }

  // Runs from the thread's message loop: each dialog opened since is answered, left alone
  // (an open modeless window) or, once its time is up, failed and cancelled. A script may
  // open further dialogs (and loops); this runs again inside them.
  void Serve() {
    RunLaterSteps();
    // A script can run a nested loop in which this method changes the list, so the walk goes over
    // a copy and looks each window up again before touching its entry.
    const std::vector<Opened> snapshot = opened;
    for (const Opened& o : snapshot) {
      auto it = std::find_if(opened.begin(), opened.end(), [&](const Opened& x) { return x.hWnd == o.hWnd; });
      if (it == opened.end()) continue;
      if (!IsWindow(o.hWnd)) {
        opened.erase(it);
        continue;
      }
      // Not yet shown: its creation is still going on.
      if (!IsWindowVisible(o.hWnd)) {
        // The unsigned difference stays right when the tick count wraps: created at 0xFFFFFFF0 and
        // read at 0x10 gives 32 ms. A window still hidden after the limit goes on to the steps
        // below.
        if (GetTickCount() - o.created < timeoutMs) continue;
      }
      Script script;
      if (TakeScript(o.hWnd, &script)) {
        // The entry goes before the script runs. Otherwise a nested turn would meet the same
        // dialog again, and the iterator might no longer be valid afterwards.
        opened.erase(it);
        ++answered;
        DialogHands hands(o.hWnd);
        script(hands);
        continue;
      }
      CDialog* pDialog = FrameworkDialog(o.hWnd);
      if (pDialog != nullptr && !pDialog->IsModal()) {
        opened.erase(it);  // a modeless window stays open as long as the program wants
        continue;
      }
      if (GetTickCount() - o.created < timeoutMs) continue;
      opened.erase(it);
      CString caption;
      CWnd::FromHandle(o.hWnd)->GetWindowText(caption);
      ADD_FAILURE() << "a dialog nobody answered: \"" << CStringToUtf8(caption) << "\" (template "
                    << (pDialog ? pDialog->GetTemplateId() : 0) << ")";
      // Each kind of window has its own way to cancel. The first two are posted, so this turn ends
      // before they act; a system box may have no Cancel button and is ended directly.
      if (IsPropertySheet(o.hWnd)) {
        PostMessageW(o.hWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
      } else if (pDialog != nullptr) {
        PostMessageW(o.hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      } else {
        EndDialog(o.hWnd, IDCANCEL);
      }
    }
  }

  // The steps queued before this turn; those they queue wait for the next.
  void RunLaterSteps() {
    // Swapping the queue out lets a step call Then while the loop runs, without disturbing the
    // vector being walked.
    std::vector<Later> due;
    due.swap(later);
    for (Later& l : due) {
      DialogHands hands(l.hWnd);
      l.step(hands);
    }
  }

  static std::string CStringToUtf8(const CString& text) {
    // The first call measures and the second converts. With the length given explicitly no
    // terminator is counted, and an empty text gives n = 0 and an empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), out.data(), n, nullptr, nullptr);
    return out;
  }
};

thread_local DialogDriver::State* DialogDriver::State::current = nullptr;

DialogDriver::DialogDriver(DWORD timeoutMs) : state_(std::make_unique<State>()) {
  state_->timeoutMs = timeoutMs;
  EXPECT_EQ(nullptr, State::current) << "one dialog driver at a time";
  State::current = state_.get();
  state_->hHook = SetWindowsHookExW(WH_CBT, &State::CbtProc, nullptr, GetCurrentThreadId());
  // With no window, the timer's messages go to this thread's queue, so nothing is answered unless
  // some loop on the thread dispatches them.
  state_->timer = SetTimer(nullptr, 0, 15, &State::OnTimer);
}

DialogDriver::~DialogDriver() {
  // The timer stops first, so no further dialog is served. Steps already queued get one last turn,
  // and any they queue in turn can no longer run and count as a failure.
  KillTimer(nullptr, state_->timer);
  state_->RunLaterSteps();
  if (!state_->later.empty()) ADD_FAILURE() << "a step was queued for a dialog after its driver's end";
  UnhookWindowsHookEx(state_->hHook);
  State::current = nullptr;
  for (const State::Waiting& w : state_->waiting) {
    ADD_FAILURE() << "no dialog came for a script (template " << w.nIDTemplate << ", caption \""
                  << State::CStringToUtf8(CString(w.caption.c_str())) << "\")";
  }
}

void DialogDriver::OnTemplate(UINT nIDTemplate, Script script) {
  state_->waiting.push_back(State::Waiting{nIDTemplate, std::wstring(), std::move(script)});
}

void DialogDriver::OnCaption(const wchar_t* caption, Script script) {
  state_->waiting.push_back(State::Waiting{0, std::wstring(caption), std::move(script)});
}

void DialogDriver::Then(const DialogHands& hands, Script step) {
  // The step runs at the start of a later timer turn, which lets a script return before its dialog
  // is worked on again.
  state_->later.push_back(State::Later{hands.Hwnd(), std::move(step)});
}

bool DialogDriver::AnswersOnThisThread() { return State::current != nullptr; }

int DialogDriver::Answered() const { return state_->answered; }

int DialogDriver::Waiting() const { return static_cast<int>(state_->waiting.size()); }

void AnswerSaveAs(DialogDriver& driver, const wchar_t* caption, const wchar_t* path) {
  // The file name box of the system's Save-As dialog: a combo box with an edit, or the edit alone.
  constexpr int kFileNameCombo = 0x47C;
  constexpr int kFileNameEdit = 0x480;
  const CString strPath(path);
  // The path is captured by value because the script runs after this function has returned. An
  // empty path means the dialog is to be cancelled.
  driver.OnCaption(caption, [strPath](DialogHands& hands) {
    if (strPath.IsEmpty()) {
      hands.Click(IDCANCEL);
      return;
    }
    const int nID = hands.Item(kFileNameCombo) != nullptr ? kFileNameCombo : kFileNameEdit;
    ::SetDlgItemTextW(hands.Hwnd(), nID, strPath);
    hands.Click(IDOK);
  });
}

HWND ShownPropertyFrame() {
  HWND found = nullptr;
  // A captureless lambda can serve as the system callback, so the result travels through the data
  // parameter. The search stops at the first visible dialog that has a tab control as a direct
  // child.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        wchar_t name[32] = {};
        GetClassNameW(window, name, 32);
        if (IsWindowVisible(window) && lstrcmpW(name, L"#32770") == 0 &&
            FindWindowExW(window, nullptr, WC_TABCONTROLW, nullptr)) {
          *reinterpret_cast<HWND*>(data) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void PumpMessages(int ms) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  MSG msg;
  // The body runs at least once, so 0 ms still empties the queue. The signed difference at the end
  // keeps the comparison right across a wrap of the tick count.
  do {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    Sleep(2);
  } while (static_cast<int>(end - GetTickCount()) > 0);
}

}  // namespace testsupport
