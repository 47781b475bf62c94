#pragma once
// The exports a test drives a tools manager with, taken by name from a build of the library
// that the test loads itself (the Chinese build, beside the English one it links).

#include "api/ResultListApi.h"
#include "api/ToolDllApi.h"
#include "api/ToolsManagerApi.h"

struct LibraryExports {
  explicit LibraryExports(const wchar_t* module) : library(LoadLibraryW(module)) {
    if (library == nullptr) return;
    Get(createManager, "QV_ToolDll_CreateToolsManagerImage");
    Get(createList, "QV_ToolDll_CreateResultList");
    Get(deleteObject, "QV_ToolDll_DeleteObject");
    Get(init, "QV_ToolsManager_Init");
    Get(setInfo, "QV_ToolsManager_SetInfo");
    Get(command, "QV_ToolsManager_OnCommand");
    Get(down, "QV_ToolsManager_OnLButtonDown");
    Get(up, "QV_ToolsManager_OnLButtonUp");
    Get(reset, "QV_ToolsManager_Reset");
    Get(drawObjectResult, "QV_ToolsManager_DrawObjectResult");
    Get(getAt, "QV_ResultList_GetAt");
    Get(getSize, "QV_ResultList_GetSize");
  }
  ~LibraryExports() {
    if (library != nullptr) FreeLibrary(library);
  }
  LibraryExports(const LibraryExports&) = delete;
  LibraryExports& operator=(const LibraryExports&) = delete;

  bool Complete() const {
    return library && createManager && createList && deleteObject && init && setInfo &&
           command && down && up && reset && drawObjectResult && getAt && getSize;
  }

  HMODULE library;
  decltype(&QV_ToolDll_CreateToolsManagerImage) createManager = nullptr;
  decltype(&QV_ToolDll_CreateResultList) createList = nullptr;
  decltype(&QV_ToolDll_DeleteObject) deleteObject = nullptr;
  decltype(&QV_ToolsManager_Init) init = nullptr;
  decltype(&QV_ToolsManager_SetInfo) setInfo = nullptr;
  decltype(&QV_ToolsManager_OnCommand) command = nullptr;
  decltype(&QV_ToolsManager_OnLButtonDown) down = nullptr;
  decltype(&QV_ToolsManager_OnLButtonUp) up = nullptr;
  decltype(&QV_ToolsManager_Reset) reset = nullptr;
  decltype(&QV_ToolsManager_DrawObjectResult) drawObjectResult = nullptr;
  decltype(&QV_ResultList_GetAt) getAt = nullptr;
  decltype(&QV_ResultList_GetSize) getSize = nullptr;

 private:
  // Through void*: an export's address is a plain pointer until its type is given back.
  template <class F>
  void Get(F& f, const char* name) {
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  }
};
