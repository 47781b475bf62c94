#pragma once
// CDocument: the data a program shows in one or more views. A document template makes it
// (DYNCREATE), with its frame and view; the document keeps the list of its views, its title,
// the path it was read from or written to, and the modified flag. When its last view goes (the
// frame is closed) the document closes and deletes itself (m_bAutoDelete).

#include "framework/CmdTarget.h"
#include "framework/List.h"
#include "framework/String.h"

class CView;
class CFrameWnd;
class CDocTemplate;
class CFile;
class CArchive;
class CFileException;

class FRAMEWORK_API CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
public:
  CDocument();
  ~CDocument() override;  // every view has gone by now

  const CString& GetTitle() const { return m_strTitle; }
  // Sets the title and shows it in the frames of the views.
  virtual void SetTitle(LPCWSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // Sets the full path (and the title to the file's name); bAddToMRU: into the recent files.
  virtual void SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU = TRUE);
  void ClearPathName() { m_strPathName.Empty(); }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  // Views.
  virtual POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  virtual CView* GetNextView(POSITION& rPosition) const;
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  // OnUpdate of every view but pSender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
  // Each view's frame shows the title again (with ":n" when a document has several frames).
  virtual void UpdateFrameCounts();

  // The life of a document.
  virtual BOOL OnNewDocument();
  // Reads lpszPathName through Serialize; FALSE (the person told) when it cannot be read.
  virtual BOOL OnOpenDocument(LPCWSTR lpszPathName);
  virtual BOOL OnSaveDocument(LPCWSTR lpszPathName);
  // Destroys the frames of every view, then deletes itself when m_bAutoDelete.
  virtual void OnCloseDocument();
  virtual void DeleteContents();
  virtual void PreCloseFrame(CFrameWnd* pFrame);
  // When modified, asks whether to save the changes: Yes saves (FALSE when that failed), No
  // goes on, Cancel is FALSE.
  virtual BOOL SaveModified();
  // pFrame is about to close: TRUE unless it is the document's last frame and SaveModified
  // said no.
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual BOOL DoSave(LPCWSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  virtual void ReportSaveLoadException(LPCWSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
  virtual CFile* GetFile(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
  virtual void ReleaseFile(CFile* pFile, BOOL bAbort);
  virtual void OnIdle() {}
  virtual void OnChangedViewList();

  // Views first route a command to their document, the document to its template.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

  BOOL m_bAutoDelete;
  BOOL m_bEmbedded;

protected:
  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate;
  CPtrList m_viewList;
  BOOL m_bModified;

  friend class CDocTemplate;

  DECLARE_MESSAGE_MAP()
};
