#include "app/documents/ResultBar.h"

#include "MainFrameResource.h"
#include "documents/VideoDoc.h"

BEGIN_MESSAGE_MAP(CDBarResult, CDialogBar)
  ON_MESSAGE(WM_INITDIALOG, &CDBarResult::OnInitDialog)
END_MESSAGE_MAP()

CDBarResult::CDBarResult() : m_pDocument(nullptr), m_hResultList{} {}

CDBarResult::~CDBarResult() = default;

void CDBarResult::DoDataExchange(CDataExchange* pDX) {
  CDialogBar::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RESULT_BAR_UNIT, m_cbUnit);
  DDX_Control(pDX, IDC_RESULT_BAR_MAGNIFICATION, m_cbMagnification);
  DDX_Control(pDX, IDC_RESULT_BAR_VALUES, m_listValues);
  DDX_Control(pDX, IDC_RESULT_BAR_OBJECTS, m_listObjects);
  DDX_Control(pDX, IDC_RESULT_BAR_SELECT_ALL, m_btnSelectAll);
}

LRESULT CDBarResult::OnInitDialog(WPARAM wParam, LPARAM lParam) { return HandleInitDialog(wParam, lParam); }

void CDBarResult::SetDocument(CDocument* pDocument) {
  m_pDocument = pDocument;
  m_hResultList = HTOOLOBJECT{};
  if (pDocument != nullptr && pDocument->IsKindOf(RUNTIME_CLASS(CVideoDoc))) {
    m_hResultList = static_cast<CVideoDoc*>(pDocument)->m_hResultList;
  }
}

void CDBarResult::OnResultListEvent(int, int, void*, CResultList*) {}
