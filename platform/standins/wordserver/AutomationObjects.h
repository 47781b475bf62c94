#pragma once
// The automation objects of the word-processor stand-in (application, documents, document,
// selection, range, tables, table): one IDispatch class serving each kind's dispatch ids over
// one session. Every call is noted in the log that WORD_STANDIN_LOG names; the call that
// WORD_STANDIN_FAIL names ("Selection 512") raises an error instead.

#include <windows.h>
#include <oleauto.h>

#include <memory>

namespace wordserver {

// Counts the objects alive; the server ends when the last one goes after the application
// object was made. Quit only marks the end: the client still lets its objects go after it,
// and those calls must be answered before the apartment is torn down.
void ObjectMade();
void ObjectGone();
bool AllObjectsGone();
bool ApplicationMade();
bool QuitCalled();

// A new application object (one reference, the caller's).
IDispatch* CreateApplication();

}  // namespace wordserver
