#include "utils/UnhandledFaultReport.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

constexpr int kMostFrames = 32;

// Copied at installation: the report may come after the caller's string is gone.
char g_program[64] = "";

// Written with WriteFile from a buffer on the stack: the faulting thread may hold the C
// library's locks.
void Say(const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// "module+0xoffset", or the bare address outside every module (a call through a stale pointer).
void SayPlace(DWORD64 address) {
  char line[MAX_PATH + 64];
  HMODULE module = nullptr;
  wchar_t path[MAX_PATH];
  if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(address), &module) &&
      GetModuleFileNameW(module, path, MAX_PATH) != 0) {
    const wchar_t* name = std::wcsrchr(path, L'\\');
    std::snprintf(line, sizeof line, "  %ls+0x%llx\n", name ? name + 1 : path,
                  static_cast<unsigned long long>(address - reinterpret_cast<DWORD64>(module)));
  } else {
    std::snprintf(line, sizeof line, "  0x%016llx (in no module)\n", static_cast<unsigned long long>(address));
  }
  Say(line);
}

bool Readable(DWORD64 address, std::size_t bytes) {
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) == 0) return false;
  const DWORD64 end = reinterpret_cast<DWORD64>(region.BaseAddress) + region.RegionSize;
  const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE;
  return region.State == MEM_COMMIT && (region.Protect & readable) != 0 && (region.Protect & PAGE_GUARD) == 0 &&
         address + bytes <= end;
}

LONG WINAPI ReportAndEnd(EXCEPTION_POINTERS* fault) {
  const EXCEPTION_RECORD& record = *fault->ExceptionRecord;
  char line[224];
  std::snprintf(line, sizeof line, "%s: unhandled exception 0x%08lX at 0x%p in thread %04lx", g_program,
                record.ExceptionCode, record.ExceptionAddress, GetCurrentThreadId());
  Say(line);
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    const ULONG_PTR kind = record.ExceptionInformation[0];
    std::snprintf(line, sizeof line, " (%s of 0x%llx)", kind == 8 ? "execute" : kind == 1 ? "write" : "read",
                  static_cast<unsigned long long>(record.ExceptionInformation[1]));
    Say(line);
  }
  Say("\n");
  CONTEXT context = *fault->ContextRecord;
  for (int frame = 0; frame < kMostFrames && context.Rip != 0; ++frame) {
    SayPlace(context.Rip);
    DWORD64 imageBase = 0;
    PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
    if (function) {
      void* handlerData = nullptr;
      DWORD64 establisher = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &establisher,
                       nullptr);
    } else {
      // A leaf function, or no code at all (the call went to a stale address): the caller's
      // return address is on top of the stack, when the stack pointer still points at memory.
      if (!Readable(context.Rsp, sizeof(DWORD64))) break;
      context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
      context.Rsp += sizeof(DWORD64);
    }
  }
  TerminateProcess(GetCurrentProcess(), record.ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void EndOnUnhandledFaults(const char* program) {
  std::snprintf(g_program, sizeof g_program, "%s", program);
  SetUnhandledExceptionFilter(ReportAndEnd);
}
