#pragma once
// Property pages of filters and pins, shown in the system's property frame, and the stream
// configuration whose format pages the last input set build kept.

#include <framework/framework.h>

#include <dshow.h>

// Shows the object's property pages (ISpecifyPropertyPages) in a modal property frame owned
// by the active window, at (0, 0). Nothing when the object has no pages.
void ShowPropertyPages(IUnknown* pObject);

// The capture pin's stream configuration whose pages ShowFormatPages shows (NULL: none). The
// library keeps a reference until it is replaced.
void SetFormatPagesSource(IAMStreamConfig* pConfig);
IAMStreamConfig* GetFormatPagesSource();
// Shows the pages of the kept stream configuration, at (30, 30).
void ShowFormatPages();
