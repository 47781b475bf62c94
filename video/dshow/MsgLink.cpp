// Message stations and receivers: linking, unlinking and broadcasting.
#include "video/dshow/MsgLink.h"

INT_PTR CObjectList::Find(const void* p) const {
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    if (GetAt(i) == p) return i;
  }
  return -1;
}

// One removal is enough for linked objects, because Link refuses a receiver the station already
// has.
BOOL CObjectList::Remove(const void* p) {
  const INT_PTR nIndex = Find(p);
  if (nIndex < 0) return FALSE;
  RemoveAt(nIndex);
  return TRUE;
}

CMsgStation::CMsgStation() = default;

CMsgStation::~CMsgStation() {
  // The derived part of the station is already destroyed here, so receivers may use the pointer
  // only to find and drop their entry.
  Broadcast(this, MSG_STATION_GONE, this);
  m_receivers.RemoveAll();
}

CMsgReceiver::CMsgReceiver() = default;

CMsgReceiver::~CMsgReceiver() {
  // Unlink takes the station out of m_stations, so the list shrinks with each pass until the loop
  // ends.
  while (m_stations.GetSize() > 0) {
    Unlink(static_cast<CMsgStation*>(m_stations[m_stations.GetSize() - 1]), this);
  }
}

BOOL CMsgReceiver::ReceiveMessage(UINT nMessage, void* pParam, CMsgStation* pSender) {
  switch (nMessage) {
    case MSG_STATION_GONE:
      // Only the receiver's side is cleared: the station is still walking its own list and empties
      // it after the broadcast.
      m_stations.Remove(static_cast<CMsgStation*>(pParam));
      return TRUE;
    case MSG_NOTIFICATION: {
      const MSG_NOTIFICATION_RECORD* pRecord = static_cast<const MSG_NOTIFICATION_RECORD*>(pParam);
      if (pRecord == nullptr) return FALSE;
      return OnNotify(pRecord->nCode, pRecord->pSender, pRecord->dwValue1, pRecord->dwValue2);
    }
    default:
      return FALSE;
  }
}

BOOL CMsgReceiver::OnNotify(UINT, CMsgStation*, DWORD, DWORD) { return FALSE; }

void Link(CMsgStation* pStation, CMsgReceiver* pReceiver) {
  if (pStation == nullptr || pReceiver == nullptr) return;
  // Checking one side is enough, since Link and Unlink change both lists together.
  if (pStation->m_receivers.Find(pReceiver) >= 0) return;
  pStation->m_receivers.Add(pReceiver);
  pReceiver->m_stations.Add(pStation);
}

void Unlink(CMsgStation* pStation, CMsgReceiver* pReceiver) {
  if (pStation == nullptr || pReceiver == nullptr) return;
  pStation->m_receivers.Remove(pReceiver);
  pReceiver->m_stations.Remove(pStation);
}

BOOL Broadcast(CMsgStation* pStation, UINT nMessage, void* pParam) {
  if (pStation == nullptr) return TRUE;
  // A receiver may unlink itself or others while it handles the message: the index is
  // checked against the list as it stands before each call.
  for (INT_PTR i = pStation->m_receivers.GetSize() - 1; i >= 0; --i) {
    // With three receivers, if the one at index 2 unlinks itself and another, the size falls to 1:
    // index 1 is skipped and index 0 is still called.
    if (i >= pStation->m_receivers.GetSize()) continue;
    static_cast<CMsgReceiver*>(pStation->m_receivers[i])->ReceiveMessage(nMessage, pParam, pStation);
  }
  return TRUE;
}
