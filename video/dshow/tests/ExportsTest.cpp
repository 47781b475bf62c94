// Both language builds loaded as the video manager loads them, through their exports only.
#include <gtest/gtest.h>
#include <testsupport/LoadedLibrary.h>

#include <framework/framework.h>

#include <vector>

#include "video/interface/tests/RecordingVideo.h"

namespace {

using GetModuleNamesFn = CStringArray*();
using CreateManagerFn = CVideoArray*();
using DeleteFn = void(CVideoArray*);
using GetManagerNameFn = CString(CVideoArray*);
using GetVideoFn = CVideoInterface*(CVideoArray*);

TEST(ExportsTest, ModuleNamesNameEachBuildOnceAfterEveryCall) {
  const struct {
    const wchar_t* dll;
    const wchar_t* name;
  } cases[] = {{L"Graphlet_CH.dll", L"Graphlet_CH 1.4.0.1"}, {L"Graphlet_EN.dll", L"Graphlet_EN 1.4.0.1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dll);
    testsupport::LoadedLibrary library(c.dll);
    ASSERT_TRUE(library.Loaded());
    auto* getNames = library.Get<GetModuleNamesFn>("QV_DShowVideo_GetModuleNames");
    ASSERT_NE(getNames, nullptr);
    CStringArray* names = getNames();
    ASSERT_NE(names, nullptr);
    // The extra entry makes the second call prove the emptying. The count goes from 1 to 2 here
    // and must be back at 1 below, while a library that only appended would show 3.
    names->Add(L"left by the host");
    EXPECT_EQ(getNames(), names);  // the library's own array, emptied and filled again
    // GetAt(0) is valid only if an entry exists, so a wrong count ends the test before the read.
    ASSERT_EQ(names->GetSize(), 1);
    EXPECT_EQ(names->GetAt(0), c.name);
  }
}

TEST(ExportsTest, ManagerIsMadeNamedAndDeleted) {
  testsupport::LoadedLibrary library(L"Graphlet_EN.dll");
  ASSERT_TRUE(library.Loaded());
  auto* create = library.Get<CreateManagerFn>("QV_Graphlet_CreateManager");
  auto* destroy = library.Get<DeleteFn>("QV_Graphlet_Delete");
  auto* getName = library.Get<GetManagerNameFn>("QV_Graphlet_GetManagerName");
  // A missing export would mean a call through a null pointer, so all three are checked before the
  // first call.
  ASSERT_TRUE(create != nullptr && destroy != nullptr && getName != nullptr);

  CVideoArray* first = create();
  // Both managers are alive at the same time, so different addresses prove separate objects and
  // not memory used twice.
  CVideoArray* second = create();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetSize(), 0);
  EXPECT_EQ(getName(first), L"DShowDisplay");
  EXPECT_EQ(getName(nullptr), L"");
  // Deleting a null manager must do nothing. There is no value to check, so a crash here would be
  // the failure.
  destroy(nullptr);
  destroy(first);
  destroy(second);
}

// No video capture device is registered while this runs.
TEST(ExportsTest, GetVideoWithoutADeviceTellsThePersonInTheBuildsLanguage) {
  const struct {
    const wchar_t* dll;
    const wchar_t* text;
  } cases[] = {{L"Graphlet_CH.dll", L"找不到设备！"}, {L"Graphlet_EN.dll", L"Can't Find Devices!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dll);
    testsupport::LoadedLibrary library(c.dll);
    ASSERT_TRUE(library.Loaded());
    auto* create = library.Get<CreateManagerFn>("QV_Graphlet_CreateManager");
    auto* destroy = library.Get<DeleteFn>("QV_Graphlet_Delete");
    auto* getVideo = library.Get<GetVideoFn>("QV_Graphlet_GetVideo");
    ASSERT_TRUE(create != nullptr && destroy != nullptr && getVideo != nullptr);
    CVideoArray* manager = create();
    // The message is raised inside getVideo, so the recorder has to exist before that call.
    CPersonRecorder person;
    EXPECT_EQ(getVideo(manager), nullptr);
    EXPECT_EQ(manager->GetSize(), 0);
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_EQ(person.GetPrompts()[0].strText, c.text);
    EXPECT_EQ(person.GetPrompts()[0].strCaption, L"Error");
    EXPECT_EQ(getVideo(nullptr), nullptr);
    // destroy points into the library, so the manager is deleted while library is still in scope.
    destroy(manager);
  }
}

// Notes, as it goes, its place in the order of deletion.
class OrderedVideo : public CRecordingVideo {
 public:
  // The list is borrowed, not owned, and is written to in the destructor, so it must outlive the
  // video.
  OrderedVideo(int id, std::vector<int>* deleted) : id_(id), deleted_(deleted) {}
  ~OrderedVideo() override { deleted_->push_back(id_); }

 private:
  int id_;
  std::vector<int>* deleted_;
};

TEST(ExportsTest, DeleteDeletesTheVideosInArrayOrder) {
  testsupport::LoadedLibrary library(L"Graphlet_CH.dll");
  ASSERT_TRUE(library.Loaded());
  auto* create = library.Get<CreateManagerFn>("QV_Graphlet_CreateManager");
  auto* destroy = library.Get<DeleteFn>("QV_Graphlet_Delete");
  CVideoArray* manager = create();
  std::vector<int> deleted;
  // The ids are neither rising nor falling. Deleting backwards would give 2, 1, 3 and sorting by
  // id 1, 2, 3, so only array order gives 3, 1, 2. The manager owns the videos from here, and the
  // test deletes none of them.
  for (int id : {3, 1, 2}) manager->Add(new OrderedVideo(id, &deleted));
  destroy(manager);
  EXPECT_EQ(deleted, (std::vector<int>{3, 1, 2}));
}

}  // namespace
