// The classes of DShowStandins.dll. Registered in place of the system's classes of the same
// ids, which lack what the video back end relies on.
#include <windows.h>
#include <dshow.h>

#include "platform/dshowbase/ClassFactory.h"
#include "platform/standins/dshow/AviMux.h"
#include "platform/standins/dshow/CaptureGraphBuilder.h"
#include "platform/standins/dshow/FileWriter.h"
#include "platform/standins/dshow/ImageGrabber.h"
#include "platform/standins/dshow/VideoRenderer.h"

const dshowbase::CFactoryTemplate g_Templates[] = {
    {L"Capture Graph Builder 2", &CLSID_CaptureGraphBuilder2, &standins::CCaptureGraphBuilder::Create},
    {L"AVI Mux", &CLSID_AviDest, &standins::CAviMux::Create},
    {L"File writer", &CLSID_FileWriter, &standins::CFileWriter::Create},
    {L"Video Mixing Renderer 9", &CLSID_VideoMixingRenderer9, &standins::CVideoRenderer::Create},
    {L"Image Grabber", &CLSID_ImageGrabber, &standins::CImageGrabber::Create},
};
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
