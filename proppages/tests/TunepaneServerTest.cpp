// Tunepane.dll as an in-process server: its self-registration, its class factory, the pages'
// titles and dialogs by the system's language, and the connection each page refuses.
#include <windows.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <string>

#include "proppages/PageClasses.h"
#include "proppages/tests/PageTestSupport.h"
#include "testsupport/ProgramFolder.h"

namespace {

using tunepane_test::FakeFilter;
using tunepane_test::ShownPage;
using tunepane_test::TunepaneModule;

// Exercises the property-page DLL as a COM server: the registry entries its registration writes
// and removes, the objects its class factory makes, the title, size and dialog text each page
// gives per language, and SetObjects on filters that lack an interface. The registration test
// reads the registry back through ClassValue and ends with the classes registered again. The other
// tests reach the pages through TunepaneModule without calling Register. Reference counts on the
// fake filter and DllCanUnloadNow show whether something was kept.
std::wstring ClassValue(const CLSID& clsid, const wchar_t* subkey, const wchar_t* name) {
  wchar_t text[64];
  StringFromGUID2(clsid, text, 64);
  // A null subkey reads the class's own key; a null name further down reads that key's default
  // value.
  const std::wstring path = std::wstring(L"CLSID\\") + text + (subkey ? std::wstring(L"\\") + subkey : L"");
  wchar_t value[MAX_PATH] = {};
  // RegGetValueW counts in bytes, not characters, so the size is that of the whole array.
  DWORD size = sizeof(value);
  // A missing key, a value that is not a string and a path too long for the buffer all come back
  // as the same marker.
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return L"<missing>";
  return value;
}

class ServerTest : public testing::Test {
 protected:
  // Puts the test's thread in a single-threaded apartment; TearDown gives back this one
  // initialization.
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(ServerTest, RegistersBothPagesAsInProcessServersAndRemovesThem) {
  TunepaneModule module;
  ASSERT_TRUE(module.Loaded());
  ASSERT_EQ(module.Register(true), S_OK);
  const std::wstring path = testsupport::BesideThisProgram(L"Tunepane.dll");
  for (const CLSID* clsid : {&tunepane::CLSID_CustPropertyPage, &tunepane::CLSID_EffectPropertyPage}) {
    // Windows paths ignore case, so the registered path may differ from the expected one in case
    // alone.
    EXPECT_EQ(lstrcmpiW(ClassValue(*clsid, L"InprocServer32", nullptr).c_str(), path.c_str()), 0);
    EXPECT_EQ(ClassValue(*clsid, L"InprocServer32", L"ThreadingModel"), L"Both");
  }
  EXPECT_EQ(ClassValue(tunepane::CLSID_CustPropertyPage, nullptr, nullptr), L"CustPropertyPage");
  EXPECT_EQ(ClassValue(tunepane::CLSID_EffectPropertyPage, nullptr, nullptr), L"EffectPropertyPage");

  // Registered, a page is made by the system like any other class.
  IPropertyPage* page = nullptr;
  // Goes through the registry entries just checked, unlike module.Create in the tests below.
  ASSERT_EQ(CoCreateInstance(tunepane::CLSID_EffectPropertyPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                             reinterpret_cast<void**>(&page)),
            S_OK);
  page->Release();

  ASSERT_EQ(module.Register(false), S_OK);
  EXPECT_EQ(ClassValue(tunepane::CLSID_CustPropertyPage, L"InprocServer32", nullptr), L"<missing>");
  EXPECT_EQ(ClassValue(tunepane::CLSID_EffectPropertyPage, L"InprocServer32", nullptr), L"<missing>");
  ASSERT_EQ(module.Register(true), S_OK);  // the property-frame tests open the pages by class id
}

TEST_F(ServerTest, FactoryMakesEachPageAndNoOtherClass) {
  TunepaneModule module;
  ASSERT_TRUE(module.Loaded());
  for (const CLSID* clsid : {&tunepane::CLSID_CustPropertyPage, &tunepane::CLSID_EffectPropertyPage}) {
    IPropertyPage* page = nullptr;
    // Each page is released before the next is made, because the unload check at the end of the
    // test counts on no live object.
    ASSERT_EQ(module.Create(*clsid, &page), S_OK);
    ASSERT_NE(page, nullptr);
    page->Release();
  }
  IPropertyPage* page = nullptr;
  EXPECT_EQ(module.Create(CLSID_NULL, &page), CLASS_E_CLASSNOTAVAILABLE);
  auto* canUnload = testsupport::LoadedLibrary(L"Tunepane.dll").Get<HRESULT STDAPICALLTYPE()>("DllCanUnloadNow");
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_OK) << "every page made was released";
}

// Each page takes the title and dialog of the system's language: traditional Chinese (1028),
// simplified Chinese (2052), else English.
TEST_F(ServerTest, TitlesAndDialogsFollowTheSystemLanguage) {
  struct Case {
    LANGID language;
    const CLSID* page;
    const wchar_t* title;
    int firstControl;  // a control of the dialog and its text there
    const char* firstText;
  };
  // 1041 (Japanese) is neither Chinese case, so it must fall back to the English title and dialog.
  // The trailing blanks in two of the simplified Chinese texts count, since the comparison is
  // exact.
  const Case cases[] = {
      {1033, &tunepane::CLSID_CustPropertyPage, L"Video Proc Amp", 1052, "&Default"},
      {1028, &tunepane::CLSID_CustPropertyPage, L"畫質設定", 1052, "預設值"},
      {2052, &tunepane::CLSID_CustPropertyPage, L"图像设定", 1052, "预设 "},
      {1041, &tunepane::CLSID_CustPropertyPage, L"Video Proc Amp", 1046, "Flip Horizontal"},
      {1033, &tunepane::CLSID_EffectPropertyPage, L"Filter", 1057, "Filter (Negative)"},
      {1028, &tunepane::CLSID_EffectPropertyPage, L"特效", 1057, "濾鏡 (反相)"},
      {2052, &tunepane::CLSID_EffectPropertyPage, L"特效", 1057, "滤镜 (反相) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    TunepaneModule module(c.language);
    ASSERT_TRUE(module.Loaded());
    // Declared before the page so that it is destroyed after it.
    FakeFilter filter;
    ShownPage shown(module, *c.page, &filter);
    ASSERT_TRUE(shown.Shown());
    PROPPAGEINFO info{};
    ASSERT_EQ(shown.Page()->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::wstring(info.pszTitle), c.title);
    // The title is task memory that GetPageInfo hands over to its caller.
    CoTaskMemFree(info.pszTitle);
    // 295 dialog units wide, whatever the font makes of them.
    RECT units{0, 0, 295, 10};
    // Turns dialog units into pixels in place: with a base width of 8 pixels, 295 becomes 295 * 8
    // / 4 = 590. Only the width is compared; the height of 10 is a filler.
    MapDialogRect(shown.Dialog(), &units);
    EXPECT_EQ(info.size.cx, units.right);
    EXPECT_EQ(tunepane_test::ItemText(shown.Dialog(), c.firstControl), c.firstText);
  }
}

// A filter without either interface is refused, and the page holds nothing of it.
TEST_F(ServerTest, PagesRefuseAFilterWithoutCameraControlOrProcAmp) {
  TunepaneModule module;
  ASSERT_TRUE(module.Loaded());
  for (const CLSID* clsid : {&tunepane::CLSID_CustPropertyPage, &tunepane::CLSID_EffectPropertyPage}) {
    // Round 0 withholds the camera control and round 1 the proc amp, so the second round catches a
    // page that keeps the first interface after failing to get the other.
    for (int withheld = 0; withheld < 2; ++withheld) {
      SCOPED_TRACE(withheld);
      FakeFilter filter;
      (withheld == 0 ? filter.offerCameraControl : filter.offerProcAmp) = false;
      {
        IPropertyPage* page = nullptr;
        ASSERT_EQ(module.Create(*clsid, &page), S_OK);
        IUnknown* object = &filter;
        EXPECT_EQ(page->SetObjects(1, &object), E_NOINTERFACE);
        // The one reference is the filter's own. It is read before the page is released, so the
        // refusal itself must have let go.
        EXPECT_EQ(filter.References(), 1) << "nothing of the filter is held";
        page->Release();
      }
      // The same steps with both interfaces offered must succeed, which ties the refusal above to
      // the missing interface.
      FakeFilter whole;
      IPropertyPage* page = nullptr;
      ASSERT_EQ(module.Create(*clsid, &page), S_OK);
      IUnknown* object = &whole;
      EXPECT_EQ(page->SetObjects(1, &object), S_OK);
      // Zero objects is how a property page is told to disconnect.
      EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
      EXPECT_EQ(whole.References(), 1) << "both interfaces given back at the disconnect";
      page->Release();
    }
  }
}

}  // namespace
