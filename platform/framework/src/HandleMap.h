#pragma once
// One map from Windows handles to the framework objects that wrap them (windows, device
// contexts, GDI objects, menus). An object attached to its handle is permanent; FromHandle of
// a handle without one makes a temporary wrapper that does not own the handle and lives until
// DeleteTemp (the class library deletes them at idle time).

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

template <class HANDLE_T, class OBJECT>
class CHandleMap {
public:
  // How a wrapper is given its handle, and made to let go of it before a temporary is deleted.
  using SetHandleFn = void (*)(OBJECT* pObject, HANDLE_T h);

  explicit CHandleMap(SetHandleFn pfnSetHandle) : m_pfnSetHandle(pfnSetHandle) {}

  void SetPermanent(HANDLE_T h, OBJECT* pObject) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_permanent[h] = pObject;
  }

  // Forgets h when pObject is the object attached to it (Detach of that object).
  void RemovePermanent(HANDLE_T h, OBJECT* pObject) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_permanent.find(h);
    if (it != m_permanent.end() && it->second == pObject) m_permanent.erase(it);
  }

  OBJECT* LookupPermanent(HANDLE_T h) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_permanent.find(h);
    return it == m_permanent.end() ? nullptr : it->second;
  }

  // The permanent object of h when it is a T, else a temporary T wrapping h; NULL for NULL.
  template <class T>
  T* FromHandle(HANDLE_T h) {
    if (h == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    auto permanent = m_permanent.find(h);
    if (permanent != m_permanent.end()) {
      if (T* pObject = dynamic_cast<T*>(permanent->second)) return pObject;
    }
    std::unique_ptr<OBJECT>& temporary = m_temporary[h];
    if (T* pObject = dynamic_cast<T*>(temporary.get())) return pObject;
    if (temporary) m_retired.push_back(std::move(temporary));  // a wrapper of another class
    T* pObject = new T;
    m_pfnSetHandle(pObject, h);
    temporary.reset(pObject);
    return pObject;
  }

  void DeleteTemp() {
    std::unordered_map<HANDLE_T, std::unique_ptr<OBJECT>> temporary;
    std::vector<std::unique_ptr<OBJECT>> retired;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      temporary.swap(m_temporary);
      retired.swap(m_retired);
    }
    for (auto& entry : temporary) m_pfnSetHandle(entry.second.get(), nullptr);
    for (auto& pObject : retired) m_pfnSetHandle(pObject.get(), nullptr);
  }

private:
  SetHandleFn m_pfnSetHandle;
  std::mutex m_lock;
  std::unordered_map<HANDLE_T, OBJECT*> m_permanent;
  std::unordered_map<HANDLE_T, std::unique_ptr<OBJECT>> m_temporary;
  std::vector<std::unique_ptr<OBJECT>> m_retired;
};
