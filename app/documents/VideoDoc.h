#pragma once
// The live-video document: the video handed out by the last Open Video command (refusing to
// open without one), the calibrations, the label and unit in use, and the result list of the
// measurements made on the live picture. Its commands capture a still with its result file,
// save the composed picture as BMP or JPG, record video and close the video.

#include <framework/framework.h>

#include "tools/api/CalibToolApi.h"
#include "tools/api/ToolHandle.h"

class CResultList;
class CVideoInterface;
class CVideoView;

class CVideoDoc : public CDocument {
  DECLARE_DYNCREATE(CVideoDoc)
public:
  CVideoDoc();
  ~CVideoDoc() override;

  BOOL OnNewDocument() override;
  // A video document is never read from a file.
  BOOL OnOpenDocument(LPCWSTR lpszPathName) override;
  // The close question, then the video stopped and given back for other documents. Cancel,
  // or Yes with a capture that failed, keeps the document open.
  void OnCloseDocument() override;

  // Every row of CalibConfig, in the order read; a label without a row falls back to the
  // first row's (empty without rows); the first view takes the new scale.
  void LoadCalibrations();
  // The first calibration whose label equals strName (case-sensitive).
  BOOL FindCalibration(const CString& strName, S_CalibData& data) const;
  // The label in use; the first view takes the new scale.
  void SetScaleName(const CString& strName);
  // The first view, NULL before it is made.
  CVideoView* GetVideoView() const;
  // Whether the started video gives no picture (its camera is gone).
  BOOL CameraGone() const;

  // Writes the next still <n>.bmp or <n>.jpg into the save folder and <n>.grv beside it.
  // FALSE, with a message and nothing marked saved, when the still cannot be written or read
  // back or the result file cannot be written completely.
  BOOL CaptureStill();

  // The result list's callback: a result added marks the results changed.
  static void OnResultListEvent(int nEvent, int nResultID, void* pUser, CResultList* pList);

  CVideoInterface* m_pVideo;  // borrowed from the video manager, never freed here
  int m_nUnit;
  CString m_strScaleName;
  CArray<S_CalibData, const S_CalibData&> m_arrCalib;
  HTOOLOBJECT m_hResultList;
  BOOL m_bResultsChanged;
  // The main frame found the camera gone (and says so); the video started again clears it.
  BOOL m_bCameraFoundGone;

protected:
  afx_msg void OnCapture();
  afx_msg void OnSaveAsBmp();
  afx_msg void OnSaveAsJpg();
  // Nothing for an empty result list; otherwise its Excel export.
  afx_msg void OnExportExcel();
  afx_msg void OnExportWord();
  afx_msg void OnRecord();
  afx_msg void OnUpdateRecord(CCmdUI* pCmdUI);
  afx_msg void OnCloseVideo();

  DECLARE_MESSAGE_MAP()
};
