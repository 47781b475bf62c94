/*
 * Stateless lookups from a language id to resource ids or literal texts, so a page's constructor
 * can call them before its base class exists.
 */
#include "proppages/PageLanguage.h"

#include "proppages/resource.h"

namespace tunepane {

PageTemplate VideoPageTemplate(LANGID language) {
  // The whole id must match, sublanguage included: 3076 (Hong Kong Chinese) falls through to
  // English.
  if (language == kTraditionalChinese) return {IDD_VIDEO_PAGE_CHT, IDS_VIDEO_TITLE_CHT};
  if (language == kSimplifiedChinese) return {IDD_VIDEO_PAGE_CHS, IDS_VIDEO_TITLE_CHS};
  return {IDD_VIDEO_PAGE_EN, IDS_VIDEO_TITLE_EN};
}

PageTemplate EffectPageTemplate(LANGID language) {
  if (language == kTraditionalChinese) return {IDD_EFFECT_PAGE_CHT, IDS_EFFECT_TITLE_CHT};
  if (language == kSimplifiedChinese) return {IDD_EFFECT_PAGE_CHS, IDS_EFFECT_TITLE_CHS};
  return {IDD_EFFECT_PAGE_EN, IDS_EFFECT_TITLE_EN};
}

Question ReloadDefaultsQuestion(LANGID language) {
  if (language == kTraditionalChinese) return {L"載入預設值 ?", L"訊息"};
  return {L"Reload default setting ?", L"Message"};
}

Question SaveDefaultsQuestion(LANGID language) {
  // Both pointers name string literals, so the caller must not free them.
  if (language == kTraditionalChinese) return {L"儲存預設值 ?", L"訊息"};
  return {L"Save default setting ?", L"Message"};
}

}  // namespace tunepane
