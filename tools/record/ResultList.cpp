#include "record/ResultList.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "record/ArchiveIo.h"
#include "record/ImageBuffers.h"

IMPLEMENT_SERIAL(CResultList, CObject, 1)

namespace {

// A record takes at least its id, selection and tool type and the counts of its eleven arrays.
constexpr std::uint64_t kMinimalRecordBytes = 14 * sizeof(std::int32_t);

}  // namespace

CResultList::CResultList() : m_bListChanged(FALSE) {}

CResultList::~CResultList() {
  for (INT_PTR i = 0; i < m_arrResults.GetSize(); ++i) Discard(m_arrResults[i]);
  m_arrResults.RemoveAll();
}

void CResultList::FireEvent(int nEvent, int nResultID) {
  // Callbacks registered during this event are called from the next event on. Each entry
  // is copied before its call, because a callback may register another and grow the array.
  const INT_PTR count = m_arrHandlers.GetSize();
  for (INT_PTR i = 0; i < count; ++i) {
    const S_EventCallBackInfo handler = m_arrHandlers[i];
    handler.pfnCallBack(nEvent, nResultID, handler.pUser, this);
  }
}

void CResultList::RegisterPictures(const CObjectResult* pResult) {
  for (INT_PTR i = 0; i < pResult->m_arrImages.GetSize(); ++i) {
    const S_ImageData& image = pResult->m_arrImages[i];
    if (image.pData != nullptr) measurix::MarkImageBufferUsed(image.pData);
  }
}

void CResultList::Append(CObjectResult* pResult) {
  RegisterPictures(pResult);
  m_arrResults.Add(pResult);
}

void CResultList::Discard(CObjectResult* pResult) {
  for (INT_PTR i = 0; i < pResult->m_arrImages.GetSize(); ++i) {
    const S_ImageData& image = pResult->m_arrImages[i];
    if (image.pData != nullptr) measurix::ReleaseImageBufferUse(image.pData);
  }
  delete pResult;
}

void CResultList::Add(const CObjectResult* pResult) {
  if (pResult == nullptr) return;
  auto record = std::make_unique<CObjectResult>();
  CObjectResult::Copy(record.get(), pResult);
  const int id = NextID();
  record->m_nID = id;
  Append(record.get());
  record.release();
  m_bListChanged = TRUE;
  FireEvent(RLEVENT_ADD, id);
}

CObjectResult* CResultList::GetAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_arrResults.GetSize()) return nullptr;
  return m_arrResults[nIndex];
}

BOOL CResultList::RemoveAt(int nIndex) {
  if (nIndex < 0 || nIndex >= m_arrResults.GetSize()) return FALSE;
  CObjectResult* record = m_arrResults[nIndex];
  m_arrResults.RemoveAt(nIndex);
  FireEvent(RLEVENT_REMOVE, record->m_nID);
  Discard(record);
  m_bListChanged = TRUE;
  return TRUE;
}

void CResultList::RemoveAll() {
  // Taken out of the list first, so that a callback never meets a deleted record.
  CTypedPtrArray<CPtrArray, CObjectResult*> records;
  records.Append(m_arrResults);
  m_arrResults.RemoveAll();
  for (INT_PTR i = 0; i < records.GetSize(); ++i) {
    Discard(records[i]);
    m_bListChanged = TRUE;
  }
  FireEvent(RLEVENT_REMOVE_ALL, 0);
}

int CResultList::GetSize() const { return static_cast<int>(m_arrResults.GetSize()); }

int CResultList::FindMaxID() const {
  int maxId = 0;
  for (INT_PTR i = 0; i < m_arrResults.GetSize(); ++i) {
    if (m_arrResults[i]->m_nID > maxId) maxId = m_arrResults[i]->m_nID;
  }
  return maxId;
}

int CResultList::NextID() const {
  const int maxId = FindMaxID();
  if (maxId < INT_MAX) return maxId + 1;
  // A loaded file may hold the largest id there is; one above it does not exist. The
  // smallest positive id no record holds is taken instead, so that ids stay distinct.
  std::vector<int> ids;
  ids.reserve(static_cast<size_t>(m_arrResults.GetSize()));
  for (INT_PTR i = 0; i < m_arrResults.GetSize(); ++i) {
    if (m_arrResults[i]->m_nID > 0) ids.push_back(m_arrResults[i]->m_nID);
  }
  std::sort(ids.begin(), ids.end());
  int candidate = 1;
  for (int id : ids) {
    if (id > candidate) break;
    if (id == candidate) ++candidate;
  }
  return candidate;
}

CObjectResult* CResultList::FindResult(int nID) const {
  for (INT_PTR i = 0; i < m_arrResults.GetSize(); ++i) {
    if (m_arrResults[i]->m_nID == nID) return m_arrResults[i];
  }
  return nullptr;
}

BOOL CResultList::SetSelected(int nID, BOOL bSelected) {
  CObjectResult* record = FindResult(nID);
  if (record == nullptr || record->m_bSelected == bSelected) return FALSE;
  record->m_bSelected = bSelected;
  m_bListChanged = TRUE;
  FireEvent(RLEVENT_SELECT, nID);
  return TRUE;
}

void CResultList::SetResultChanged(int nID) {
  m_bListChanged = TRUE;
  FireEvent(RLEVENT_CHANGE, nID);
}

void CResultList::SetListChanged(BOOL bChanged) { m_bListChanged = bChanged; }

BOOL CResultList::IsListChanged() const { return m_bListChanged; }

void CResultList::AddEventHandleFun(EventHandleFun pfn, void* pUser) {
  if (pfn == nullptr) return;
  for (INT_PTR i = 0; i < m_arrHandlers.GetSize(); ++i) {
    if (m_arrHandlers[i].pfnCallBack == pfn && m_arrHandlers[i].pUser == pUser) return;
  }
  m_arrHandlers.Add(S_EventCallBackInfo{pfn, pUser});
}

void CResultList::Serialize(CArchive& ar) {
  using namespace measurix::archive_io;
  if (ar.IsStoring()) {
    WriteInt32(ar, static_cast<std::int32_t>(m_arrResults.GetSize()));
    for (INT_PTR i = 0; i < m_arrResults.GetSize(); ++i) m_arrResults[i]->Serialize(ar);
    return;
  }
  const std::int32_t count = ReadInt32(ar);
  // The list grows once, for as many records as the data left can hold; should the archive
  // fail, it keeps exactly the records read whole.
  const INT_PTR first = m_arrResults.GetSize();
  const std::uint64_t fit = count > 0 ? ar.GetBytesRemaining() / kMinimalRecordBytes : 0;
  const auto presized = static_cast<INT_PTR>(std::min<std::uint64_t>(count > 0 ? count : 0, fit));
  m_arrResults.SetSize(first + presized);
  INT_PTR next = first;
  try {
    for (std::int32_t i = 0; i < count; ++i) {
      // The record being read is discarded when the archive fails; its pictures stay in the
      // library's registry until ClearInvalidImage.
      auto record = std::make_unique<CObjectResult>();
      record->Serialize(ar);
      RegisterPictures(record.get());
      if (next < first + presized) {
        m_arrResults[next] = record.release();
      } else {
        m_arrResults.Add(record.release());
      }
      ++next;
      m_bListChanged = TRUE;
    }
  } catch (...) {
    m_arrResults.SetSize(next);
    throw;
  }
  FireEvent(RLEVENT_LOAD, 0);
}
