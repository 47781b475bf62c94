#pragma once
// Answers the dialogs a test makes the program open, as a person at the screen would: a CBT
// hook notes every dialog window as it is created; once the program's message loop runs (the
// dialog's own modal loop or the test's pump), the first script waiting for that dialog (by
// template id or caption) is run on it. A modal dialog or message box that no script takes
// within the time limit fails the test and is cancelled, so that no test hangs on it.
// Modeless dialogs of the framework are left alone unless a script asks for them.
// A property sheet (a wizard) counts as one dialog, found by its caption; its hands reach the
// controls of the page it shows, and its own buttons (ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH,
// IDCANCEL) are clicked like any other.

#include <framework/framework.h>

#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

// An open dialog, worked by hand: typing, selecting, clicking, closing.
class DialogHands {
 public:
  explicit DialogHands(HWND hDialog) : hDialog_(hDialog) {}

  HWND Hwnd() const { return hDialog_; }
  // The control nID of the dialog or, in a property sheet, of the page it shows.
  HWND Item(int nID) const;
  // In a property sheet: the page it shows and that page's template id (0 when none).
  HWND Page() const;
  UINT PageTemplate() const;
  CString Caption() const;
  CString Text(int nID) const;
  bool IsChecked(int nID) const { return IsDlgButtonChecked(hDialog_, nID) == BST_CHECKED; }

  // Focus to the edit, its text selected and replaced by typing `text` key by key.
  void Type(int nID, const wchar_t* text) const;
  // Row `row` of the list view selected alone (-1: no row selected).
  void SelectRow(int nListID, int row) const;
  // A click on the button (push, radio or check box).
  void Click(int nID) const;
  // The close box of the caption (the system menu's Close).
  void Close() const;

  int RowCount(int nListID) const;
  CString RowText(int nListID, int row, int column) const;

  // The entries of drop-down list nID in list order, and the selected one's index (CB_ERR: none).
  std::vector<CString> ComboTexts(int nID) const;
  int ComboSelection(int nID) const;
  // Entry `index` of drop-down list nID picked, with the selection-change notice a person's
  // pick sends.
  void PickComboEntry(int nID, int index) const;

 private:
  HWND hDialog_;
};

class DialogDriver {
 public:
  using Script = std::function<void(DialogHands&)>;

  // At most one driver per thread.
  explicit DialogDriver(DWORD timeoutMs = 4000);
  ~DialogDriver();  // a script no dialog used fails the test
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  // The next dialog made from template nIDTemplate is handed to `script`.
  void OnTemplate(UINT nIDTemplate, Script script);
  // The next dialog (or message box) with this caption is handed to `script`.
  void OnCaption(const wchar_t* caption, Script script);
  // `step` is handed the same dialog at a later turn of the message loop, once what the
  // running script set going has been handled (a loop that handling opens, such as a message
  // box's, counts as a turn): a dialog that ended by then has been closed by its loop, and the
  // step sees no window (IsWindow FALSE). A step that no loop ran by the time the driver ends
  // runs then, after the dialog's loop has ended.
  void Then(const DialogHands& hands, Script step);

  // Whether a driver answers the dialogs of the calling thread.
  static bool AnswersOnThisThread();

  // Scripts run so far.
  int Answered() const;
  // Scripts still waiting for their dialog.
  int Waiting() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The next Save-As file dialog of the system with this caption answered with `path` typed into
// its file name box and OK (an empty path: cancelled).
void AnswerSaveAs(DialogDriver& driver, const wchar_t* caption, const wchar_t* path);

// The system's property frame (a top-level dialog holding a tab control) shown by this thread,
// or null.
HWND ShownPropertyFrame();

// The test's message pump for `ms` milliseconds, with the framework's pre-translation (a
// dialog takes its keys).
void PumpMessages(int ms);

}  // namespace testsupport
