#pragma once
// Full access to a registry key for the local Administrators group, added to the key's access
// list beside the entries already there.
#include <windows.h>

namespace setuvia {

// Adds the entry to `parent`\`subkey`. A missing key is left alone (false); failures of the
// security calls are written to standard error.
bool GrantAdministrators(HKEY parent, const wchar_t* subkey);

}  // namespace setuvia
