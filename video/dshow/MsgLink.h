#pragma once
// Message stations and receivers: the two-way observer links between the device list, the
// graph administrators, their capture settings and their graphs. A station broadcasts to
// the receivers linked to it; each side keeps the other in its list, so that whichever goes
// first can take itself out of the other's.

#include <framework/framework.h>

class CMsgStation;

// The objects at the other end of a link, in link order.
class CObjectList : public CPtrArray {
public:
  // Index of p, or -1.
  INT_PTR Find(const void* p) const;
  // Removes the first occurrence of p; FALSE when it was not there.
  BOOL Remove(const void* p);
};

// Messages on the links. The parameter of each is given beside it.
enum : UINT {
  MSG_STATION_GONE = 0,          // the station (CMsgStation*) is going away
  MSG_NOTIFICATION = 1,                // a notification (MSG_NOTIFICATION_RECORD*)
  DEVICE_ARRIVED = 88888,        // a video capture device arrived (its interface path, LPCWSTR)
  DEVICE_REMOVED = 88889,        // a video capture device was removed (its interface path, LPCWSTR)
};

// The record of message MSG_NOTIFICATION. The sender is pointer-sized; the values keep 32 bits.
struct MSG_NOTIFICATION_RECORD {
  UINT nCode;
  CMsgStation* pSender;
  DWORD dwValue1;
  DWORD dwValue2;
};

class CMsgStation {
public:
  CMsgStation();
  // Broadcasts MSG_STATION_GONE so that no receiver keeps pointing here.
  virtual ~CMsgStation();
  CMsgStation(const CMsgStation&) = delete;
  CMsgStation& operator=(const CMsgStation&) = delete;

  CObjectList m_receivers;  // CMsgReceiver*
};

class CMsgReceiver {
public:
  CMsgReceiver();
  // Unlinks from every station, last linked first.
  virtual ~CMsgReceiver();
  CMsgReceiver(const CMsgReceiver&) = delete;
  CMsgReceiver& operator=(const CMsgReceiver&) = delete;

  // MSG_STATION_GONE drops the station, MSG_NOTIFICATION goes to OnNotify; other messages: FALSE.
  virtual BOOL ReceiveMessage(UINT nMessage, void* pParam, CMsgStation* pSender);
  virtual BOOL OnNotify(UINT nCode, CMsgStation* pSender, DWORD dwValue1, DWORD dwValue2);

  CObjectList m_stations;  // CMsgStation*
};

// Links the two when the receiver is not yet among the station's receivers.
void Link(CMsgStation* pStation, CMsgReceiver* pReceiver);
// Removes each from the other's list.
void Unlink(CMsgStation* pStation, CMsgReceiver* pReceiver);
// Calls ReceiveMessage on every receiver of the station, last linked first; TRUE.
BOOL Broadcast(CMsgStation* pStation, UINT nMessage, void* pParam);
