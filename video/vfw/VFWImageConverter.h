#pragma once
// The image converter of the Video-for-Windows back end: the shared converter plus the
// conversion of the held picture into a DIB (info header and bits) through a compound file.
#include <vector>

#include "utils/ImageConverter.h"
#include "utils/ImageConverterModule.h"

class CVFWImageConverter : public CImageConverter {
 public:
  // The held picture as a DIB: `header` gets the info header with its colour table, `bits`
  // the pixel rows, both exactly as the BMP encoder lays them out. The picture passes through
  // the stream "StmImage" of the compound file kCompoundFilePath, which stays on disk.
  // FALSE when nothing is held or the BMP written there is not whole.
  BOOL ConvertToDIB(std::vector<BYTE>& bits, std::vector<BYTE>& header);
};
