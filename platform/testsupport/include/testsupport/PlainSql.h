#pragma once
// Plain SQL on a connection of a test's own: the oracle that what the code under test wrote
// or read is checked against, beside the recordsets.

#include <framework/framework.h>

#include <vector>

namespace testsupport {

// Runs a statement; a change that meets no row (SQL_NO_DATA) is no failure. A failure is
// reported to the running test and answered false.
bool ExecuteSql(CDatabase& db, const CString& strSQL);

// Every row of a query, each column as text of any length ("<null>" for NULL). A query that
// fails is reported to the running test and gives no rows.
std::vector<std::vector<CString>> QuerySqlRows(CDatabase& db, const CString& strSQL);

}  // namespace testsupport
