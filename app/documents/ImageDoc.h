#pragma once
// The still-image document: one picture file, kept as the file's own bytes (the program never
// alters a picture), with the measurements made on it and the size of one of its pixels, both
// kept in the result file beside it (ResultFile.h). It asks for calibration data when a picture
// has no result file yet, saves both files, writes the composed picture as BMP or JPG and asks
// before closing when its results changed or either file has gone.

#include <framework/framework.h>

#include <vector>

#include "documents/SavedPicture.h"
#include "tools/api/ToolHandle.h"

class CImageView;
class CResultList;

class CImageDoc : public CDocument {
  DECLARE_DYNCREATE(CImageDoc)
public:
  CImageDoc();
  ~CImageDoc() override;

  // The framework's step, then LoadImageFile. A picture or result file that cannot be read
  // gets the framework's error message: FALSE, and no file is changed.
  BOOL OnOpenDocument(LPCWSTR lpszPathName) override;
  // The close question when the results changed or the picture or its result file has gone;
  // Cancel, or Yes with a save that failed, keeps the document open.
  void OnCloseDocument() override;

  // Loads the picture at strPath with its result file, or, when it has none, asks for one to
  // take the pixel size from and creates it at once (in a folder that takes no new file the
  // results stay with the document only). Raises CFileException or CArchiveException when a
  // file cannot be read or created; the document then stays as it was. A result file that
  // another picture of the name uses too is said once.
  void LoadImageFile(const CString& strPath);
  // Writes the picture's bytes (unless the file holds them already) and the result file, each
  // by way of a temporary file. FALSE, with a message naming the file and the results still
  // marked changed, when either failed. A folder that takes no new file is said so, with Save
  // As offered.
  BOOL SaveImageFile();
  // The picture and its result file under a name the user chooses, which the document takes.
  BOOL SaveImageFileAs();

  // The unit (0 um, 1 mm, 2 mil); the first view takes the new scales.
  void SetUnit(int nIndex);
  // The size of one pixel in micrometres; the document is then modified.
  void SetPixelSize(double dX, double dY);
  // m_dScaleX, m_dScaleY from the pixel size in the document's unit.
  void RecomputeScales();
  // The first view, NULL before it is made.
  CImageView* GetImageView() const;
  // The path of the result file beside the picture.
  CString GetResultFilePath() const;

  // The result list's callback: every change but a selection marks the document modified.
  static void OnResultListEvent(int nEvent, int nResultID, void* pUser, CResultList* pList);

  int m_nUnit;
  HTOOLOBJECT m_hResultList;
  CString m_strFilePath;  // the picture file; empty until one is loaded
  double m_dScaleX;
  double m_dScaleY;
  double m_dPerPixX;
  double m_dPerPixY;
  CString m_strUnit;
  std::vector<BYTE> m_pFileData;  // the picture file's bytes, unchanged
  int m_nFileLength;
  BOOL m_bDataModified;

protected:
  afx_msg void OnSave();
  afx_msg void OnSaveAsBmp();
  afx_msg void OnSaveAsJpg();
  // Nothing for an empty result list; otherwise its Excel export.
  afx_msg void OnExportExcel();
  afx_msg void OnExportWord();

  DECLARE_MESSAGE_MAP()

private:
  // The picture's bytes at strPath and its result file; FALSE with a message naming the file.
  BOOL WritePictureAndResults(const CString& strPath);
  // The view's composition of the picture with its overlays, for Save As and the Word report.
  ComposeSavedPicture ComposedPicture();

  BOOL m_bListHandlerSet = FALSE;
};
