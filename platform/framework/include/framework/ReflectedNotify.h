#pragma once
// Message-table entries of a control for its own notifications: the parent's OnNotify offers
// each WM_NOTIFY to the table of the control that sent it first, and the parent's handlers see
// it only when the control has no entry for it (or its _EX handler returns FALSE).
//
//   ON_NOTIFY_REFLECT(NM_DBLCLK, &CMyList::OnDblClk)    // void (NMHDR*, LRESULT*)
//   ON_NOTIFY_REFLECT_EX(NM_CLICK, &CMyList::OnClick)   // BOOL (NMHDR*, LRESULT*)

#include "framework/CmdTarget.h"

#include <windows.h>

#define WM_REFLECT_BASE 0xBC00
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                    \
  AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, nullptr, nullptr, \
                (pThis->*(memberFxn))(reinterpret_cast<NMHDR*>(call.lParam), &call.lResult); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                 \
  AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, nullptr, nullptr, \
                return (pThis->*(memberFxn))(reinterpret_cast<NMHDR*>(call.lParam), &call.lResult);)
