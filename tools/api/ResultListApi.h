/*
 * Gives a host access to the list in which tools put their finished records. The area tools add to
 * it at the end of a successful Process, and the host can then read, search, select, remove or
 * archive what is there.
 */
#pragma once
// Exports of a result list (a handle of kind 5 with an object). Any other handle does
// nothing and gives 0, FALSE or NULL.
#include <framework/framework.h>

#include "ToolHandle.h"
#include "record/ObjectResult.h"
#include "record/ResultList.h"

MEASURIX_API void QV_ResultList_Serialize(HTOOLOBJECT hList, CArchive* pArchive);
MEASURIX_API void QV_ResultList_Add(HTOOLOBJECT hList, const CObjectResult* pResult);
MEASURIX_API CObjectResult* QV_ResultList_GetAt(HTOOLOBJECT hList, int nIndex);
// Takes a position, as GetAt does, while FindResult, SetSelected and SetResultChanged take a
// record ID. Both are plain ints, so the compiler does not catch a mix-up.
MEASURIX_API BOOL QV_ResultList_RemoveAt(HTOOLOBJECT hList, int nIndex);
MEASURIX_API void QV_ResultList_RemoveAll(HTOOLOBJECT hList);
MEASURIX_API int QV_ResultList_GetSize(HTOOLOBJECT hList);
MEASURIX_API int QV_ResultList_FindMaxID(HTOOLOBJECT hList);
MEASURIX_API CObjectResult* QV_ResultList_FindResult(HTOOLOBJECT hList, int nID);
MEASURIX_API BOOL QV_ResultList_SetSelected(HTOOLOBJECT hList, int nID, BOOL bSelected);
MEASURIX_API void QV_ResultList_SetResultChanged(HTOOLOBJECT hList, int nID);
MEASURIX_API void QV_ResultList_SetListChanged(HTOOLOBJECT hList, BOOL bChanged);
MEASURIX_API BOOL QV_ResultList_IsListChanged(HTOOLOBJECT hList);
MEASURIX_API void QV_ResultList_AddEventHandleFun(HTOOLOBJECT hList, EventHandleFun pfn,
                                                  void* pUser);
MEASURIX_API void QV_ResultList_ClearInvalidImage(HTOOLOBJECT hList);
