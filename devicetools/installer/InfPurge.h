#pragma once
// Earlier copies of the family's INF in the Windows INF folder.
#include "devicetools/installer/InstallerFamily.h"
#include "devicetools/installer/InstallerPlaces.h"

namespace setuvia {

// Deletes <Windows>\inf\oem<n>.inf (n = 0..99) and its .pnf when its SourceDisksFiles section
// names the family's driver file with the value "1".
void PurgeOemInfs(const InstallerPlaces& places, const InstallerFamily& family);

}  // namespace setuvia
