#pragma once
#include <stdexcept>

#ifdef ENVCHECK_THROWER_BUILD
#define ENVCHECK_API __declspec(dllexport)
#else
#define ENVCHECK_API __declspec(dllimport)
#endif

// Thrown from inside the DLL; the catching program must see the same type.
class ENVCHECK_API EnvcheckError : public std::runtime_error {
 public:
  explicit EnvcheckError(const char* what, int code);
  int code() const { return code_; }

 private:
  int code_;
};

ENVCHECK_API void ThrowAcrossDll(int code);
