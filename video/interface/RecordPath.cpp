// The name test of a recording path.
#include "video/interface/RecordPath.h"

BOOL PassesNameTest(const CString& strPath) {
  const int nSlash = strPath.ReverseFind(L'\\');
  if (nSlash < 0) return FALSE;
  CString strName = strPath.Mid(nSlash + 1);
  const int nDot = strName.ReverseFind(L'.');
  if (nDot >= 0) strName = strName.Mid(nDot + 1);
  return !strName.IsEmpty();
}
