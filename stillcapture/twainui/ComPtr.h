#pragma once
// A reference to a COM interface, released when it goes.
#include <unknwn.h>

namespace twinora {

template <class T>
class ComPtr {
public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { Reset(); }
  void Reset() {
    if (m_p != nullptr) m_p->Release();
    m_p = nullptr;
  }
  T** operator&() {
    Reset();
    return &m_p;
  }
  void** Out() { return reinterpret_cast<void**>(&*this); }
  T* operator->() const { return m_p; }
  T* get() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

private:
  T* m_p = nullptr;
};

}  // namespace twinora
