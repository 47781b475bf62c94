#pragma once
// CCmdTarget and the message tables. Each class that handles messages or commands declares
// DECLARE_MESSAGE_MAP() and lists its handlers between BEGIN_MESSAGE_MAP(theClass, baseClass)
// and END_MESSAGE_MAP(). A message or command is looked up from the most derived class's
// table up to CCmdTarget's; the first matching entry handles it. Handlers are type-checked
// member functions:
//
//   BEGIN_MESSAGE_MAP(CMyView, CWnd)
//     ON_WM_PAINT()                                          // void OnPaint()
//     ON_COMMAND(ID_FILE_SAVE, &CMyView::OnFileSave)         // void OnFileSave()
//     ON_COMMAND_RANGE(ID_FIRST, ID_LAST, &CMyView::OnTool)  // void OnTool(UINT nID)
//     ON_COMMAND_RUNTIME_RANGE(&CMyView::ToolRange, &CMyView::OnTool)  // bounds asked at lookup
//     ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CMyView::OnUpdateFileSave)   // void (CCmdUI*)
//     ON_MESSAGE(WM_APP, &CMyView::OnApp)                    // LRESULT (WPARAM, LPARAM)
//   END_MESSAGE_MAP()

#include "framework/Object.h"

class CCmdTarget;
class CCmdUI;

// Everything a handler needs from the message or command being dispatched.
struct AFX_DISPATCH {
  UINT nMessage;   // the window message (WM_COMMAND for commands)
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;        // commands and notifications: the command or control id
  void* pExtra;    // CCmdUI* for CN_UPDATE_COMMAND_UI, AFX_NOTIFY* for WM_NOTIFY
  LRESULT lResult; // set by window-message handlers
};

// Calls one handler on pTarget; FALSE when the handler declined (ON_COMMAND_EX).
typedef BOOL (*AFX_PTHUNK)(CCmdTarget* pTarget, AFX_DISPATCH& call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;         // window message, WM_COMMAND or WM_NOTIFY; 0 with pnMessage
  UINT nCode;            // control notification, CN_COMMAND or CN_UPDATE_COMMAND_UI
  UINT nID;              // first command or control id
  UINT nLastID;          // last command or control id (inclusive)
  void (*pfnBounds)(UINT& nFirst, UINT& nLast);  // ids known only at run time, or NULL
  const UINT* pnMessage; // a registered message (its variable), or NULL
  AFX_PTHUNK pfnThunk;   // NULL ends a table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// nCode values of OnCmdMsg besides the control notifications.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (static_cast<int>(-1))

// pExtra of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Filled by OnCmdMsg when asked only whether there is a handler.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  AFX_PTHUNK pfnThunk;
};

class FRAMEWORK_API CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
public:
  // Handles command nID. nCode is CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra a CCmdUI*), a
  // control notification, or MAKELONG(notification, WM_NOTIFY) (pExtra an AFX_NOTIFY*).
  // With pHandlerInfo it only tells whether there is a handler. Classes that route commands
  // (views to documents to frames to the application) override it and ask each target in turn.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The first entry for (nMessage, nCode, nID) in pMap and its bases, most derived first.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID);
};

#define DECLARE_MESSAGE_MAP()                      \
protected:                                         \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    typedef theClass ThisClass;                                                     \
    typedef baseClass TheBaseClass;                                                 \
    static_assert(sizeof(ThisClass) > 0);                                           \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                               \
      {0, 0, 0, 0, nullptr, nullptr, nullptr}};                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                 \
  }

// A table entry whose handler is the statement `body` with pThis (ThisClass*) and call
// (AFX_DISPATCH&) in scope.
#define AFX_MSG_ENTRY(nMessage, nCode, nID, nLastID, pfnBounds, pnMessage, body)          \
  {nMessage, nCode, nID, nLastID, pfnBounds, pnMessage,                                    \
   [](CCmdTarget* pTarget, AFX_DISPATCH& call) -> BOOL {                                   \
     ThisClass* pThis = static_cast<ThisClass*>(pTarget);                                  \
     (void)pThis, (void)call;                                                               \
     body                                                                                   \
   }},

// Commands (menus, accelerators, toolbar buttons).
#define ON_COMMAND(id, memberFxn) \
  AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, nullptr, (pThis->*(memberFxn))(); return TRUE;)
#define ON_COMMAND_EX(id, memberFxn) \
  AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, nullptr, return (pThis->*(memberFxn))(call.nID);)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, nullptr, nullptr, (pThis->*(memberFxn))(call.nID); return TRUE;)
// BOOL memberFxn(UINT nID): FALSE lets the command go on to the next target.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, nullptr, nullptr, return (pThis->*(memberFxn))(call.nID);)
// pfnBounds: void (*)(UINT& nFirst, UINT& nLast), asked at every lookup.
#define ON_COMMAND_RUNTIME_RANGE(pfnBounds, memberFxn) \
  AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, 0, 0, pfnBounds, nullptr, (pThis->*(memberFxn))(call.nID); return TRUE;)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                              \
  AFX_MSG_ENTRY(WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), id, id, nullptr, nullptr, \
                (pThis->*(memberFxn))(static_cast<CCmdUI*>(call.pExtra)); return TRUE;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                    \
  AFX_MSG_ENTRY(WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), id, idLast, nullptr, nullptr, \
                (pThis->*(memberFxn))(static_cast<CCmdUI*>(call.pExtra)); return TRUE;)
#define ON_UPDATE_COMMAND_UI_RUNTIME_RANGE(pfnBounds, memberFxn)                               \
  AFX_MSG_ENTRY(WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), 0, 0, pfnBounds, nullptr, \
                (pThis->*(memberFxn))(static_cast<CCmdUI*>(call.pExtra)); return TRUE;)

// Control notifications (WM_COMMAND with a code) and WM_NOTIFY.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  AFX_MSG_ENTRY(WM_COMMAND, wNotifyCode, id, id, nullptr, nullptr, (pThis->*(memberFxn))(); return TRUE;)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  AFX_MSG_ENTRY(WM_COMMAND, wNotifyCode, id, idLast, nullptr, nullptr, (pThis->*(memberFxn))(call.nID); return TRUE;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
// void memberFxn(NMHDR* pNMHDR, LRESULT* pResult)
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                    \
  AFX_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, id, nullptr, nullptr,              \
                (pThis->*(memberFxn))(static_cast<AFX_NOTIFY*>(call.pExtra)->pNMHDR,                \
                                      static_cast<AFX_NOTIFY*>(call.pExtra)->pResult); return TRUE;)
// void memberFxn(UINT id, NMHDR* pNMHDR, LRESULT* pResult)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                        \
  AFX_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, idLast, nullptr, nullptr,            \
                (pThis->*(memberFxn))(call.nID, static_cast<AFX_NOTIFY*>(call.pExtra)->pNMHDR,        \
                                      static_cast<AFX_NOTIFY*>(call.pExtra)->pResult); return TRUE;)

// BOOL memberFxn(UINT id, NMHDR* pNMHDR, LRESULT* pResult); FALSE lets the next entry or target try.
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                   \
  AFX_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, idLast, nullptr, nullptr,           \
                return (pThis->*(memberFxn))(call.nID, static_cast<AFX_NOTIFY*>(call.pExtra)->pNMHDR, \
                                             static_cast<AFX_NOTIFY*>(call.pExtra)->pResult);)

// Any message: LRESULT memberFxn(WPARAM, LPARAM). A registered message is named by the
// variable that holds its number (RegisterWindowMessage), read at every lookup.
#define ON_MESSAGE(message, memberFxn) \
  AFX_MSG_ENTRY(message, 0, 0, 0, nullptr, nullptr, call.lResult = (pThis->*(memberFxn))(call.wParam, call.lParam); return TRUE;)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  AFX_MSG_ENTRY(0, 0, 0, 0, nullptr, &(nMessageVariable), call.lResult = (pThis->*(memberFxn))(call.wParam, call.lParam); return TRUE;)
