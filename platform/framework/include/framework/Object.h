#pragma once
// CObject, the root of the framework's classes, with run-time class information and
// creation by class name (DECLARE_DYNAMIC / DYNCREATE / SERIAL and their IMPLEMENT_ forms).

#include "framework/Api.h"

class CArchive;
class CObject;

// What the framework knows of one class at run time.
struct FRAMEWORK_API CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                        // 0xFFFF for classes that are not serialisable
  CObject* (*m_pfnCreateObject)();       // NULL for classes that cannot be created by name
  CRuntimeClass* (*m_pfnGetBaseClass)(); // NULL for CObject

  CRuntimeClass* GetBaseClass() const;
  CObject* CreateObject() const;  // NULL when the class cannot be created by name
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // Classes declared DYNCREATE or SERIAL are known by name while their module is loaded.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  static CRuntimeClass* FromName(LPCWSTR lpszClassName);
  static CObject* CreateObject(LPCSTR lpszClassName);
  static CObject* CreateObject(LPCWSTR lpszClassName);
};

// Registers a creatable class by name for as long as the module that defines it is loaded.
struct FRAMEWORK_API AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
  ~AFX_CLASSINIT();
  AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
  AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;
  CRuntimeClass* m_pClass;
};

class FRAMEWORK_API CObject {
public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;
  virtual void Serialize(CArchive& ar);

  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;

  static const CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass();

protected:
  CObject() = default;
  // Objects of the framework are not copied implicitly (as in the class library); classes
  // that must be copyable (exceptions, geometry) say so themselves.
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                          \
public:                                                      \
  static const CRuntimeClass class##class_name;              \
  static CRuntimeClass* GetThisClass();                      \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)             \
  const CRuntimeClass class_name::class##class_name = {                                      \
      #class_name, static_cast<int>(sizeof(class class_name)), wSchema, pfnNew,              \
      &base_class_name::GetThisClass};                                                       \
  CRuntimeClass* class_name::GetThisClass() {                                                \
    return const_cast<CRuntimeClass*>(&class_name::class##class_name);                       \
  }                                                                                          \
  CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                             \
  CObject* class_name::CreateObject() { return new class_name; }                      \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF,                     \
                             class_name::CreateObject)                                \
  static const AFX_CLASSINIT _init_##class_name(class_name::GetThisClass());

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                       \
  CObject* class_name::CreateObject() { return new class_name; }                      \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema,                    \
                             class_name::CreateObject)                                \
  static const AFX_CLASSINIT _init_##class_name(class_name::GetThisClass());
