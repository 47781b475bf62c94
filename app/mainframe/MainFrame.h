#pragma once
// CMainFrame: Larkspire's MDI frame window. It carries the program's toolbar and menus with
// the toolbars and menus that Measurix and Grainlyze describe, a status bar and four dialog
// bars (the side bar docked right, three bars that always float beside it and above the status
// bar), routes Grainlyze's command range to that library, and keeps the order in which the
// document windows were activated, from which a video view's overlay learns what covers it.
#include <framework/framework.h>

#include "app/documents/ResultBar.h"
#include "app/mainframe/FrameBars.h"
#include "app/mainframe/ImageBar.h"
#include "app/mainframe/FrameObstacles.h"
#include "app/mainframe/LibraryMenus.h"
#include "app/mainframe/MenuIcons.h"
#include "kits/TrueColorToolBar.h"

typedef CTypedPtrArray<CPtrArray, CToolBar*> CToolBarArray;

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)
public:
  CMainFrame();
  ~CMainFrame() override;

  // The two templates whose documents the frame closes, binds and looks through (set by the
  // application before the frame is loaded).
  void SetDocumentTemplates(CDocTemplate* pVideoTemplate, CDocTemplate* pImageTemplate);

  // Registers the result bar's callback with the result list of a video or image document;
  // other documents, and a document without a list, are left alone.
  void BindResultBar(CDocument* pDocument);
  // Gives the active child's document to the result bar and notes that child as the most
  // recently activated.
  void RefreshActiveChild();
  // Sets the image-width slider to nWidth clamped to 4..100 (when the slider exists).
  void SetImageWidthSlider(int nWidth);
  // Fills m_arrObstacles with the screen rectangles that cover pChildFrame's picture.
  void CollectOverlayObstacles(CWnd* pChildFrame);
  // TRUE when pWnd is the frame of a view of a document of the video or the image template.
  BOOL IsDocumentFrame(CWnd* pWnd) const;
  // Floats the result, image-folder and image-width bars at their places.
  void RepositionFloatingBars(BOOL bAtCreation);
  // A live video was started or closed: pane 0 says again what is true of the cameras.
  void RefreshCameraMessage();
  // The idle message of pane 0 is that a camera is gone while an open live video, found without
  // its camera after a device went, has not been started again; otherwise the framework's.
  void GetMessageString(UINT nID, CString& rMessage) const override;

  CStatusBar m_wndStatusBar;
  CToolBarArray m_arrToolBars;
  CTrueColorToolBar m_wndToolBar;
  HINSTANCE m_hInstance;
  CDialogBar m_wndSideBar;
  CDBarAppend m_wndBarAppend;
  CDBarImage m_wndBarImage;
  CDBarResult m_wndBarResult;
  HMODULE m_hToolsModule;
  HMODULE m_hAnalysisModule;
  CMenuIconArray m_arrMenuIcons;
  CBitmapArray m_arrBitmaps;
  CRectArray m_arrObstacles;
  CPtrArray m_arrChildFrames;  // CWnd* of the child frames, most recently activated last

protected:
  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  void CreateLibraryToolBars();
  void InsertLibraryMenus();
  void SetMenuIcons();
  // The menus of the two templates (NULL while a template is missing).
  HMENU ImageMenu() const;
  HMENU VideoMenu() const;

  afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnClose();
  afx_msg void OnShowImageBar();
  afx_msg void OnShowResultBar();
  afx_msg void OnShowAppendBar();
  afx_msg void OnUpdateShowImageBar(CCmdUI* pCmdUI);
  afx_msg void OnUpdateShowResultBar(CCmdUI* pCmdUI);
  afx_msg void OnUpdateShowAppendBar(CCmdUI* pCmdUI);
  afx_msg void OnBarButton();
  afx_msg void OnAnalysisCommand(UINT nID);
  afx_msg void OnUpdateAnalysisCommand(CCmdUI* pCmdUI);
  // A device that went starts a few looks at the open live videos; the first look that finds
  // some without a picture marks them and says in the status bar that a camera is gone.
  afx_msg LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  static void AnalysisRange(UINT& nFirst, UINT& nLast);

  DECLARE_MESSAGE_MAP()

private:
  CLibraryMenus m_libraryMenus;
  CDocTemplate* m_pVideoTemplate = nullptr;
  CDocTemplate* m_pImageTemplate = nullptr;
  int m_nCameraLooks = 0;  // looks left after a device went
};
