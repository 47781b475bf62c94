// The audio capture filter: its input list, the choice of the line input, selecting inputs
// and levels, and the 40 ms capture buffer.
#include "video/dshow/AudioCaptureFilter.h"

#include <gtest/gtest.h>
#include <uuids.h>

#include <memory>

#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/TestDevices.h"
#include "video/dshow/tests/support/TestRegistration.h"

using namespace dshowtest;
using Microsoft::WRL::ComPtr;
using testfilters::DeviceRegistration;
using testfilters::TestFilter;
using testfilters::TestMixer;

namespace {

class AudioCaptureFilterTest : public ::testing::Test {
 protected:
  // Registers a sound card with these inputs and adds it to a new graph.
  TestFilter* AddCard(std::vector<std::wstring> inputs, DWORD samplesPerSecond = 44100) {
    // Filter first, then registration: the new card uses the same class id and name, and
    // make_unique would otherwise register it while the old one still stood, with the old one's
    // removal coming after.
    m_filter.reset();
    m_card.reset();
    // The maker runs later, when Add creates the device, so it holds its own copies of the inputs
    // and the rate.
    m_card = std::make_unique<DeviceRegistration>(
        CLSID_AudioInputDeviceCategory, CLSID_TestSoundCard, L"Graphlet Test Sound Card",
        L"graphletcore test sound card", [=] { return MakeSoundCard(inputs, samplesPerSecond); });
    EXPECT_TRUE(m_card->Registered());
    m_graph = NewGraph();
    m_filter = std::make_unique<CAudioCaptureFilter>(m_graph.Get(), L"Graphlet Test Sound Card");
    EXPECT_TRUE(m_filter->Add());
    return m_card->Last();
  }
  // MakeSoundCard puts the input pins first, each with its own mixer, and the output after them,
  // so a pin index below the input count is also the input's number.
  static TestMixer* Line(TestFilter* card, size_t index) { return card->Pin(index)->Mixer(); }

  std::unique_ptr<DeviceRegistration> m_card;
  ComPtr<IGraphBuilder> m_graph;
  std::unique_ptr<CAudioCaptureFilter> m_filter;
};

// Both LINE IN and Line would pass as a line input; the first of them, index 1, is taken. The
// count of level changes shows that the other inputs were not touched at all, not merely set back.
TEST_F(AudioCaptureFilterTest, LineInputIsEnabledAtFullLevelAndTheRestLeftAlone) {
  TestFilter* card = AddCard({L"Mic", L"LINE IN", L"Line"});
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(FilterNames(m_graph.Get()), std::vector<std::wstring>{L"Audio Capture"});
  EXPECT_EQ(m_filter->GetInputCount(), 3);
  EXPECT_EQ(m_filter->GetInputName(1), L"LINE IN");
  EXPECT_EQ(m_filter->GetInputName(3), L"");
  EXPECT_EQ(m_filter->GetInputName(-1), L"");
  EXPECT_TRUE(Line(card, 1)->enabled);
  EXPECT_EQ(Line(card, 1)->level, 1.0);
  for (size_t other : {0u, 2u}) {
    EXPECT_FALSE(Line(card, other)->enabled);
    EXPECT_EQ(Line(card, other)->levelSets, 0);
  }
  EXPECT_EQ(m_filter->GetFirstEnabledInput(), 1);
}

// Space, hyphen, underscore or nothing may stand between the words, but the whole name has to
// match: Line In 2 and Line Out start alike and are still refused. The tested name is at index 1,
// so it cannot be chosen just for being first.
TEST_F(AudioCaptureFilterTest, LineInputNamesAreKnownWithoutRegardToCase) {
  struct Case {
    const wchar_t* name;
    bool line;
  } cases[] = {
      {L"Line In", true},  {L"line-in", true}, {L"LINE_IN", true},    {L"LineIn", true},  {L"line", true},
      {L"Line In 2", false}, {L"Lin", false},  {L"Line Out", false}, {L"CD", false},
  };
  for (const Case& c : cases) {
    // As a CString the name is printed as text by the PrintTo of DShowTest.h.
    SCOPED_TRACE(testing::PrintToString(CString(c.name)));
    TestFilter* card = AddCard({L"Microphone", c.name});
    ASSERT_NE(card, nullptr);
    if (c.line) {
      EXPECT_TRUE(Line(card, 1)->enabled);
      EXPECT_EQ(Line(card, 1)->level, 1.0);
      EXPECT_FALSE(Line(card, 0)->enabled);
    } else {
      // No line input: the first input is selected with automatic level.
      EXPECT_TRUE(Line(card, 0)->enabled);
      EXPECT_EQ(Line(card, 0)->level, -1.0);
      EXPECT_FALSE(Line(card, 1)->enabled);
    }
  }
}

// The size is rate * 4 bytes * 40 / 1000: 44100 * 4 = 176400 bytes a second, of which 40 ms are
// 7056.
TEST_F(AudioCaptureFilterTest, CaptureBufferHoldsFortyMillisecondsOfTheOutput) {
  struct Case {
    DWORD samplesPerSecond;
    long bufferBytes;  // 4 bytes a sample
  } cases[] = {{44100, 7056}, {48000, 7680}, {11025, 1764}, {8000, 1280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samplesPerSecond);
    TestFilter* card = AddCard({L"Mic"}, c.samplesPerSecond);
    ASSERT_NE(card, nullptr);
    // With one input, pin 1 is the output, where the buffer is suggested.
    const std::vector<ALLOCATOR_PROPERTIES>& suggested = card->Pin(1)->suggested;
    ASSERT_EQ(suggested.size(), 1u);
    EXPECT_EQ(suggested[0].cbBuffer, c.bufferBytes);
    // In a suggestion -1 leaves the value to the allocator, so only the buffer size is asked for.
    EXPECT_EQ(suggested[0].cBuffers, -1);
    EXPECT_EQ(suggested[0].cbAlign, -1);
    EXPECT_EQ(suggested[0].cbPrefix, -1);
  }
  // A rate of 0 gives no size to work out, so nothing is suggested, and adding the card still
  // succeeds.
  TestFilter* silent = AddCard({L"Mic"}, 0);
  ASSERT_NE(silent, nullptr);
  EXPECT_TRUE(silent->Pin(1)->suggested.empty());
}

TEST_F(AudioCaptureFilterTest, SelectingAnInputEnablesItWithAutomaticLevelAndLevelsReachEveryInput) {
  TestFilter* card = AddCard({L"Mic", L"CD", L"Aux"});
  ASSERT_NE(card, nullptr);
  m_filter->SelectInput(2);
  EXPECT_TRUE(Line(card, 2)->enabled);
  EXPECT_EQ(Line(card, 2)->level, -1.0);
  // Selecting input 2 does not switch input 0 off, so the first enabled one is still 0.
  EXPECT_EQ(m_filter->GetFirstEnabledInput(), 0);  // input 0 was selected when none was a line input
  // Both numbers are outside 0 to 2 and are ignored.
  m_filter->SelectInput(3);
  m_filter->SelectInput(-1);
  m_filter->SetLevel(0.25);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Line(card, i)->level, 0.25);
  // Remove empties the input list as well as the graph, so no pins of the removed filter stay
  // behind in the list.
  m_filter->Remove();
  EXPECT_EQ(m_filter->GetInputCount(), 0);
  EXPECT_TRUE(FilterNames(m_graph.Get()).empty());
}

TEST(AudioCaptureFilter, WithoutADeviceNameThereIsNoSound) {
  ComPtr<IGraphBuilder> graph = NewGraph();
  CAudioCaptureFilter none(graph.Get(), L"");
  EXPECT_FALSE(none.Add());
  EXPECT_EQ(none.GetInputCount(), 0);
  // Input numbers start at 0, so -1 stands for no input enabled.
  EXPECT_EQ(none.GetFirstEnabledInput(), -1);
}

}  // namespace
