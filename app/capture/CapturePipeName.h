#pragma once
// The name of the capture pipe, shared by the program that serves it and the relay that
// connects to it.

constexpr wchar_t kCapturePipeName[] = L"\\\\.\\pipe\\CapturePipe";
