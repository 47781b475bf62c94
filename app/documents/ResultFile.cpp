#include "documents/ResultFile.h"

#include "tools/api/ResultListApi.h"

BOOL WriteResultFile(const CString& strPath, double dPerPixX, double dPerPixY, HTOOLOBJECT hResultList) {
  CFile file;
  if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  try {
    CArchive ar(&file, CArchive::store, 4096);
    ar << dPerPixX << dPerPixY;
    QV_ResultList_Serialize(hResultList, &ar);
    ar.Close();
    file.Close();
    return TRUE;
  } catch (CException&) {
  }
  // A file cut short would give the image document wrong measurements or none.
  file.Abort();
  ::DeleteFileW(strPath);
  return FALSE;
}
