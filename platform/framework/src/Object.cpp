// CObject and run-time class information, with the registry of classes creatable by name.
#include "framework/Object.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "framework/String.h"

namespace {
// Gives objects run-time class information and keeps a list of classes that can be found and
// created by name. AFX_CLASSINIT objects add a class when constructed and remove it when
// destroyed, and FromName searches the list under the same mutex. Kind checks do not use the list:
// they follow the base class functions from one CRuntimeClass to the next. Mutex and list are
// never destroyed, so registrations may still be removed during static destruction.
std::mutex& ClassesLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}
std::vector<CRuntimeClass*>& Classes() {
  static auto* classes = new std::vector<CRuntimeClass*>;
  return *classes;
}
}  // namespace

// The schema 0xFFFF marks a class that is not serializable, and the null base function ends every
// walk up the hierarchy here.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                             nullptr};

CRuntimeClass* CObject::GetThisClass() { return const_cast<CRuntimeClass*>(&classCObject); }

CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

CRuntimeClass* CRuntimeClass::GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

// The walk starts at the class itself, so a class counts as derived from itself. Classes are
// compared by address, not by name, and a null argument gives FALSE.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* pClass = this; pClass != nullptr; pClass = pClass->GetBaseClass()) {
    if (pClass == pBaseClass) return TRUE;
  }
  return FALSE;
}

// Names are compared exactly, with case. If two classes share a name, the one registered first is
// found.
CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(ClassesLock());
  for (CRuntimeClass* pClass : Classes()) {
    if (std::strcmp(pClass->m_lpszClassName, lpszClassName) == 0) return pClass;
  }
  return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  return FromName(AfxWideToNarrow(lpszClassName, -1).c_str());
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  // FromName has released the mutex by the time the object is created, so a constructor may look
  // up classes itself without a deadlock.
  CRuntimeClass* pClass = FromName(lpszClassName);
  return pClass ? pClass->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR lpszClassName) {
  CRuntimeClass* pClass = FromName(lpszClassName);
  return pClass ? pClass->CreateObject() : nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass) {
  std::lock_guard<std::mutex> guard(ClassesLock());
  Classes().push_back(pNewClass);
}

AFX_CLASSINIT::~AFX_CLASSINIT() {
  std::lock_guard<std::mutex> guard(ClassesLock());
  std::erase(Classes(), m_pClass);
}
