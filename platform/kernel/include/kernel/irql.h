#pragma once
#include <cstdint>

namespace kernel {

// Interrupt level of the running thread. Passive-level code may wait; dispatch-level code
// (deferred procedure calls, USB completion routines, code under a spin lock) may not, so work
// that must wait is handed to a work item, which runs at passive level on a worker thread.
enum class Irql : std::uint8_t { Passive = 0, Apc = 1, Dispatch = 2 };

constexpr Irql PASSIVE_LEVEL = Irql::Passive;
constexpr Irql APC_LEVEL = Irql::Apc;
constexpr Irql DISPATCH_LEVEL = Irql::Dispatch;

Irql CurrentIrql();

// Raises the calling thread to `level` (which must not be below the current one) and returns
// the previous level for LowerIrql.
Irql RaiseIrql(Irql level);
void LowerIrql(Irql previous);

// Runs a scope at a raised level.
class IrqlScope {
 public:
  explicit IrqlScope(Irql level) : previous_(RaiseIrql(level)) {}
  ~IrqlScope() { LowerIrql(previous_); }
  IrqlScope(const IrqlScope&) = delete;
  IrqlScope& operator=(const IrqlScope&) = delete;

 private:
  Irql previous_;
};

// Stops the process with `what`: a wait or other passive-only call made at dispatch level is a
// driver fault that must not go unnoticed.
[[noreturn]] void KernelFault(const char* what);

}  // namespace kernel
