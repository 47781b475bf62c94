// Exports of a result list.
#include "api/ResultListApi.h"

#include "exports/ObjectHandles.h"

using namespace measurix;

// Both the handle and the archive are checked first because the archive is dereferenced to form
// the reference that Serialize takes. If either is null the call does nothing, and the void return
// gives the host no sign of it.
MEASURIX_API void QV_ResultList_Serialize(HTOOLOBJECT hList, CArchive* pArchive) {
  CResultList* list = ResultListFromHandle(hList);
  if (list != nullptr && pArchive != nullptr) list->Serialize(*pArchive);
}

// A null result is dropped here, so this export never passes a null entry on to the list.
MEASURIX_API void QV_ResultList_Add(HTOOLOBJECT hList, const CObjectResult* pResult) {
  CResultList* list = ResultListFromHandle(hList);
  if (list != nullptr && pResult != nullptr) list->Add(pResult);
}

// NULL is the answer for a handle that gives no list. The index is handed on unchanged, so its
// range is a matter for the list's own GetAt.
MEASURIX_API CObjectResult* QV_ResultList_GetAt(HTOOLOBJECT hList, int nIndex) {
  CResultList* list = ResultListFromHandle(hList);
  return list != nullptr ? list->GetAt(nIndex) : nullptr;
}

MEASURIX_API BOOL QV_ResultList_RemoveAt(HTOOLOBJECT hList, int nIndex) {
  CResultList* list = ResultListFromHandle(hList);
  return list != nullptr ? list->RemoveAt(nIndex) : FALSE;
}

MEASURIX_API void QV_ResultList_RemoveAll(HTOOLOBJECT hList) {
  if (CResultList* list = ResultListFromHandle(hList)) list->RemoveAll();
}

// A handle that gives no list counts as size 0, so a host loop from 0 to the size runs no pass and
// needs no handle test of its own.
MEASURIX_API int QV_ResultList_GetSize(HTOOLOBJECT hList) {
  CResultList* list = ResultListFromHandle(hList);
  return list != nullptr ? list->GetSize() : 0;
}

// The fallback is 0 here too, which a caller that numbers new results from the maximum plus one
// would turn into 1.
MEASURIX_API int QV_ResultList_FindMaxID(HTOOLOBJECT hList) {
  CResultList* list = ResultListFromHandle(hList);
  return list != nullptr ? list->FindMaxID() : 0;
}

MEASURIX_API CObjectResult* QV_ResultList_FindResult(HTOOLOBJECT hList, int nID) {
  CResultList* list = ResultListFromHandle(hList);
  return list != nullptr ? list->FindResult(nID) : nullptr;
}

// FALSE also stands for a handle that gives no list, so it does not tell the host which of the two
// happened.
MEASURIX_API BOOL QV_ResultList_SetSelected(HTOOLOBJECT hList, int nID, BOOL bSelected) {
  CResultList* list = ResultListFromHandle(hList);
  return list != nullptr ? list->SetSelected(nID, bSelected) : FALSE;
}

MEASURIX_API void QV_ResultList_SetResultChanged(HTOOLOBJECT hList, int nID) {
  if (CResultList* list = ResultListFromHandle(hList)) list->SetResultChanged(nID);
}

MEASURIX_API void QV_ResultList_SetListChanged(HTOOLOBJECT hList, BOOL bChanged) {
  if (CResultList* list = ResultListFromHandle(hList)) list->SetListChanged(bChanged);
}

MEASURIX_API BOOL QV_ResultList_IsListChanged(HTOOLOBJECT hList) {
  CResultList* list = ResultListFromHandle(hList);
  return list != nullptr ? list->IsListChanged() : FALSE;
}

MEASURIX_API void QV_ResultList_AddEventHandleFun(HTOOLOBJECT hList, EventHandleFun pfn,
                                                  void* pUser) {
  if (CResultList* list = ResultListFromHandle(hList)) list->AddEventHandleFun(pfn, pUser);
}

// The handle merely decides whether the call goes ahead. ClearInvalidImage is a static member of
// CObjectResult, so it receives no list, and calling it through one handle or another has the same
// effect.
MEASURIX_API void QV_ResultList_ClearInvalidImage(HTOOLOBJECT hList) {
  if (ResultListFromHandle(hList) != nullptr) CObjectResult::ClearInvalidImage();
}
