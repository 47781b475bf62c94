#pragma once
// CDocTemplate and CMultiDocTemplate: what kind of document a program makes, with which frame
// and view classes, and its resources. Resource nIDResource gives the document strings
// ("\nName\nNew name\nFilter name\n.ext\nRegistry id\nRegistry name"), and for a multiple-document
// template the menu (shared by all its frames: shown in the main frame while one of them is
// active) and the accelerators. The template owns the shared menu and destroys it once, with
// the template; the main frame gives its own menu back before its window goes.

#include "framework/CmdTarget.h"
#include "framework/List.h"
#include "framework/String.h"

class CDocument;
class CFrameWnd;

class FRAMEWORK_API CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
protected:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

public:
  ~CDocTemplate() override;

  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

  // Loads the resources (the application's AddDocTemplate calls it).
  virtual void LoadTemplate();

  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);

  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative,
                    yesAlreadyOpen };
  // How well the file fits: yesAlreadyOpen (rpDocMatch set) when a document has that path,
  // yesAttemptNative when it has the template's extension, else yesAttemptForeign.
  virtual Confidence MatchDocType(LPCWSTR lpszPathName, CDocument*& rpDocMatch);

  virtual CDocument* CreateNewDocument();
  // A frame of the template's frame class for pDoc, with a view of its view class.
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  // lpszPathName NULL: a new document (OnNewDocument); else the file read (OnOpenDocument).
  // NULL when the document refused or could not be made.
  virtual CDocument* OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* pDocument) = 0;
  virtual void OnIdle();

  UINT GetResourceID() const { return m_nIDResource; }

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
  BOOL m_bAutoDelete;
};

class FRAMEWORK_API CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
public:
  CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                    CRuntimeClass* pViewClass);
  ~CMultiDocTemplate() override;  // destroys the shared menu

  void LoadTemplate() override;
  POSITION GetFirstDocPosition() const override { return m_docList.GetHeadPosition(); }
  CDocument* GetNextDoc(POSITION& rPos) const override;
  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  CDocument* OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* pDocument) override;

  HMENU m_hMenuShared;
  HACCEL m_hAccelTable;

protected:
  CPtrList m_docList;  // in the order the documents were opened
  UINT m_nUntitledCount;
};

// The class library's list of templates behind CWinApp's document operations.
class FRAMEWORK_API CDocManager : public CObject {
  DECLARE_DYNAMIC(CDocManager)
public:
  CDocManager();
  ~CDocManager() override;  // deletes the templates

  virtual void AddDocTemplate(CDocTemplate* pTemplate);
  virtual POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
  virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  virtual void RegisterShellFileTypes(BOOL bCompat);
  virtual void UnregisterShellFileTypes();
  virtual CDocument* OpenDocumentFile(LPCWSTR lpszFileName);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual int GetOpenDocumentCount();
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);
  virtual void OnFileNew();
  virtual void OnFileOpen();
  virtual void OnIdle();

protected:
  CPtrList m_templateList;
};

// Prompts of the document classes (strings of the class library's ids; the program may carry
// its own texts under these ids, else the framework's English ones are used).
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF105
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF106
#define AFX_IDP_ASK_TO_SAVE 0xF107
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF108
#define AFX_IDS_UNTITLED 0xF000
#define AFX_IDS_ALLFILTER 0xF007
#define AFX_IDS_OPENFILE 0xF001
#define AFX_IDS_SAVEFILE 0xF002
