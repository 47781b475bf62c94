// Table VideoManager through a connection of its own, with plain SQL: the test's oracle.
#include "video/manager/tests/VideoConfigTable.h"

#include <gtest/gtest.h>

#include "testsupport/PlainSql.h"

namespace {

// Doubles each apostrophe before adding the outer ones, so O'Hara becomes 'O''Hara' and cannot end
// the SQL literal early.
CString Quoted(const CString& text) {
  CString quoted(text);
  quoted.Replace(L"'", L"''");
  return L"'" + quoted + L"'";
}

}  // namespace

VideoConfigTable::VideoConfigTable() {
  m_db.OpenEx(DataSourceConnect(L"VideoConfig"));
  // Taken before a test can change the table, for the destructor to put back.
  m_saved = Rows();
}

VideoConfigTable::~VideoConfigTable() {
  // The trigger goes first, or it could abort the re-insert of its name; the rename comes before
  // SetRows, which addresses VideoManager.
  if (m_bTrigger) Execute(L"DROP TRIGGER IF EXISTS feedwright_test_refusal");
  if (m_bHidden) Execute(L"ALTER TABLE VideoManagerAside RENAME TO VideoManager");
  SetRows(m_saved);
}

bool VideoConfigTable::Execute(const CString& sql) { return testsupport::ExecuteSql(m_db, sql); }

// Replaces the whole table, so an empty list leaves it empty; nID is left to the database.
void VideoConfigTable::SetRows(const std::vector<CString>& names) {
  Execute(L"DELETE FROM VideoManager");
  for (const CString& name : names) Execute(L"INSERT INTO VideoManager (strVideoName) VALUES (" + Quoted(name) + L")");
}

std::vector<CString> VideoConfigTable::Rows() {
  std::vector<CString> names;
  for (const std::vector<CString>& row : testsupport::QuerySqlRows(m_db, L"SELECT strVideoName FROM VideoManager ORDER BY nID")) {
    names.push_back(row.at(0));
  }
  return names;
}

// The rows survive under the other name while statements on VideoManager fail.
void VideoConfigTable::Hide() {
  m_bHidden = Execute(L"ALTER TABLE VideoManager RENAME TO VideoManagerAside");
}

// Aborts only inserts whose strVideoName equals the given name; other names still go in.
void VideoConfigTable::RefuseInsertOf(const CString& name) {
  m_bTrigger = Execute(L"CREATE TRIGGER feedwright_test_refusal BEFORE INSERT ON VideoManager WHEN NEW.strVideoName = " +
                       Quoted(name) + L" BEGIN SELECT RAISE(ABORT, 'disc full'); END");
}
