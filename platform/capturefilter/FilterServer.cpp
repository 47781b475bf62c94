// The classes of the capture filter's server: a capture filter per camera family and the
// filter's own property pages.
#include "platform/capturefilter/CaptureFilter.h"
#include "platform/capturefilter/FilterClasses.h"
#include "platform/capturefilter/FormatPage.h"
#include "platform/capturefilter/ProcAmpPage.h"
#include "platform/dshowbase/ClassFactory.h"

using devicehost::CameraFamily;

const dshowbase::CFactoryTemplate g_Templates[] = {
    {L"Zentra3 Video Capture", &devicehost::FamilyInfo(CameraFamily::Zentra3).filterClsid,
     &capturefilter::CreateCaptureFilter<CameraFamily::Zentra3>},
    {L"Zentra5 Video Capture", &devicehost::FamilyInfo(CameraFamily::Zentra5).filterClsid,
     &capturefilter::CreateCaptureFilter<CameraFamily::Zentra5>},
    {L"Video Proc Amp Property Page", &capturefilter::CLSID_CaptureProcAmpPage, &capturefilter::CProcAmpPage::Create},
    {L"Stream Format Property Page", &capturefilter::CLSID_CaptureFormatPage, &capturefilter::CFormatPage::Create},
};
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
