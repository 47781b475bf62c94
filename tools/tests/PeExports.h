#pragma once
// Reads the names of a PE file's export table straight from the file, without loading it.
#include <string>
#include <vector>

namespace measurix_test {

// The exported names, in table order. Throws std::runtime_error on a file that is not a
// well-formed PE image with an export directory.
std::vector<std::string> ReadExportNames(const std::wstring& path);

}  // namespace measurix_test
