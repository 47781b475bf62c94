// The system's own mixing renderer (in quartz.dll, whose class id the stand-in renderer now
// takes) still previews a live source: made from its DLL, it connects, runs and takes frames.
#include "platform/standins/dshow/tests/StandinTest.h"

namespace standintest {
namespace {

class SystemRenderer : public GraphTest {};

TEST_F(SystemRenderer, TheSystemMixingRendererPreviewsALiveSource) {
  HMODULE quartz = LoadLibraryW(L"quartz.dll");
  ASSERT_TRUE(quartz);
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto getClassObject =
      reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(quartz, "DllGetClassObject")));
  ASSERT_TRUE(getClassObject);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(getClassObject(CLSID_VideoMixingRenderer9, IID_IClassFactory,
                           reinterpret_cast<void**>(factory.GetAddressOf())),
            S_OK);
  ComPtr<IBaseFilter> renderer;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(renderer.GetAddressOf())), S_OK);
  ASSERT_EQ(graph->AddFilter(renderer.Get(), L"Video Mixing Renderer 9"), S_OK);
  AddSource({&MEDIASUBTYPE_RGB32, 32, 160, 120});
  ComPtr<IPin> input;
  ASSERT_EQ(renderer->FindPin(L"VMR Input0", &input), S_OK);
  ASSERT_TRUE(SUCCEEDED(graph->Connect(&source->Pin(), input.Get())));
  RunFrames(10);
  long code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
    EXPECT_NE(code, EC_ERRORABORT);
    events->FreeEventParams(code, p1, p2);
  }
  EXPECT_EQ(control->Stop(), S_OK);
  renderer.Reset();
  factory.Reset();
  graph.Reset();
  FreeLibrary(quartz);
}

}  // namespace
}  // namespace standintest
