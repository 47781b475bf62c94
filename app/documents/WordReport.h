#pragma once
// The Word export's automation objects: CWordReport starts the word processor
// ("Word.Application"), makes the report document from the template and saves it at its
// target, writes tables through the selection and pastes the picture through the clipboard.
// Word runs only while the report object lives; its destructor quits it, also after an error.

#include <framework/framework.h>
#include <framework/OleDispatchDriver.h>
#include <framework/OleVariant.h>

// One table while it is written: TRUE until its first row is there, the selection and the
// document it goes into, and its number of columns (the measurement's description rows).
struct S_WordTable {
  BOOL bFirstRow;
  COleDispatchDriver* pSelection;
  COleDispatchDriver* pDocument;
  int nColumns;
};

constexpr wchar_t kWordProgID[] = L"Word.Application";

class CWordReport {
public:
  explicit CWordReport(LPCWSTR lpszProgID = kWordProgID);
  ~CWordReport();
  CWordReport(const CWordReport&) = delete;
  CWordReport& operator=(const CWordReport&) = delete;

  // Starts Word if needed, makes the document from the template and saves it at the target at
  // once. FALSE when Word cannot be started or either path is not usable.
  BOOL OpenFromTemplate(const CString& strTarget, const CString& strTemplate);
  // The selection (the typing point); null unless a document is open.
  COleDispatchDriver* GetSelection();
  // Writes one row of the table (a new row below the last after the first); each text goes
  // into its column, columns without a text stay empty.
  void WriteTableRow(S_WordTable* pTable, const CStringArray& texts);
  // Moves below the table and frees pTable.
  void EndTable(S_WordTable* pTable);
  // Pastes a copy of the bitmap at the selection through the clipboard, which is empty after.
  BOOL PastePicture(HBITMAP hBitmap);
  BOOL SaveDocument();

  // A path is usable when its file exists and opens for reading, or when no such file exists,
  // one can be created there (it is removed again) and the path holds ".doc" after its first
  // character.
  static BOOL CheckDocPath(const CString& strPath);

  BOOL m_bStarted;
  BOOL m_bDocOpen;
  BOOL m_bKeepWord;
  COleDispatchDriver m_dispApp;
  COleDispatchDriver m_dispSelection;
  COleDispatchDriver m_dispDocuments;
  COleDispatchDriver m_dispDocument;

private:
  BOOL StartWord();

  CString m_strProgID;
};
