// The classes of Tunepane's server, in table order: the video-settings page, then the effects
// page.
#include "platform/dshowbase/ClassFactory.h"
#include "proppages/CustPropertyPage.h"
#include "proppages/EffectPropertyPage.h"
#include "proppages/PageClasses.h"

const dshowbase::CFactoryTemplate g_Templates[] = {
    {L"CustPropertyPage", &tunepane::CLSID_CustPropertyPage, &tunepane::CameraPage::Create<tunepane::CustPropertyPage>},
    {L"EffectPropertyPage", &tunepane::CLSID_EffectPropertyPage, &tunepane::CameraPage::Create<tunepane::EffectPropertyPage>},
};
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
