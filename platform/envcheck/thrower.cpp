/*
 * Builds and throws the exception in DLL code, keeping the caller's code.
 */
#include "thrower.h"

EnvcheckError::EnvcheckError(const char* what, int code) : std::runtime_error(what), code_(code) {}

void ThrowAcrossDll(int code) {
  throw EnvcheckError("thrown in the DLL", code);
}
