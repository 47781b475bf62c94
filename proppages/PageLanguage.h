#pragma once
// The dialog, title and message texts each page takes by the system's default language:
// traditional Chinese (1028), simplified Chinese (2052), else English.
#include <windows.h>

namespace tunepane {

inline constexpr LANGID kTraditionalChinese = 1028;
inline constexpr LANGID kSimplifiedChinese = 2052;

struct PageTemplate {
  int dialog;
  int title;
};

PageTemplate VideoPageTemplate(LANGID language);
PageTemplate EffectPageTemplate(LANGID language);

// The video page's questions before Default and Save, with their caption; traditional Chinese
// on a 1028 system, else English.
struct Question {
  const wchar_t* text;
  const wchar_t* caption;
};
Question ReloadDefaultsQuestion(LANGID language);
Question SaveDefaultsQuestion(LANGID language);

}  // namespace tunepane
