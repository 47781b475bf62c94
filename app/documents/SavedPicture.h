#pragma once
// The composed picture of a video or image document as the files of Save As BMP and Save As
// JPG.

#include <framework/framework.h>

#include <functional>
#include <vector>

// The BMP file of a bottom-up 24-bit picture whose rows are padded to 4 bytes: the file
// header ("BM", size field 0, reserved 0, pixel offset 54), the 40-byte header, then every
// row, bottom row first. FALSE when the sizes are not positive or the bits are too few.
BOOL BuildSavedBitmap(int nWidth, int nHeight, const std::vector<BYTE>& bits, std::vector<BYTE>& file);

// The file dialog of Save As BMP ("Save bitmap", BMP files, default extension bmp) or of Save
// As JPG ("SaveAs JPG", JPG files, jpg), read-only box hidden, asking before it overwrites.
// FALSE when cancelled.
BOOL AskSavedPicturePath(BOOL bBitmap, CString& strPath);

// Writes the BMP file of a composed picture (bottom-up 24-bit rows padded to 4 bytes). A file
// that cannot be created gets the framework's file-error message; bits that make no picture,
// a failed write or a file that does not read back as the picture (it is removed) show
// lpszWriteFailed.
void WriteSavedBitmap(const CString& strPath, int nWidth, int nHeight, const std::vector<BYTE>& bits,
                      LPCWSTR lpszWriteFailed);

// Encodes a composed picture into the format its file name's extension selects (jpg gives a
// JPEG of full quality). An extension without an encoder writes nothing and is named in a
// message; a file that cannot be written or does not read back as the picture (it is removed)
// shows lpszWriteFailed.
void WriteSavedPicture(const CString& strPath, int nWidth, int nHeight, const std::vector<BYTE>& bits,
                       LPCWSTR lpszWriteFailed);

// Fills in the composed picture: width, height and bottom-up 24-bit rows padded to 4 bytes;
// FALSE when there is none.
using ComposeSavedPicture = std::function<BOOL(int& nWidth, int& nHeight, std::vector<BYTE>& bits)>;

// A document's Save As BMP (bBitmap) or Save As JPG: the file dialog, then the composed picture
// written as above; a picture that cannot be composed shows lpszWriteFailed.
void SaveComposedPictureAs(BOOL bBitmap, const ComposeSavedPicture& compose, LPCWSTR lpszWriteFailed);
