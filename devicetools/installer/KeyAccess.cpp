// The access list of a key read, an Administrators entry merged in, and written back.
#include "devicetools/installer/KeyAccess.h"

#include <aclapi.h>

#include <vector>

#include "devicetools/installer/InstallerPlaces.h"

namespace setuvia {
namespace {

// The key's access list with full access for Administrators merged in, written to the key.
bool MergeAdministratorsEntry(HKEY key) {
  // With no buffer the first call serves to learn the size, so ERROR_INSUFFICIENT_BUFFER is the
  // expected answer here and even ERROR_SUCCESS ends the merge.
  DWORD bytes = 0;
  LONG result = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &bytes);
  if (result != ERROR_INSUFFICIENT_BUFFER || bytes == 0) {
    ReportSystemError("RegGetKeySecurity", static_cast<DWORD>(result));
    return false;
  }
  std::vector<BYTE> descriptor(bytes);
  result = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &bytes);
  if (result != ERROR_SUCCESS) {
    ReportSystemError("RegGetKeySecurity", static_cast<DWORD>(result));
    return false;
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  // Will point into `descriptor`, not to memory of its own: the vector has to outlive
  // SetEntriesInAclW, and this list must not be freed.
  PACL oldList = nullptr;
  if (!GetSecurityDescriptorDacl(descriptor.data(), &present, &oldList, &defaulted)) {
    ReportSystemError("GetSecurityDescriptorDacl", GetLastError());
    return false;
  }
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                0, 0, &administrators)) {
    ReportSystemError("AllocateAndInitializeSid", GetLastError());
    return false;
  }
  EXPLICIT_ACCESSW entry{};
  entry.grfAccessPermissions = KEY_ALL_ACCESS;
  entry.grfAccessMode = GRANT_ACCESS;
  // The entry covers this key and is not passed down, which is why DeleteInstance grants again on
  // every subkey before deleting it.
  entry.grfInheritance = NO_INHERITANCE;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = TRUSTEE_IS_GROUP;
  entry.Trustee.ptstrName = static_cast<LPWSTR>(administrators);
  PACL newList = nullptr;
  // Merging into the old list keeps its other entries; when the descriptor carries no list, the
  // new one holds just the Administrators entry.
  const DWORD merged = SetEntriesInAclW(1, &entry, present ? oldList : nullptr, &newList);
  bool granted = false;
  if (merged != ERROR_SUCCESS) {
    ReportSystemError("SetEntriesInAcl", merged);
  } else {
    // This descriptor merely refers to `newList`, so the list may be released only after
    // RegSetKeySecurity has used it.
    SECURITY_DESCRIPTOR update;
    if (!InitializeSecurityDescriptor(&update, SECURITY_DESCRIPTOR_REVISION)) {
      ReportSystemError("InitializeSecurityDescriptor", GetLastError());
    } else if (!SetSecurityDescriptorDacl(&update, TRUE, newList, FALSE)) {
      ReportSystemError("SetSecurityDescriptorDacl", GetLastError());
    } else {
      result = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &update);
      if (result != ERROR_SUCCESS) {
        ReportSystemError("RegSetKeySecurity", static_cast<DWORD>(result));
      } else {
        granted = true;
      }
    }
    LocalFree(newList);
  }
  FreeSid(administrators);
  return granted;
}

}  // namespace

bool GrantAdministrators(HKEY parent, const wchar_t* subkey) {
  HKEY key = nullptr;
  // Asks for no more than reading and rewriting the access list, so the open can succeed on a key
  // that does not yet give the caller full access.
  const LONG opened = RegOpenKeyExW(parent, subkey, 0, READ_CONTROL | WRITE_DAC, &key);
  // Silent because callers try subkeys that may not exist, such as an instance's Control or
  // LogConf.
  if (opened == ERROR_FILE_NOT_FOUND) return false;
  if (opened != ERROR_SUCCESS) {
    ReportSystemError("RegOpenKeyEx", static_cast<DWORD>(opened));
    return false;
  }
  const bool granted = MergeAdministratorsEntry(key);
  RegCloseKey(key);
  return granted;
}

}  // namespace setuvia
