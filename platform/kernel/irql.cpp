/*
 * Keeps the current level per thread, starting at passive. Raising returns the level that the
 * matching lowering must restore; an equal level is accepted, while a move the wrong way ends the
 * process.
 */
#include "kernel/irql.h"

#include <cstdio>
#include <cstdlib>

namespace kernel {
namespace {
thread_local Irql current_irql = Irql::Passive;
}

Irql CurrentIrql() { return current_irql; }

Irql RaiseIrql(Irql level) {
  const Irql previous = current_irql;
  if (level < previous) KernelFault("RaiseIrql to a lower level");
  current_irql = level;
  return previous;
}

void LowerIrql(Irql previous) {
  if (previous > current_irql) KernelFault("LowerIrql to a higher level");
  current_irql = previous;
}

void KernelFault(const char* what) {
  std::fprintf(stderr, "kernel fault: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace kernel
