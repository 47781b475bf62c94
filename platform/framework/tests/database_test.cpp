// The database classes over ODBC (SQLite through the driver manager): reading rows into the
// exchanged members, null markers, bound filter values, changes written by rowid, inserts of
// the columns set, transactions, the exception with the driver's message and state, and the
// connect string of an installed data source with its brace-quoted password.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "testsupport/PlainSql.h"

namespace {

// A SQLite file of its own per test, reached without a data source (the driver is declared
// to the driver manager, which runs on the Unix side, so the file is named by its Unix path).
class ScratchFile {
public:
  // GetTempFileNameW with a unique number of 0 also creates the file, which reserves the name;
  // SQLite takes an empty file as a new database.
  ScratchFile() {
    wchar_t folder[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    ::GetTempFileNameW(folder, L"rst", 0, file);
    m_strPath = file;
    using UnixName = char*(__cdecl*)(LPCWSTR);
    // The export exists only under Wine. Elsewhere the lookup gives null and m_strConnect stays
    // empty, which the Recordset fixture checks before it connects.
    auto toUnix = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix != nullptr) {
      // The returned string belongs to the caller and comes from the process heap, so it is copied
      // into the connect string and then released with HeapFree.
      char* unix = toUnix(file);
      m_strConnect = L"ODBC;DRIVER={SQLite3};Database=" + CString(unix) + L";";
      ::HeapFree(::GetProcessHeap(), 0, unix);
    }
  }
  ~ScratchFile() { ::DeleteFileW(m_strPath); }
  CString m_strPath;
  CString m_strConnect;
};

// Statements and queries on a connection of its own: the oracle the recordset is checked
// against.
class RawConnection {
public:
  explicit RawConnection(const CString& strConnect) { m_db.OpenEx(strConnect); }

  // ASSERT_TRUE needs a void function and on failure leaves only this one; the calling test
  // records the failure and goes on.
  void Execute(LPCWSTR lpszSQL) { ASSERT_TRUE(testsupport::ExecuteSql(m_db, lpszSQL)); }

  // Every row, every column as text ("<null>" for NULL).
  std::vector<std::vector<CString>> Query(LPCWSTR lpszSQL) { return testsupport::QuerySqlRows(m_db, lpszSQL); }

  CDatabase m_db;
};

// Shaped like the program's calibration recordset, with an int column besides.
class CCalibSet : public CRecordset {
public:
  explicit CCalibSet(const CString& strConnect, CDatabase* pDatabase = nullptr)
      : CRecordset(pDatabase), m_strConnect(strConnect) {
    // Must equal the number of output columns exchanged in DoFieldExchange, or Open raises a field
    // schema mismatch.
    m_nFields = 5;
    m_nDefaultType = dynaset;
  }

  // Call before Open. The label never becomes part of the SQL text: the question mark stands for
  // it, and DoFieldExchange binds m_strLabel there. m_nParams has to match the one parameter
  // exchanged.
  void SelectLabel(const CString& strLabel) {
    m_strFilter = L"[strScaleName] = ?";
    m_strLabel = strLabel;
    m_nParams = 1;
  }

  CString GetDefaultConnect() override { return m_strConnect; }
  CString GetDefaultSQL() override { return L"[Calib]"; }
  // Ties each member to its column, for reading as well as writing. SetFieldType decides what the
  // RFX calls after it mean, so the filter value must come after the switch to param.
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, L"[nID]", m_nID);
    RFX_Text(pFX, L"[strScaleName]", m_strScaleName, m_nMaxName);
    RFX_Double(pFX, L"[dPerPixX]", m_dPerPixX);
    RFX_Double(pFX, L"[dPerPixY]", m_dPerPixY);
    RFX_Int(pFX, L"[nUnit]", m_nUnit);
    // Without a filter there is no question mark and m_nParams is 0, so exchanging a parameter
    // would not match the declaration.
    if (!m_strFilter.IsEmpty()) {
      pFX->SetFieldType(CFieldExchange::param);
      RFX_Text(pFX, L"[strScaleName]", m_strLabel);
    }
  }

  long m_nID = 0;
  CString m_strScaleName;
  double m_dPerPixX = 0.0;
  double m_dPerPixY = 0.0;
  int m_nUnit = 0;
  CString m_strLabel;
  // The longest text exchanged for the name; the default matches the VARCHAR(255) column, and a
  // test lowers it to force a cut.
  int m_nMaxName = 255;

private:
  CString m_strConnect;
};

// Gives each test a new database file with an empty Calib table. m_raw is a connection apart from
// the recordset's, so what it reads has really reached the database.
class Recordset : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(m_file.m_strConnect.IsEmpty());
    m_raw = std::make_unique<RawConnection>(m_file.m_strConnect);
    // AUTOINCREMENT never hands out a key twice, even after a delete; the tests that expect
    // certain keys rely on it.
    m_raw->Execute(
        L"CREATE TABLE Calib (nID INTEGER PRIMARY KEY AUTOINCREMENT, strScaleName VARCHAR(255), dPerPixX DOUBLE, "
        L"dPerPixY DOUBLE, nUnit INTEGER)");
  }
  // Takes one parenthesised tuple in SQL form, with quotes already doubled. The key is left out,
  // so in a new table the rows get 1, 2, 3 in the order of the calls.
  void Insert(LPCWSTR lpszValues) {
    m_raw->Execute(CString(L"INSERT INTO Calib (strScaleName, dPerPixX, dPerPixY, nUnit) VALUES ") + lpszValues);
  }
  // The tests index these rows by column: 0 is the key, 1 the name, 2 and 3 the two scales, 4 the
  // unit.
  std::vector<std::vector<CString>> Rows() {
    return m_raw->Query(L"SELECT nID, strScaleName, dPerPixX, dPerPixY, nUnit FROM Calib ORDER BY nID");
  }

  // Declared before m_raw, so it is destroyed after it: the connection closes first and the file
  // can then be deleted.
  ScratchFile m_file;
  std::unique_ptr<RawConnection> m_raw;
};

TEST_F(Recordset, ReadsEveryRowIntoTheMembersAndMarksNullColumns) {
  Insert(L"('10x', 0.1, 0.375, 1)");
  Insert(L"(NULL, NULL, 2.5, NULL)");
  Insert(L"('目镜 μm ''q''', 1e-300, -7.25, 2)");
  CCalibSet rs(m_file.m_strConnect);
  ASSERT_TRUE(rs.Open());
  EXPECT_FALSE(rs.IsBOF());
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.m_nID, 1);
  EXPECT_EQ(rs.m_strScaleName, CString(L"10x"));
  EXPECT_EQ(rs.m_dPerPixX, 0.1);
  EXPECT_EQ(rs.m_dPerPixY, 0.375);
  EXPECT_EQ(rs.m_nUnit, 1);
  rs.MoveNext();
  EXPECT_EQ(rs.m_nID, 2);
  EXPECT_EQ(rs.m_strScaleName, CString());
  // A null number reads as a reserved marker value, and a null text as an empty string, so for
  // text the member alone does not tell null from empty.
  EXPECT_EQ(rs.m_dPerPixX, AFX_RFX_DOUBLE_PSEUDO_NULL);
  EXPECT_EQ(rs.m_dPerPixY, 2.5);
  EXPECT_EQ(rs.m_nUnit, AFX_RFX_INT_PSEUDO_NULL);
  rs.MoveNext();
  EXPECT_EQ(rs.m_strScaleName, CString(L"目镜 μm 'q'"));
  EXPECT_EQ(rs.m_dPerPixX, 1e-300);
  // The step past the last row is allowed and sets the end state; only a further step raises the
  // exception.
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_EQ(rs.m_nID, AFX_RFX_LONG_PSEUDO_NULL);
  try {
    rs.MoveNext();
    ADD_FAILURE() << "moved past the end";
  } catch (CDBException& e) {
    EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_NO_DATA_FOUND);
  }
}

TEST_F(Recordset, AnEmptyTableGivesNullMembersAndAnEditFailsWithTheStandardBox) {
  CCalibSet rs(m_file.m_strConnect);
  // The members are filled beforehand to show that Open overwrites them even when there is no row
  // to read.
  rs.m_nID = 5;
  rs.m_strScaleName = L"left over";
  ASSERT_TRUE(rs.Open());
  EXPECT_TRUE(rs.IsBOF());
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_EQ(rs.m_nID, AFX_RFX_LONG_PSEUDO_NULL);
  EXPECT_EQ(rs.m_nUnit, AFX_RFX_INT_PSEUDO_NULL);
  EXPECT_EQ(rs.m_strScaleName, CString());
  // In place before ReportError, so that the message box it raises is recorded and can be
  // compared.
  CPersonRecorder person;
  try {
    rs.Edit();
    ADD_FAILURE() << "edited a row that is not there";
  } catch (CDBException& e) {
    EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_NO_CURRENT_RECORD);
    e.ReportError();
  }
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_EQ(person.GetPrompts()[0].strText, CString(L"No current record."));
}

TEST_F(Recordset, TextLongerThanItsExchangeReadsCutAndIsRefusedOnWriting) {
  Insert(L"('abcdefghij', 1, 1, 0)");
  CCalibSet rs(m_file.m_strConnect);
  // The exchange now takes four characters: the ten stored letters read as abcd, and the five
  // characters assigned below are too many to write.
  rs.m_nMaxName = 4;
  ASSERT_TRUE(rs.Open());
  EXPECT_EQ(rs.m_strScaleName, CString(L"abcd"));
  rs.Edit();
  rs.m_strScaleName = L"12345";
  EXPECT_THROW(rs.Update(), CDBException);
  // Drops the refused edit and brings back the value as it was read. The table still holds all ten
  // letters, since neither the cut text nor the new one was written.
  rs.CancelUpdate();
  EXPECT_EQ(rs.m_strScaleName, CString(L"abcd"));
  EXPECT_EQ(Rows()[0][1], CString(L"abcdefghij"));
}

TEST_F(Recordset, AFilterLabelIsAValueThatSelectsExactlyItsRows) {
  Insert(L"('plain', 1, 1, 0)");
  Insert(L"('it''s', 2, 2, 0)");
  Insert(L"('it''s', 3, 3, 0)");
  Insert(L"('x'' OR ''1''=''1', 4, 4, 0)");
  Insert(L"('倍率', 5, 5, 0)");
  // The expected numbers are dPerPixX values, which the inserts above set equal to the row's key.
  // A label with quotes or SQL in it must match only a row holding that very text: pasted into the
  // statement, the fourth label would select all five rows, but as a bound value it selects none.
  const struct {
    const wchar_t* pszLabel;
    std::vector<double> ids;
  } cases[] = {
      {L"plain", {1}},
      {L"it's", {2, 3}},
      {L"x' OR '1'='1", {4}},
      {L"' OR 1=1 --", {}},
      {L"倍率", {5}},
      {L"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "label " << testing::PrintToString(CString(c.pszLabel)));
    CCalibSet rs(m_file.m_strConnect);
    rs.SelectLabel(c.pszLabel);
    ASSERT_TRUE(rs.Open());
    std::vector<double> ids;
    for (; !rs.IsEOF(); rs.MoveNext()) ids.push_back(rs.m_dPerPixX);
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_F(Recordset, EditWritesOnlyTheChangedColumnsOfItsOwnRow) {
  // Two rows alike but for their key: the write must find its row by rowid, not by content.
  Insert(L"('same', 1.5, 1.5, 0)");
  Insert(L"('same', 1.5, 1.5, 0)");
  CCalibSet rs(m_file.m_strConnect);
  ASSERT_TRUE(rs.Open());
  // Moves to the second of the two equal rows. A write that searched by content could hit the
  // first one as well.
  rs.MoveNext();
  ASSERT_TRUE(rs.CanUpdate());
  // Another writer changes a column this recordset does not touch.
  m_raw->Execute(L"UPDATE Calib SET nUnit = 2 WHERE nID = 2");
  // The recordset still holds the unit 0 it read earlier. Update writes just the two columns
  // assigned below, so the 2 stored by the other connection survives.
  rs.Edit();
  rs.m_dPerPixX = 0.25;
  rs.m_dPerPixY = 1.0 / 3.0;
  EXPECT_TRUE(rs.Update());
  EXPECT_EQ(rs.m_dPerPixX, 0.25);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<CString>{L"1", L"same", L"1.5", L"1.5", L"0"}));
  EXPECT_EQ(rows[1][2], CString(L"0.25"));
  EXPECT_EQ(rows[1][4], CString(L"2"));
  CCalibSet again(m_file.m_strConnect);
  again.Open();
  again.MoveNext();
  // The driver hands doubles over in a text form of 15 significant digits.
  EXPECT_NEAR(again.m_dPerPixY, 1.0 / 3.0, 1e-15);

  // Nothing changed: nothing is written.
  rs.Edit();
  EXPECT_FALSE(rs.Update());
}

TEST_F(Recordset, AddNewInsertsTheColumnsSetAndTheTableGivesTheKey) {
  Insert(L"('first', 1, 1, 0)");
  m_raw->Execute(L"DELETE FROM Calib");  // the key counter goes on past the deleted row
  // The deleted row had key 1, so this one gets 2 and the row added through the recordset gets 3.
  Insert(L"('kept', 1, 1, 0)");
  CCalibSet rs(m_file.m_strConnect);
  ASSERT_TRUE(rs.Open());
  ASSERT_TRUE(rs.CanAppend());
  // Sets the members to their null markers; those not assigned before Update count as not set.
  rs.AddNew();
  EXPECT_EQ(rs.m_nID, AFX_RFX_LONG_PSEUDO_NULL);
  rs.m_strScaleName = L"40x";
  rs.m_dPerPixX = 0.125;
  EXPECT_TRUE(rs.Update());
  // The row current before AddNew shows again.
  EXPECT_EQ(rs.m_strScaleName, CString(L"kept"));
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  // The two columns never assigned are null in the table, and the key comes from the table's
  // counter.
  EXPECT_EQ(rows[1], (std::vector<CString>{L"3", L"40x", L"0.125", L"<null>", L"<null>"}));
}

TEST_F(Recordset, DeleteRemovesItsOwnRowAndTheLoopEmptiesTheTable) {
  Insert(L"('same', 1, 1, 0)");
  Insert(L"('same', 1, 1, 0)");
  Insert(L"('other', 1, 1, 0)");
  {
    CCalibSet rs(m_file.m_strConnect);
    ASSERT_TRUE(rs.Open());
    rs.MoveNext();
    rs.Delete();
    // After Delete the recordset stays on the removed row with null members. Until MoveNext there
    // is nothing to edit.
    EXPECT_TRUE(rs.IsDeleted());
    EXPECT_EQ(rs.m_nID, AFX_RFX_LONG_PSEUDO_NULL);
    EXPECT_THROW(rs.Edit(), CDBException);
    rs.MoveNext();
    EXPECT_EQ(rs.m_strScaleName, CString(L"other"));
  }
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  // Keys 1 and 3 remain, so only the current row went and not its twin with the same content.
  EXPECT_EQ(rows[0][0], CString(L"1"));
  EXPECT_EQ(rows[1][0], CString(L"3"));

  CCalibSet rs(m_file.m_strConnect);
  ASSERT_TRUE(rs.Open());
  int nDeleted = 0;
  // Delete does not move on by itself, so each one needs the MoveNext that follows it.
  for (; !rs.IsEOF(); rs.MoveNext(), ++nDeleted) rs.Delete();
  EXPECT_EQ(nDeleted, 2);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(Recordset, ARowGoneMeanwhileFailsTheWriteInsteadOfSucceedingOnNothing) {
  Insert(L"('a', 1, 1, 0)");
  Insert(L"('b', 2, 2, 0)");
  CCalibSet rs(m_file.m_strConnect);
  ASSERT_TRUE(rs.Open());
  // Removes the current row behind the recordset's back, after Open has already read it into the
  // members.
  m_raw->Execute(L"DELETE FROM Calib WHERE nID = 1");
  rs.Edit();
  rs.m_dPerPixX = 9;
  try {
    // The write looks for the row by its rowid and affects none, which is reported as an exception
    // and not as a successful update.
    rs.Update();
    ADD_FAILURE() << "an update of a deleted row succeeded";
  } catch (CDBException& e) {
    EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_NO_ROWS_AFFECTED);
  }
  // Leaves edit mode first, because Delete during an edit raises an illegal mode error; the throw
  // below is then about the missing row.
  rs.CancelUpdate();
  EXPECT_THROW(rs.Delete(), CDBException);
  // The failed calls leave the recordset usable: it moves on to the second row and deletes that
  // one normally.
  rs.MoveNext();
  rs.Delete();
  EXPECT_TRUE(Rows().empty());
}

TEST_F(Recordset, ATransactionRolledBackLeavesTheTableAsItWas) {
  Insert(L"('a', 1, 1, 0)");
  Insert(L"('b', 2, 2, 0)");
  const auto before = Rows();
  // The rollback comes first because it leaves both rows in place, so the commit pass starts from
  // the same table.
  for (const bool bCommit : {false, true}) {
    SCOPED_TRACE(bCommit ? "commit" : "rollback");
    CDatabase db;
    db.OpenEx(m_file.m_strConnect);
    ASSERT_TRUE(db.CanTransact());
    ASSERT_TRUE(db.BeginTrans());
    // Transactions do not nest; a second start returns FALSE and leaves the first one open.
    EXPECT_FALSE(db.BeginTrans());
    {
      // Given the database object, the recordset works on that connection and so inside its
      // transaction. The inner blocks end its life before the commit or rollback.
      CCalibSet rs(m_file.m_strConnect, &db);
      ASSERT_TRUE(rs.Open());
      for (; !rs.IsEOF(); rs.MoveNext()) rs.Delete();
      rs.AddNew();
      rs.m_strScaleName = L"new";
      rs.Update();
    }
    {
      // The transaction's own connection sees its changes.
      CCalibSet rs(m_file.m_strConnect, &db);
      ASSERT_TRUE(rs.Open());
      EXPECT_EQ(rs.m_strScaleName, CString(L"new"));
    }
    if (bCommit) {
      EXPECT_TRUE(db.CommitTrans());
      // Read through the other connection, so the new row is visible only because it was
      // committed.
      const auto rows = Rows();
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0][1], CString(L"new"));
    } else {
      EXPECT_TRUE(db.Rollback());
      EXPECT_EQ(Rows(), before);
    }
    // The transaction has already ended on either path, so there is nothing to commit.
    EXPECT_FALSE(db.CommitTrans());
  }
}

TEST_F(Recordset, ClosingADatabaseInATransactionRollsItBack) {
  Insert(L"('a', 1, 1, 0)");
  {
    // Goes out of scope with its transaction still open, after the recordset declared below it.
    // The row count afterwards shows that the delete was undone.
    CDatabase db;
    db.OpenEx(m_file.m_strConnect);
    ASSERT_TRUE(db.BeginTrans());
    CCalibSet rs(m_file.m_strConnect, &db);
    rs.Open();
    rs.Delete();
    rs.Close();
  }
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(Recordset, MisuseAndRefusalsRaiseTheirCauses) {
  Insert(L"('a', 1, 1, 0)");
  // Each action gets a recordset already open on the one row and must raise the stated cause. For
  // the schema mismatches, the number of fields or parameters declared is made one less than
  // DoFieldExchange exchanges. The last case passes a SELECT where Open expects a table name.
  const struct {
    const char* pszWhat;
    RETCODE nCause;
    void (*act)(CCalibSet& rs);
  } cases[] = {
      {"update without edit", AFX_SQL_ERROR_ILLEGAL_MODE, [](CCalibSet& rs) { rs.Update(); }},
      {"delete while editing", AFX_SQL_ERROR_ILLEGAL_MODE, [](CCalibSet& rs) { rs.Edit(); rs.Delete(); }},
      {"edit a read-only recordset", AFX_SQL_ERROR_RECORDSET_READONLY,
       [](CCalibSet& rs) { rs.Close(); rs.Open(CRecordset::dynaset, nullptr, CRecordset::readOnly); rs.Edit(); }},
      {"add to a closed recordset", AFX_SQL_ERROR_RECORDSET_NOT_OPEN, [](CCalibSet& rs) { rs.Close(); rs.AddNew(); }},
      {"more fields than declared", AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH,
       [](CCalibSet& rs) { rs.m_nFields = 4; rs.Open(); }},
      {"a parameter not declared", AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH,
       [](CCalibSet& rs) { rs.SelectLabel(L"a"); rs.m_nParams = 0; rs.Open(); }},
      {"a statement for a table", AFX_SQL_ERROR_SQL_NOT_A_TABLE,
       [](CCalibSet& rs) { rs.Open(CRecordset::dynaset, L"SELECT * FROM Calib"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    CCalibSet rs(m_file.m_strConnect);
    rs.Open();
    try {
      // A cause raised by an earlier step of the same lambda would show up as a different code, so
      // the comparison also proves that the steps before it succeeded.
      c.act(rs);
      ADD_FAILURE() << "no exception";
    } catch (CDBException& e) {
      EXPECT_EQ(e.m_nRetCode, c.nCause);
      wchar_t text[256] = {};
      EXPECT_TRUE(e.GetErrorMessage(text, 256));
      EXPECT_NE(text[0], 0);
    }
  }
  // None of the refused actions changed the table.
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(Recordset, ADriverFailureKeepsTheDriversMessageAndState) {
  m_raw->Execute(L"DROP TABLE Calib");
  CCalibSet rs(m_file.m_strConnect);
  try {
    rs.Open();
    ADD_FAILURE() << "opened a missing table";
  } catch (CDBException& e) {
    // A failure in the driver keeps the ODBC return code, while misuse of the classes gives codes
    // beginning with AFX_SQL_ERROR.
    EXPECT_EQ(e.m_nRetCode, SQL_ERROR);
    EXPECT_GE(e.m_strError.Find(L"no such table"), 0) << testing::PrintToString(e.m_strError);
    // The bracketed origin in front of a driver message is not left in the text shown to the
    // person; it goes into m_strStateNativeOrigin after the state.
    EXPECT_EQ(e.m_strError.Find(L"["), -1);
    EXPECT_EQ(e.m_strStateNativeOrigin.Left(6), CString(L"State:"));
    EXPECT_GE(e.m_strStateNativeOrigin.Find(L",Origin:["), 0) << testing::PrintToString(e.m_strStateNativeOrigin);
    CPersonRecorder person;
    e.ReportError();
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_EQ(person.GetPrompts()[0].strText, e.m_strError);
  }
  EXPECT_FALSE(rs.IsOpen());
  // A failed Open must not leave the recordset attached to a database it opened for itself.
  EXPECT_EQ(rs.m_pDatabase, nullptr);
}

TEST_F(Recordset, ABraceQuotedPasswordCannotAddAnAttribute) {
  Insert(L"('a', 1, 1, 0)");
  // Were the braces not honoured, the value would name another database file.
  CString strConnect = m_file.m_strConnect + L"PWD=" + AfxQuoteConnectValue(L"x};Database=/nonexistent/other.db;{");
  CCalibSet rs(strConnect);
  ASSERT_TRUE(rs.Open());
  EXPECT_EQ(rs.m_strScaleName, CString(L"a"));
}

TEST(ConnectString, ValuesAreBraceQuoted) {
  // The value is put in braces and each closing brace inside it is doubled; opening braces and
  // semicolons stay as they are. Two closing braces thus become four between the outer pair.
  const struct {
    const wchar_t* pszValue;
    const wchar_t* pszQuoted;
  } cases[] = {
      {L"abc", L"{abc}"}, {L"", L"{}"}, {L"a}b", L"{a}}b}"}, {L"x;DSN=Other", L"{x;DSN=Other}"}, {L"}}", L"{}}}}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(CString(c.pszValue)));
    EXPECT_EQ(AfxQuoteConnectValue(c.pszValue), CString(c.pszQuoted));
  }
}

// The installation keeps the password with the declaration of the data source.
class DeclaredSource : public ::testing::Test {
protected:
  // The last part of the key is the data source name that the test passes to DataSourceConnect.
  // The key is per user, so no machine-wide declaration is touched.
  static constexpr const wchar_t* kKey = L"Software\\ODBC\\ODBC.INI\\FrameworkQuoteProbe";
  // Runs after each test of this fixture; where no key was made, the call merely fails and its
  // result is not used.
  void TearDown() override { ::RegDeleteKeyW(HKEY_CURRENT_USER, kKey); }
};

TEST_F(DeclaredSource, PasswordComesFromTheDeclarationBraceQuoted) {
  HKEY hKey = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr), ERROR_SUCCESS);
  // Kept as an array so that sizeof gives the length in bytes with the final null, as a REG_SZ
  // value needs.
  const wchar_t kPassword[] = L"p};DSN=VideoConfig;{";
  ::RegSetValueExW(hKey, L"Password", 0, REG_SZ, reinterpret_cast<const BYTE*>(kPassword), sizeof(kPassword));
  ::RegCloseKey(hKey);
  // The closing brace inside the value comes out doubled, so the part that looks like a second DSN
  // stays within the password.
  EXPECT_EQ(DataSourceConnect(L"FrameworkQuoteProbe"), CString(L"ODBC;DSN=FrameworkQuoteProbe;PWD={p}};DSN=VideoConfig;{}"));
}

TEST_F(DeclaredSource, NamesAConnectStringCannotCarryAreRefused) {
  // The name is written after DSN= without quoting, so a character that separates or quotes
  // attributes would change the meaning of the string. An empty name is refused with the same
  // cause.
  for (const wchar_t* pszName : {L"", L"a;b", L"x}", L"{y", L"a=b"}) {
    SCOPED_TRACE(testing::PrintToString(CString(pszName)));
    try {
      DataSourceConnect(pszName);
      ADD_FAILURE() << "accepted";
    } catch (CDBException& e) {
      EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_DATA_SOURCE_NAME);
    }
  }
}

// The installed data sources, opened as the program opens them.
class CImageDocSet : public CRecordset {
public:
  // Two fields, to match the two RFX calls in DoFieldExchange.
  CImageDocSet() { m_nFields = 2; m_nDefaultType = dynaset; }
  CString GetDefaultConnect() override { return DataSourceConnect(L"Lensmate"); }
  CString GetDefaultSQL() override { return L"[ImageDocConfig]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, L"[nID]", m_nID);
    RFX_Int(pFX, L"[nUnit]", m_nUnit);
  }
  long m_nID = 0;
  int m_nUnit = 0;
};

TEST(InstalledSource, OpensWithTheDeclaredPasswordAndReadsItsRow) {
  wchar_t password[256] = {};
  // In bytes, not characters; RegGetValueW reads it as the room available and writes back the size
  // used.
  DWORD nBytes = sizeof(password);
  ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, L"Software\\ODBC\\ODBC.INI\\Lensmate", L"Password", RRF_RT_REG_SZ, nullptr,
                           password, &nBytes),
            ERROR_SUCCESS);
  ASSERT_NE(password[0], 0);
  // The expected text puts the password between braces as it is, which holds as long as it
  // contains no closing brace.
  EXPECT_EQ(DataSourceConnect(L"Lensmate"), L"ODBC;DSN=Lensmate;PWD={" + CString(password) + L"}");

  // Nobody writes this table: the installation's one row.
  CImageDocSet rs;
  ASSERT_TRUE(rs.Open());
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.m_nUnit, 0);
  EXPECT_TRUE(rs.CanUpdate());
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
}

TEST(InstalledSource, AFailedConnectNamesNoPassword) {
  CDatabase db;
  try {
    // The password is a distinctive text, so that finding it in either field of the exception
    // would show that the connect string had leaked into the report.
    db.OpenEx(L"ODBC;DSN=FrameworkNoSuchSource;PWD={secret-7Q}");
    ADD_FAILURE() << "connected to a source that is not declared";
  } catch (CDBException& e) {
    EXPECT_FALSE(e.m_strError.IsEmpty());
    EXPECT_EQ(e.m_strError.Find(L"secret-7Q"), -1);
    EXPECT_EQ(e.m_strStateNativeOrigin.Find(L"secret-7Q"), -1);
  }
  // The failed attempt leaves the object closed.
  EXPECT_FALSE(db.IsOpen());
}

}  // namespace
