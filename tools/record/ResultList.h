#pragma once
// The ordered, owning list of the measurement records of one document, with its change flag
// and the host's event callbacks. Hosts reach it only through the result-list exports.
#include <framework/framework.h>

#include "record/ObjectResult.h"

class CResultList;

enum ResultListEvent : int {
  RLEVENT_ADD = 0,
  RLEVENT_REMOVE = 1,
  RLEVENT_REMOVE_ALL = 2,
  RLEVENT_SELECT = 3,
  RLEVENT_LOAD = 4,
  RLEVENT_CHANGE = 5,
};

// Called synchronously inside the operation that changed the list; the result is ignored.
typedef void (*EventHandleFun)(int nEvent, int nResultID, void* pUser, CResultList* pList);

struct S_EventCallBackInfo {
  EventHandleFun pfnCallBack;
  void* pUser;
};

class CResultList : public CObject {
  DECLARE_SERIAL(CResultList)

 public:
  CResultList();
  // Deletes the records (no event) and forgets the callbacks.
  ~CResultList() override;

  void Serialize(CArchive& ar) override;

  void Add(const CObjectResult* pResult);
  CObjectResult* GetAt(int nIndex) const;
  BOOL RemoveAt(int nIndex);
  void RemoveAll();
  int GetSize() const;
  int FindMaxID() const;
  CObjectResult* FindResult(int nID) const;
  BOOL SetSelected(int nID, BOOL bSelected);
  void SetResultChanged(int nID);
  void SetListChanged(BOOL bChanged);
  BOOL IsListChanged() const;
  void AddEventHandleFun(EventHandleFun pfn, void* pUser);

 private:
  void FireEvent(int nEvent, int nResultID);
  // The id of a record added now: one above the largest, or, when the largest is the
  // largest int, the smallest positive id that no record holds.
  int NextID() const;
  // Registers the record's pictures as used by a listed record.
  static void RegisterPictures(const CObjectResult* pResult);
  // Appends the record and registers its pictures.
  void Append(CObjectResult* pResult);
  // Unregisters the record's pictures and deletes it.
  static void Discard(CObjectResult* pResult);

  CTypedPtrArray<CPtrArray, CObjectResult*> m_arrResults;
  BOOL m_bListChanged;
  CArray<S_EventCallBackInfo, const S_EventCallBackInfo&> m_arrHandlers;
};
