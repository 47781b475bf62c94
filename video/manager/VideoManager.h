#pragma once
// CVideoManager: the one manager of the process. It knows the module names of this library and
// of both back ends, the enabled names of table VideoManager, the back ends' module managers
// (made only for enabled back ends), and every video it handed out and has not released. It
// offers the usable sources in dialog 158 and the enabling of back ends in dialog 14000.

#include <framework/framework.h>

#include "video/interface/VideoInterface.h"
#include "video/manager/VideoBackEnd.h"

class CVideoManager : public CVideoArray {
public:
  // strOwnModuleName: entry 0 of the module names. The back ends' exports are kept, not called.
  CVideoManager(const CString& strOwnModuleName, const CVideoBackEnd& dshow, const CVideoBackEnd& vfw);
  ~CVideoManager();  // releases the back ends
  CVideoManager(const CVideoManager&) = delete;
  CVideoManager& operator=(const CVideoManager&) = delete;

  // The module names, the enabled names (a data source that cannot be read is reported to the
  // user and enables nothing), then the enabled back ends.
  void Initialize();

  // One for each back end made: the entries dialog 158 offers.
  int GetUsableVideoNum();
  // Videos handed out and no longer held are released and dropped from the list first; then
  // dialog 158 and a new video of the chosen back end; NULL when nothing is usable, on Cancel,
  // or when the chosen back end makes no video.
  CVideoInterface* GetVideo();
  // Dialog 14000, refused silently while a handed-out video is started or held; after OK the
  // back ends are made again from the table.
  void VideoManagerConfig();

  // pVideo is a video this manager handed out and whose back end still lives.
  BOOL IsHandedOut(const CVideoInterface* pVideo) const;
  // strModuleName is one of the enabled names, exactly (case and version included).
  BOOL IsEnabled(const CString& strModuleName) const;

  CVideoArray* m_pVFWManager;
  CVideoArray* m_pDShowManager;
  CStringArray m_strModuleNames;
  CStringArray m_strEnabledNames;

private:
  void ReleaseLetGoVideos();
  void ReadEnabledNames();
  void CreateBackEnds();
  void ReleaseBackEnds();
  // The first name the back end reports, or "" when it reports none.
  static CString FirstModuleName(const CVideoBackEnd& backEnd);
  static void AppendModuleNames(const CVideoBackEnd& backEnd, CStringArray& names);

  CVideoBackEnd m_dshow;
  CVideoBackEnd m_vfw;
};
