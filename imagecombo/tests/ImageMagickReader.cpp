/*
 * Has ImageMagick on the Unix side of Wine decode a picture and brings its answer back through two
 * files beside that picture. A shell script leaves the format name in one and a PPM in the other;
 * the reader polls for the PPM, parses it and deletes both. A failure ends the call early with a
 * text in the error field.
 */
#include "imagecombo/tests/ImageMagickReader.h"

#include <windows.h>

#include <sstream>

#include "testsupport/HostProgram.h"
#include "testsupport/TestFiles.h"

namespace mosaicor_test {
namespace {

constexpr wchar_t kShell[] = L"Z:\\bin\\sh";

// Each char becomes one wchar_t with no decoding, which is exact for ASCII.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

std::uint32_t MagickPicture::At(int x, int y) const {
  // Rows are packed without padding: in a picture 100 wide, pixel (2, 1) starts at byte (100 + 2)
  // * 3 = 306.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

MagickPicture ReadWithImageMagick(const std::wstring& path) {
  MagickPicture picture;
  const std::wstring formatFile = path + L".magick.txt";
  const std::wstring pixelFile = path + L".magick.ppm";
  // Answers left by an earlier run would end the wait below at once.
  DeleteFileW(formatFile.c_str());
  DeleteFileW(pixelFile.c_str());
  const std::string source = testsupport::WineUnixPath(path);
  const std::string format = testsupport::WineUnixPath(formatFile);
  const std::string pixels = testsupport::WineUnixPath(pixelFile);
  if (source.empty() || format.empty() || pixels.empty()) {
    picture.error = "no Unix path";
    return picture;
  }
  // The answers appear under their names only once complete; the pixel file comes last, empty
  // when ImageMagick could not decode the picture.
  const std::string script = "identify -format '%m' '" + source + "' > '" + format + ".tmp' 2>/dev/null; convert '" +
                             source + "' -depth 8 ppm:'" + pixels + ".tmp' 2>/dev/null; mv '" + format + ".tmp' '" +
                             format + "'; mv '" + pixels + ".tmp' '" + pixels + "' 2>/dev/null || : > '" + pixels + "'";
  if (!testsupport::StartHostProgram(kShell, L"-c \"" + Widen(script) + L"\"")) {
    picture.error = "the shell could not be started";
    return picture;
  }
  // The script moves the pixel file into place last, so once it exists the format file has been
  // dealt with too.
  for (int waited = 0; GetFileAttributesW(pixelFile.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 50) {
    if (waited >= 30000) {
      picture.error = "ImageMagick gave no answer";
      return picture;
    }
    Sleep(50);
  }
  Sleep(50);
  picture.format = testsupport::ReadWholeFile(formatFile.c_str());
  const std::string ppm = testsupport::ReadWholeFile(pixelFile.c_str());
  DeleteFileW(formatFile.c_str());
  DeleteFileW(pixelFile.c_str());
  std::istringstream in(ppm);
  std::string magic;
  int maxValue = 0;
  in >> magic >> picture.width >> picture.height >> maxValue;
  // An empty pixel file leaves the magic empty and ends here. A maximum of 255 means one byte per
  // sample, which the size below relies on.
  if (magic != "P6" || picture.width <= 0 || picture.height <= 0 || maxValue != 255) {
    picture.error = "ImageMagick could not decode the picture";
    return picture;
  }
  // Exactly one whitespace byte parts the header from the pixels; skipping more could swallow
  // pixel bytes that look like whitespace.
  in.get();
  const size_t bytes = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3;
  const size_t start = static_cast<size_t>(in.tellg());
  if (ppm.size() < start + bytes) {
    picture.error = "short pixel data";
    return picture;
  }
  picture.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start),
                     ppm.begin() + static_cast<std::ptrdiff_t>(start + bytes));
  return picture;
}

}  // namespace mosaicor_test
