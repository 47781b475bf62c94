// A host's view of the result list: it loads Measurix_EN.dll and drives lists only through
// the exports, with records of its own build of the record class.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "api/ResultListApi.h"
#include "api/ToolDllApi.h"

using namespace measurix_test;

namespace {

// One callback as the test saw it. The size is asked from the list while the callback runs, so
// comparing Events also checks the state of the list at that moment, not just which event came.
struct Event {
  int event;
  int id;
  void* user;
  int sizeDuringEvent;
  bool operator==(const Event& o) const {
    return event == o.event && id == o.id && user == o.user && sizeDuringEvent == o.sizeDuringEvent;
  }
};

// GoogleTest finds this function by argument lookup and uses it to print Events when a comparison
// fails.
void PrintTo(const Event& e, std::ostream* os) {
  *os << "{" << e.event << "," << e.id << "," << e.user << "," << e.sizeDuringEvent << "}";
}

// Each test gets a fresh list, so ids start at 1 and the change flag starts clear. Callbacks are
// plain function pointers and cannot carry the fixture, and the user pointer is itself under test,
// so Record reaches the fixture through the static current_.
class HostResultListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = QV_ToolDll_CreateResultList();
    ASSERT_NE(list_.pObject, nullptr);
    ASSERT_EQ(list_.nKind, kToolKindResultList);
    current_ = this;
  }
  void TearDown() override {
    // The list is deleted before current_ is cleared, because Record follows current_ without
    // checking it.
    QV_ToolDll_DeleteObject(list_);
    current_ = nullptr;
  }

  // Calls back into the library from inside an event by wrapping pList in a handle again. The
  // exports therefore have to work while an event is being delivered.
  static void Record(int nEvent, int nResultID, void* pUser, CResultList* pList) {
    HostResultListTest* self = current_;
    self->events_.push_back(
        {nEvent, nResultID, pUser, QV_ResultList_GetSize(HTOOLOBJECT{pList, kToolKindResultList})});
    EXPECT_EQ(static_cast<void*>(pList), self->list_.pObject);
  }

  // Calling this again with another user pointer adds a second registration; the same pointer adds
  // nothing.
  void Listen(void* user = nullptr) { QV_ResultList_AddEventHandleFun(list_, &Record, user); }

  // The record is a local that dies on return, which works because the list keeps its own copy.
  void AddRecord(int toolType = 3, double value = 1.0) {
    CObjectResult record;
    record.m_nToolType = toolType;
    record.m_arrValues.Add(value);
    QV_ResultList_Add(list_, &record);
  }

  // Gives the ids in list order, which need not be ascending after a load.
  std::vector<int> Ids() {
    std::vector<int> ids;
    for (int i = 0; i < QV_ResultList_GetSize(list_); ++i)
      ids.push_back(QV_ResultList_GetAt(list_, i)->m_nID);
    return ids;
  }

  // Storing and loading go through the same export; the archive's direction decides which of the
  // two happens.
  Bytes StoreList() {
    return StoreToBytes([&](CArchive& ar) { QV_ResultList_Serialize(list_, &ar); });
  }
  void LoadList(const Bytes& bytes) {
    LoadFromBytes(bytes, [&](CArchive& ar) { QV_ResultList_Serialize(list_, &ar); });
  }

  HTOOLOBJECT list_{};
  std::vector<Event> events_;
  static HostResultListTest* current_;
};

HostResultListTest* HostResultListTest::current_ = nullptr;

// A new id is the largest id present plus 1. Removing index 2 takes out id 3, so the largest is 2
// and 3 is given again. Removing index 0 takes out id 1, but the largest is still 3, so the next
// record gets 4 and 1 stays free.
TEST_F(HostResultListTest, IdsFollowTheLargestIdOfTheList) {
  AddRecord();
  AddRecord();
  AddRecord();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(QV_ResultList_RemoveAt(list_, 2));
  AddRecord();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(QV_ResultList_RemoveAt(list_, 0));
  AddRecord();
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(QV_ResultList_FindMaxID(list_), 4);
}

TEST_F(HostResultListTest, AfterTheLargestIdNewRecordsTakeFreeIds) {
  // A result file whose record holds the largest id there is.
  const HTOOLOBJECT source = QV_ToolDll_CreateResultList();
  CObjectResult record;
  QV_ResultList_Add(source, &record);
  QV_ResultList_Add(source, &record);
  QV_ResultList_Add(source, &record);
  // Add assigns ids itself, so the largest id can only be planted by writing to the stored record,
  // before the list is archived.
  QV_ResultList_GetAt(source, 1)->m_nID = INT_MAX;
  const Bytes archive =
      StoreToBytes([&](CArchive& ar) { QV_ResultList_Serialize(source, &ar); });
  QV_ToolDll_DeleteObject(source);

  LoadList(archive);
  EXPECT_EQ(Ids(), (std::vector<int>{1, INT_MAX, 3}));
  Listen();
  AddRecord();
  AddRecord();
  AddRecord();
  // INT_MAX plus 1 would overflow, so the lowest free ids are used instead. With 1, 3 and INT_MAX
  // taken, the three new records get 2, 4 and 5, and they are still appended at the end.
  EXPECT_EQ(Ids(), (std::vector<int>{1, INT_MAX, 3, 2, 4, 5}));
  EXPECT_EQ(events_, (std::vector<Event>{{RLEVENT_ADD, 2, nullptr, 4},
                                          {RLEVENT_ADD, 4, nullptr, 5},
                                          {RLEVENT_ADD, 5, nullptr, 6}}));
  // Id 2 belongs to the fourth record, so ids and indexes must not be mixed up.
  EXPECT_EQ(QV_ResultList_FindResult(list_, 2), QV_ResultList_GetAt(list_, 3));
  EXPECT_EQ(QV_ResultList_FindMaxID(list_), INT_MAX);
}

// The id a host sets is ignored: 42 goes in and 1 is stored. The other fields are kept.
TEST_F(HostResultListTest, AddKeepsADeepCopyOfTheHostRecord) {
  CObjectResult record;
  record.m_nID = 42;
  record.m_nToolType = 6;
  record.m_arrValues.Add(2.5);
  QV_ResultList_Add(list_, &record);
  // Changed after Add, so a list that shared the array with the host would show 9.0 below.
  record.m_arrValues[0] = 9.0;
  CObjectResult* stored = QV_ResultList_GetAt(list_, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, &record);
  EXPECT_EQ(stored->m_nID, 1);
  EXPECT_EQ(stored->m_nToolType, 6);
  EXPECT_EQ(stored->m_arrValues[0], 2.5);
  EXPECT_EQ(QV_ResultList_FindResult(list_, 1), stored);
  EXPECT_EQ(QV_ResultList_FindResult(list_, 42), nullptr);
}

TEST_F(HostResultListTest, OutOfRangeIndexesAndUnknownIds) {
  AddRecord();
  Listen();
  // The values are one below the range, the first index past the end of a list of one, and one far
  // outside.
  for (int index : {-1, 1, 1000}) {
    EXPECT_EQ(QV_ResultList_GetAt(list_, index), nullptr) << index;
    EXPECT_FALSE(QV_ResultList_RemoveAt(list_, index)) << index;
  }
  EXPECT_FALSE(QV_ResultList_SetSelected(list_, 7, TRUE));
  EXPECT_TRUE(events_.empty());
  // Unlike SetSelected, this does not look the id up: id 7 is not in the list and the event is
  // still fired with it.
  QV_ResultList_SetResultChanged(list_, 7);
  EXPECT_EQ(events_, (std::vector<Event>{{RLEVENT_CHANGE, 7, nullptr, 1}}));
}

// SetSelected returns TRUE and fires when the state really changes; the repeated call returns
// FALSE and stays silent. Selecting and deselecting send the same event. RemoveAll fires even when
// the list is already empty, so it appears twice.
TEST_F(HostResultListTest, EveryEventInItsOrderWithTheListAsItIsThen) {
  Listen();
  AddRecord();
  AddRecord();
  EXPECT_TRUE(QV_ResultList_SetSelected(list_, 2, TRUE));
  EXPECT_FALSE(QV_ResultList_SetSelected(list_, 2, TRUE));
  EXPECT_TRUE(QV_ResultList_SetSelected(list_, 2, FALSE));
  QV_ResultList_SetResultChanged(list_, 1);
  EXPECT_TRUE(QV_ResultList_RemoveAt(list_, 0));
  QV_ResultList_RemoveAll(list_);
  QV_ResultList_RemoveAll(list_);
  const std::vector<Event> expected = {
      {RLEVENT_ADD, 1, nullptr, 1},        {RLEVENT_ADD, 2, nullptr, 2},
      {RLEVENT_SELECT, 2, nullptr, 2},     {RLEVENT_SELECT, 2, nullptr, 2},
      {RLEVENT_CHANGE, 1, nullptr, 2},     {RLEVENT_REMOVE, 1, nullptr, 1},
      {RLEVENT_REMOVE_ALL, 0, nullptr, 0}, {RLEVENT_REMOVE_ALL, 0, nullptr, 0}};
  EXPECT_EQ(events_, expected);
}

TEST_F(HostResultListTest, DuringRemoveTheRecordIsAlreadyOutOfTheList) {
  AddRecord();
  AddRecord();
  // The lambda is converted to a plain function pointer and so cannot capture; a static is the way
  // to get the answer out.
  static bool foundDuringRemove;
  // Starts as true, so the test also fails if no remove event arrives at all.
  foundDuringRemove = true;
  QV_ResultList_AddEventHandleFun(
      list_,
      [](int nEvent, int nResultID, void*, CResultList* pList) {
        if (nEvent == RLEVENT_REMOVE)
          foundDuringRemove =
              QV_ResultList_FindResult(HTOOLOBJECT{pList, kToolKindResultList}, nResultID) != nullptr;
      },
      nullptr);
  EXPECT_TRUE(QV_ResultList_RemoveAt(list_, 1));
  EXPECT_FALSE(foundDuringRemove);
}

// A null callback kept in the list would be called at the next event. The registration after it
// must still work.
TEST_F(HostResultListTest, NullCallbackIsNotRegistered) {
  QV_ResultList_AddEventHandleFun(list_, nullptr, nullptr);
  Listen();
  AddRecord();
  EXPECT_EQ(events_, (std::vector<Event>{{RLEVENT_ADD, 1, nullptr, 1}}));
}

// Callback and user pointer together identify a registration. Three calls leave two entries, and
// they are called in the order they were added: first &a, then &b.
TEST_F(HostResultListTest, SameCallbackAndUserOnceDifferentUsersEachInOrder) {
  int a = 0, b = 0;
  Listen(&a);
  Listen(&a);
  Listen(&b);
  AddRecord();
  EXPECT_EQ(events_, (std::vector<Event>{{RLEVENT_ADD, 1, &a, 1}, {RLEVENT_ADD, 1, &b, 1}}));
}

// Registers a second callback from inside an event: it hears from the next event on.
void RegisterDuringEvent(int nEvent, int, void* pUser, CResultList* pList) {
  auto* calls = static_cast<std::vector<std::string>*>(pUser);
  calls->push_back("first:" + std::to_string(nEvent));
  // This runs on each event. The lambda captures nothing and yields the same function pointer each
  // time, so later registrations are duplicates and are dropped.
  QV_ResultList_AddEventHandleFun(
      HTOOLOBJECT{pList, kToolKindResultList},
      [](int nEvent2, int, void* pUser2, CResultList*) {
        static_cast<std::vector<std::string>*>(pUser2)->push_back("second:" +
                                                                  std::to_string(nEvent2));
      },
      pUser);
}

// The add event (0) reaches the first callback alone, although the second is registered by the
// time it ends. The change event (5) then reaches both, in order of registration.
TEST_F(HostResultListTest, CallbackRegisteredDuringAnEventHearsFromTheNextEventOn) {
  std::vector<std::string> calls;
  QV_ResultList_AddEventHandleFun(list_, &RegisterDuringEvent, &calls);
  AddRecord();
  EXPECT_EQ(calls, (std::vector<std::string>{"first:0"}));
  QV_ResultList_SetResultChanged(list_, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:0", "first:5", "second:5"}));
}

// Removes records from inside an event: the nested events arrive inside the outer one and
// the list stays consistent.
void RemoveAllOnAdd(int nEvent, int, void* pUser, CResultList* pList) {
  auto* log = static_cast<std::vector<int>*>(pUser);
  log->push_back(nEvent);
  // The test for the add event stops a recursion: RemoveAll fires an event even on an empty list,
  // so calling it on every event would never end.
  if (nEvent == RLEVENT_ADD) QV_ResultList_RemoveAll(HTOOLOBJECT{pList, kToolKindResultList});
}

// The add event reaches RemoveAllOnAdd first. Its RemoveAll sends a nested event to both
// callbacks, and after that the outer event goes on to Record, which sees id 1 with a size of 0. A
// listener can thus hear of a record that is already gone.
TEST_F(HostResultListTest, CallbackThatChangesTheListDuringAnEvent) {
  std::vector<int> log;
  QV_ResultList_AddEventHandleFun(list_, &RemoveAllOnAdd, &log);
  Listen();
  AddRecord();
  EXPECT_EQ(QV_ResultList_GetSize(list_), 0);
  EXPECT_EQ(log, (std::vector<int>{RLEVENT_ADD, RLEVENT_REMOVE_ALL}));
  // The second callback hears the nested event first, then the outer one.
  EXPECT_EQ(events_, (std::vector<Event>{{RLEVENT_REMOVE_ALL, 0, nullptr, 0},
                                          {RLEVENT_ADD, 1, nullptr, 0}}));
}

// Calls that change nothing leave the flag clear: RemoveAll on an empty list, a failed RemoveAt,
// and selecting to the state the record already has. RemoveAll still fires its event in that case,
// so event and flag do not always go together.
TEST_F(HostResultListTest, ChangeFlagFollowsTheListsOwnChangesOnly) {
  EXPECT_FALSE(QV_ResultList_IsListChanged(list_));
  QV_ResultList_RemoveAll(list_);
  EXPECT_FALSE(QV_ResultList_IsListChanged(list_));
  EXPECT_FALSE(QV_ResultList_RemoveAt(list_, 0));
  EXPECT_FALSE(QV_ResultList_IsListChanged(list_));
  AddRecord();
  EXPECT_TRUE(QV_ResultList_IsListChanged(list_));
  QV_ResultList_SetListChanged(list_, FALSE);
  EXPECT_FALSE(QV_ResultList_SetSelected(list_, 1, FALSE));
  EXPECT_FALSE(QV_ResultList_IsListChanged(list_));
  EXPECT_TRUE(QV_ResultList_SetSelected(list_, 1, TRUE));
  EXPECT_TRUE(QV_ResultList_IsListChanged(list_));
  QV_ResultList_SetListChanged(list_, 5);
  // The value is kept as given and not reduced to TRUE, so hosts should test for nonzero.
  EXPECT_EQ(QV_ResultList_IsListChanged(list_), 5);
  QV_ResultList_SetListChanged(list_, FALSE);
  // An unknown id sets the flag as well, in line with the event fired for an unknown id.
  QV_ResultList_SetResultChanged(list_, 99);
  EXPECT_TRUE(QV_ResultList_IsListChanged(list_));
  QV_ResultList_SetListChanged(list_, FALSE);
  QV_ResultList_RemoveAll(list_);
  EXPECT_TRUE(QV_ResultList_IsListChanged(list_));
}

TEST_F(HostResultListTest, ArchiveIsTheCountThenEachRecord) {
  AddRecord(3, 1.5);
  AddRecord(11, 2.5);
  Bytes expected;
  expected << 2;
  for (auto [id, type, value] : {std::tuple{1, 3, 1.5}, std::tuple{2, 11, 2.5}}) {
    // After id, selection and type come five empty arrays, the count 1 with its value, and six
    // more empty arrays. That is 15 ints and one double, 68 bytes for each record.
    expected << id << 0 << type << 0 << 0 << 0 << 0 << 0 << 1 << value;
    for (int i = 0; i < 6; ++i) expected << 0;
  }
  Listen();
  // Adding the records set the flag. It is cleared here so that the check below shows that storing
  // does not set it.
  QV_ResultList_SetListChanged(list_, FALSE);
  EXPECT_EQ(StoreList(), expected);
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(QV_ResultList_IsListChanged(list_));
}

TEST_F(HostResultListTest, RoundTripIsByteForByte) {
  // A picture takes four bytes for each pixel: 2 x 3 x 4 = 24.
  BYTE pixels[2 * 3 * 4];
  for (int i = 0; i < 24; ++i) pixels[i] = static_cast<BYTE>(200 - i);
  CObjectResult record;
  record.m_nToolType = 14;
  record.m_arrPoints.Add(CPoint(-3, 7));
  record.m_arrStrings.Add(CString(L"标注文字"));
  record.m_arrColors.Add(0x0000FF);
  record.m_arrImages.Add(S_ImageData{1, pixels, 2, 3});
  record.m_arrAdjust.Add(S_AdjustData{1, 2, 3, 4, 0.5f, 0.75f, -8.0});
  S_ResultDescribe row;
  row.strName = L"模式";
  row.strValue = L"文字";
  record.m_arrDescribe.Add(row);
  QV_ResultList_Add(list_, &record);
  AddRecord();
  // Set before storing, because the selection is part of the archive and is checked after loading.
  QV_ResultList_SetSelected(list_, 2, TRUE);
  const Bytes first = StoreList();

  const HTOOLOBJECT other = QV_ToolDll_CreateResultList();
  LoadFromBytes(first, [&](CArchive& ar) { QV_ResultList_Serialize(other, &ar); });
  const Bytes second =
      StoreToBytes([&](CArchive& ar) { QV_ResultList_Serialize(other, &ar); });
  EXPECT_EQ(second, first);
  const CObjectResult* loaded = QV_ResultList_GetAt(other, 0);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->m_arrImages.GetSize(), 1);
  // The loaded record must have its own pixel buffer and not point into the first list's record.
  EXPECT_NE(loaded->m_arrImages[0].pData, QV_ResultList_GetAt(list_, 0)->m_arrImages[0].pData);
  EXPECT_EQ(std::memcmp(loaded->m_arrImages[0].pData, pixels, sizeof pixels), 0);
  EXPECT_EQ(loaded->m_arrStrings[0], CString(L"标注文字"));
  EXPECT_TRUE(QV_ResultList_GetAt(other, 1)->m_bSelected);
  // TearDown deletes list_ alone, so a list made inside a test has to be deleted there.
  QV_ToolDll_DeleteObject(other);
}

// Loading does not renumber, so ids can occur twice: 1 and 2 exist before and after the load.
// FindResult returns the first match. There is a single event for the whole load, with id 0 and
// the final size 7.
TEST_F(HostResultListTest, LoadingAppendsKeepsStoredIdsAndFiresLoadOnce) {
  for (int i = 0; i < 5; ++i) AddRecord();
  const HTOOLOBJECT source = QV_ToolDll_CreateResultList();
  CObjectResult record;
  QV_ResultList_Add(source, &record);
  QV_ResultList_Add(source, &record);
  const Bytes archive =
      StoreToBytes([&](CArchive& ar) { QV_ResultList_Serialize(source, &ar); });
  QV_ToolDll_DeleteObject(source);

  Listen();
  QV_ResultList_SetListChanged(list_, FALSE);
  LoadList(archive);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 1, 2}));
  EXPECT_EQ(QV_ResultList_FindResult(list_, 1), QV_ResultList_GetAt(list_, 0));
  EXPECT_TRUE(QV_ResultList_IsListChanged(list_));
  EXPECT_EQ(events_, (std::vector<Event>{{RLEVENT_LOAD, 0, nullptr, 7}}));
  AddRecord();
  // The next id follows the largest one, 5, and not the last one loaded, 2.
  EXPECT_EQ(Ids().back(), 6);
}

TEST_F(HostResultListTest, LoadingAnEmptyArchiveFiresLoadAndLeavesTheFlag) {
  Listen();
  // A negative count is treated like zero: nothing is read after it. The load event is fired for
  // both, while the flag stays clear because no record was added.
  for (int count : {0, -1}) {
    Bytes archive;
    archive << count;
    LoadList(archive);
  }
  EXPECT_FALSE(QV_ResultList_IsListChanged(list_));
  EXPECT_EQ(events_, (std::vector<Event>{{RLEVENT_LOAD, 0, nullptr, 0},
                                          {RLEVENT_LOAD, 0, nullptr, 0}}));
}

}  // namespace
