// Stations and receivers: links kept on both sides, broadcast order, and what each side
// leaves behind when it goes.
#include "video/dshow/MsgLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A receiver that notes every message it gets and answers notifications.
class RecordingReceiver : public CMsgReceiver {
 public:
  // The arguments are kept as bare values, so pParam can still be compared with a station's
  // address after that station is destroyed.
  struct Received {
    UINT nMessage;
    void* pParam;
    CMsgStation* pSender;
  };
  // Several receivers may be given the same pOrder; each adds itself there, which shows the order
  // across receivers. The vector is not owned and must outlive them.
  explicit RecordingReceiver(std::vector<RecordingReceiver*>* pOrder = nullptr) : m_pOrder(pOrder) {}

  // The note is taken before the base runs, so it is there even for a message the base declines,
  // and the base's answer goes back unchanged.
  BOOL ReceiveMessage(UINT nMessage, void* pParam, CMsgStation* pSender) override {
    m_received.push_back({nMessage, pParam, pSender});
    if (m_pOrder != nullptr) m_pOrder->push_back(this);
    return CMsgReceiver::ReceiveMessage(nMessage, pParam, pSender);
  }
  // Saying yes to code 7 alone lets a test see that this answer travels back through
  // ReceiveMessage: code 7 gives TRUE, code 8 gives FALSE.
  BOOL OnNotify(UINT nCode, CMsgStation* pSender, DWORD dwValue1, DWORD dwValue2) override {
    m_notified.push_back({nCode, pSender, dwValue1, dwValue2});
    return nCode == 7;
  }

  std::vector<Received> m_received;
  std::vector<MSG_NOTIFICATION_RECORD> m_notified;
  std::vector<RecordingReceiver*>* m_pOrder;
};

TEST(MsgLink, LinkIsKeptOnBothSidesOnceAndUnlinkTakesBothOut) {
  CMsgStation station;
  RecordingReceiver receiver;
  Link(&station, &receiver);
  Link(&station, &receiver);
  ASSERT_EQ(station.m_receivers.GetSize(), 1);
  ASSERT_EQ(receiver.m_stations.GetSize(), 1);
  EXPECT_EQ(station.m_receivers[0], static_cast<CMsgReceiver*>(&receiver));
  EXPECT_EQ(receiver.m_stations[0], &station);

  // One Unlink undoes the pair although Link ran twice: links are not counted.
  Unlink(&station, &receiver);
  EXPECT_EQ(station.m_receivers.GetSize(), 0);
  EXPECT_EQ(receiver.m_stations.GetSize(), 0);
}

TEST(MsgLink, BroadcastReachesReceiversFromTheLastLinkedToTheFirst) {
  std::vector<RecordingReceiver*> order;
  CMsgStation station;
  RecordingReceiver first(&order), second(&order), third(&order);
  Link(&station, &first);
  Link(&station, &second);
  Link(&station, &third);
  int value = 0;
  EXPECT_TRUE(Broadcast(&station, DEVICE_ARRIVED, &value));
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], &third);
  EXPECT_EQ(order[1], &second);
  EXPECT_EQ(order[2], &first);
  EXPECT_EQ(first.m_received[0].pParam, &value);
  EXPECT_EQ(first.m_received[0].pSender, &station);
}

TEST(MsgLink, NotificationRecordReachesOnNotifyWithItsFields) {
  CMsgStation station;
  RecordingReceiver receiver;
  MSG_NOTIFICATION_RECORD record = {7, &station, 11, 12};
  EXPECT_TRUE(receiver.ReceiveMessage(MSG_NOTIFICATION, &record, &station));
  record.nCode = 8;
  EXPECT_FALSE(receiver.ReceiveMessage(MSG_NOTIFICATION, &record, &station));
  ASSERT_EQ(receiver.m_notified.size(), 2u);
  EXPECT_EQ(receiver.m_notified[0].pSender, &station);
  EXPECT_EQ(receiver.m_notified[0].dwValue1, 11u);
  EXPECT_EQ(receiver.m_notified[0].dwValue2, 12u);
  // A message the base does not know is declined.
  EXPECT_FALSE(receiver.ReceiveMessage(DEVICE_REMOVED, nullptr, &station));
}

TEST(MsgLink, ReceiverDestroyedWhileLinkedToTwoStationsLeavesBoth) {
  CMsgStation first, second;
  auto receiver = std::make_unique<RecordingReceiver>();
  RecordingReceiver other;
  Link(&first, receiver.get());
  // With other linked first, the receiver sits at index 1 in second but at index 0 in first, so
  // its removal has to find the right place in each station.
  Link(&second, &other);
  Link(&second, receiver.get());
  receiver.reset();
  EXPECT_EQ(first.m_receivers.GetSize(), 0);
  ASSERT_EQ(second.m_receivers.GetSize(), 1);
  EXPECT_EQ(second.m_receivers[0], static_cast<CMsgReceiver*>(&other));
  // A pointer to the destroyed receiver left in either list would be called here.
  Broadcast(&first, DEVICE_ARRIVED, nullptr);
  Broadcast(&second, DEVICE_ARRIVED, nullptr);
  EXPECT_EQ(other.m_received.size(), 1u);
}

TEST(MsgLink, StationDestroyedWithThreeReceiversLeavesNoneOfThemPointingToIt) {
  RecordingReceiver receivers[3];
  // Each receiver is linked to keeper first, so it holds keeper at index 0 and the station that
  // goes at index 1; only the latter may disappear.
  CMsgStation keeper;
  auto station = std::make_unique<CMsgStation>();
  CMsgStation* const pGone = station.get();
  for (RecordingReceiver& receiver : receivers) {
    Link(&keeper, &receiver);
    Link(station.get(), &receiver);
  }
  // The station tells its receivers it is going, with its own address in pParam. Three receivers
  // are used because a loop over a shrinking list could skip one.
  station.reset();
  for (RecordingReceiver& receiver : receivers) {
    ASSERT_EQ(receiver.m_stations.GetSize(), 1);
    EXPECT_EQ(receiver.m_stations[0], &keeper);
    ASSERT_FALSE(receiver.m_received.empty());
    EXPECT_EQ(receiver.m_received.back().nMessage, static_cast<UINT>(MSG_STATION_GONE));
    EXPECT_EQ(receiver.m_received.back().pParam, pGone);
  }
}

// A receiver that drops its link while it handles a message.
class LeavingReceiver : public CMsgReceiver {
 public:
  BOOL ReceiveMessage(UINT nMessage, void* pParam, CMsgStation* pSender) override {
    ++m_nCalls;
    Unlink(pSender, this);
    return TRUE;
  }
  int m_nCalls = 0;
};

TEST(MsgLink, ReceiversThatUnlinkDuringBroadcastDoNotStopIt) {
  CMsgStation station;
  RecordingReceiver first;
  LeavingReceiver second, third;
  Link(&station, &first);
  Link(&station, &second);
  Link(&station, &third);
  // The list is first, second, third. Going from the end, third leaves index 2, then second leaves
  // index 1, and first at index 0 has not moved, so it still gets the message.
  Broadcast(&station, DEVICE_REMOVED, nullptr);
  EXPECT_EQ(third.m_nCalls, 1);
  EXPECT_EQ(second.m_nCalls, 1);
  EXPECT_EQ(first.m_received.size(), 1u);
  EXPECT_EQ(station.m_receivers.GetSize(), 1);
}

}  // namespace
