#pragma once
// CStaticShowImage: a static control that shows one picture, held as 24-bit pixels (blue,
// green, red; bottom row first; rows padded to 4 bytes) after it went through a bitmap of the
// screen, stretched over the whole control; the black frame shows only while it is empty.

#include <windows.h>

#include <framework/framework.h>
#include <framework/Static.h>

// The 40-byte header of an uncompressed picture (a negative height: top row first), no palette.
BITMAPINFO DibHeader(int nWidth, int nHeight, WORD nBitCount);

class CStaticShowImage : public CStatic {
 public:
  CStaticShowImage();
  ~CStaticShowImage() override;
  CStaticShowImage(const CStaticShowImage&) = delete;
  CStaticShowImage& operator=(const CStaticShowImage&) = delete;

  // Decodes the file and shows it; a file that does not decode, or a picture whose bitmap or
  // block cannot be made, leaves the control as it was. FALSE then.
  BOOL ShowFile(const CString& strPath);
  // Shows a device-independent bitmap drawn 1 : 1; null arguments, a header that is not a
  // 40-byte one, or a picture that cannot be made leave the control as it was. FALSE then.
  BOOL ShowDIB(const void* pBits, const BITMAPINFO* pInfo);
  // With a picture: its width and height and a new copy of its pixels (stride x height bytes)
  // that the caller frees with delete[]. Without one: 0 x 0 and null.
  void CopyDIB(int* pWidth, int* pHeight, BYTE** ppBits) const;

  BYTE* m_pBits = nullptr;       // null until the first picture
  BITMAPINFO* m_pInfo = nullptr;  // a 24-bit header with room for one colour entry

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // Makes a bitmap compatible with the screen of w x h, lets `draw` paint it at 0, 0, reads it
  // back and takes it as the shown picture.
  template <class Draw>
  BOOL TakeFromScreenBitmap(int nWidth, int nHeight, Draw draw);
};
