// CCmdTarget: message tables and command dispatch.
#include "framework/CmdTarget.h"

#include "framework/CmdUI.h"

// Dispatches commands and update requests through static message tables. OnCmdMsg unpacks the
// code, FindMessageEntry walks from the object's own table through the base tables, and Matches
// tests each entry; the first match supplies the thunk that makes the call.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr, nullptr}};
  // The null base function ends the chain of tables, and the entry with a null thunk ends this
  // table.
  static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
  return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {
bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT nMessage, UINT nCode, UINT nID) {
  if (entry.pnMessage != nullptr) {
    // An entry with pnMessage reads its number from a variable at search time; refusing 0 keeps an
    // unset variable from matching.
    if (nMessage == 0 || *entry.pnMessage != nMessage) return false;
  } else if (entry.nMessage != nMessage) {
    return false;
  }
  if (entry.nCode != nCode) return false;
  UINT nFirst = entry.nID, nLast = entry.nLastID;
  if (entry.pfnBounds != nullptr) entry.pfnBounds(nFirst, nLast);
  return nFirst <= nID && nID <= nLast;
}
}  // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID) {
  for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->pfnThunk != nullptr; ++pEntry) {
      if (Matches(*pEntry, nMessage, nCode, nID)) return pEntry;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The message is packed into nCode's high word (0 for WM_COMMAND), except for updates.
  UINT nMessage = 0;
  if (nCode != CN_UPDATE_COMMAND_UI) {
    // For example, 0x004E0005 splits into message 0x004E and code 5.
    nMessage = HIWORD(nCode);
    nCode = LOWORD(nCode);
  }
  if (nMessage == 0) nMessage = WM_COMMAND;
  const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), nMessage, static_cast<UINT>(nCode), nID);
  if (pEntry == nullptr) return FALSE;
  // With pHandlerInfo the call is only a query: the handler is reported but not run.
  if (pHandlerInfo != nullptr) {
    pHandlerInfo->pTarget = this;
    pHandlerInfo->pfnThunk = pEntry->pfnThunk;
    return TRUE;
  }
  AFX_DISPATCH call = {nMessage, 0, 0, nID, pExtra, 0};
  if (nCode == CN_UPDATE_COMMAND_UI) {
    CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
    // Cleared first, so a handler that leaves it alone counts as having dealt with the update.
    pCmdUI->m_bContinueRouting = FALSE;
    pEntry->pfnThunk(this, call);
    return !pCmdUI->m_bContinueRouting;
  }
  return pEntry->pfnThunk(this, call);
}
