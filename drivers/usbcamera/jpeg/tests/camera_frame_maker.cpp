/*
 * Makes test frames from real pictures and decodes the same data with libjpeg for comparison. A
 * picture is loaded as RGB, coded as a 4:2:2 JPEG file and cut down to a five-byte header and its
 * scan; ToJpegFile goes the other way and puts marker segments back, so that ReferenceDecode can
 * read a camera frame. Both directions must agree on Huffman tables, sampling and quantisation
 * set, because the stripped frame carries only the set's index. Errors, libjpeg's included, are
 * thrown as std::runtime_error.
 */
#include "camera_frame_maker.h"

#include "drivers/usbcamera/jpeg/huffman_spec.h"
#include "drivers/usbcamera/jpeg/quant_sets.h"
#include "drivers/usbcamera/jpeg/zigzag.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>

namespace usbcamera::jpeg::testing {
namespace {

// libjpeg does not expect error_exit to return, and its default ends the process. Throwing instead
// leads to the catch blocks, which destroy the libjpeg object.
[[noreturn]] void ThrowLibjpegError(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, message);
  throw std::runtime_error(message);
}

void SetHuffmanTable(JHUFF_TBL* table, const HuffmanSpec& spec) {
  std::memset(table->bits, 0, sizeof table->bits);
  std::memset(table->huffval, 0, sizeof table->huffval);
  // libjpeg leaves bits[0] unused and keeps the count for length n in bits[n], while the spec
  // starts with length 1 at index 0.
  for (int i = 0; i < 16; ++i) table->bits[i + 1] = spec.bits[i];
  for (std::size_t i = 0; i < spec.values.size(); ++i) table->huffval[i] = spec.values[i];
  table->sent_table = FALSE;
}

void SetQuantTable(jpeg_compress_struct& info, int slot, const QuantTable& zigzag) {
  if (info.quant_tbl_ptrs[slot] == nullptr) {
    // The table is allocated from the compress object's own memory and goes when that is
    // destroyed.
    info.quant_tbl_ptrs[slot] = jpeg_alloc_quant_table(reinterpret_cast<j_common_ptr>(&info));
  }
  // libjpeg keeps quantval in natural order, so the zigzag entries are spread out here.
  for (int k = 0; k < 64; ++k) info.quant_tbl_ptrs[slot]->quantval[kZigzagToNatural[k]] = zigzag[k];
  info.quant_tbl_ptrs[slot]->sent_table = FALSE;
}

}  // namespace

RgbPicture LoadPicture(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  // Has to follow jpeg_std_error, which fills in the default handlers, and precede the create
  // call, which can already report an error.
  errors.error_exit = ThrowLibjpegError;
  jpeg_create_decompress(&info);
  RgbPicture picture;
  try {
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header chooses a default output colour space, so the choice of RGB comes after it
    // and before decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    while (info.output_scanline < info.output_height) {
      // libjpeg advances output_scanline by the rows it delivers, so it serves as both loop
      // counter and row offset.
      JSAMPROW row = picture.rgb.data() + std::size_t{info.output_scanline} * picture.width * 3;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  } catch (...) {
    jpeg_destroy_decompress(&info);
    throw;
  }
  jpeg_destroy_decompress(&info);
  return picture;
}

std::vector<std::uint8_t> EncodeWithCameraTables(const RgbPicture& picture, int quantIndex) {
  const QuantSet set = ComputeQuantSet(quantIndex);
  return EncodeWithTables(picture, set.luminance, set.chrominance);
}

std::vector<std::uint8_t> EncodeWithTables(const RgbPicture& picture, const QuantTable& luminance,
                                           const QuantTable& chrominance) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  errors.error_exit = ThrowLibjpegError;
  jpeg_create_compress(&info);
  // Given null, jpeg_mem_dest allocates the buffer itself and may move it as the file grows.
  // Pointer and size are final only after jpeg_finish_compress, and the buffer is freed here with
  // std::free.
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
  std::vector<std::uint8_t> file;
  try {
    jpeg_mem_dest(&info, &output, &outputSize);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set, and must come before the settings below because it
    // overwrites sampling and tables with defaults. It also allocates the Huffman tables that
    // SetHuffmanTable writes through.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    // The default for YCbCr halves chroma in both directions; a vertical factor of 1 for Y leaves
    // it halved horizontally only.
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 1;
    for (int c = 1; c < 3; ++c) {
      info.comp_info[c].h_samp_factor = 1;
      info.comp_info[c].v_samp_factor = 1;
    }
    SetQuantTable(info, 0, luminance);
    SetQuantTable(info, 1, chrominance);
    SetHuffmanTable(info.dc_huff_tbl_ptrs[0], DcLuminanceSpec());
    SetHuffmanTable(info.ac_huff_tbl_ptrs[0], AcLuminanceSpec());
    SetHuffmanTable(info.dc_huff_tbl_ptrs[1], DcChrominanceSpec());
    SetHuffmanTable(info.ac_huff_tbl_ptrs[1], AcChrominanceSpec());
    // Optimised coding would replace the tables set above with ones computed from the picture,
    // which the camera frame has no room to carry.
    info.optimize_coding = FALSE;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      // libjpeg's row type is not const, but compression only reads the samples.
      JSAMPROW row = const_cast<std::uint8_t*>(picture.rgb.data()) +
                     std::size_t{info.next_scanline} * picture.width * 3;
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    file.assign(output, output + outputSize);
  } catch (...) {
    jpeg_destroy_compress(&info);
    std::free(output);
    throw;
  }
  jpeg_destroy_compress(&info);
  std::free(output);
  return file;
}

std::vector<std::uint8_t> ToCameraFrame(const std::vector<std::uint8_t>& jpegFile, int width,
                                        int quantIndex) {
  // Walk the marker segments after SOI up to and including SOS.
  std::size_t position = 2;
  while (true) {
    if (position + 4 > jpegFile.size() || jpegFile[position] != 0xFF) {
      throw std::runtime_error("no scan in the JPEG file");
    }
    const std::uint8_t marker = jpegFile[position + 1];
    // The length counts its own two bytes but not the marker's, so a segment of length 67 moves
    // the position on by 69.
    const std::size_t length = std::size_t{jpegFile[position + 2]} << 8 | jpegFile[position + 3];
    position += 2 + length;
    if (marker == 0xDA) break;
  }
  const std::size_t end = jpegFile.size() - 2;
  if (jpegFile[end] != 0xFF || jpegFile[end + 1] != 0xD9) {
    throw std::runtime_error("the JPEG file does not end with EOI");
  }
  // Width is stored in units of 8, so 640 becomes 80 and 2040 is the largest that fits the byte.
  // quantIndex must be the set the file was coded with, since ToJpegFile chooses its tables by it.
  std::vector<std::uint8_t> frame = {0xFF, 0xD8, static_cast<std::uint8_t>(width / 8), 0,
                                     static_cast<std::uint8_t>(quantIndex)};
  frame.insert(frame.end(), jpegFile.begin() + static_cast<std::ptrdiff_t>(position),
               jpegFile.end());
  return frame;
}

namespace {

void PutSegment(std::vector<std::uint8_t>& out, std::uint8_t marker,
                const std::vector<std::uint8_t>& body) {
  out.push_back(0xFF);
  out.push_back(marker);
  // Includes the two length bytes and is written high byte first: the 130-byte body with two
  // quantisation tables gives 132, or 00 84.
  const std::size_t length = body.size() + 2;
  out.push_back(static_cast<std::uint8_t>(length >> 8));
  out.push_back(static_cast<std::uint8_t>(length));
  out.insert(out.end(), body.begin(), body.end());
}

// The high half of classAndId is 0 for DC and 1 for AC, the low half is the table number; 0x10 is
// AC table 0.
void PutHuffman(std::vector<std::uint8_t>& body, int classAndId, const HuffmanSpec& spec) {
  body.push_back(static_cast<std::uint8_t>(classAndId));
  body.insert(body.end(), spec.bits.begin(), spec.bits.end());
  body.insert(body.end(), spec.values.begin(), spec.values.end());
}

}  // namespace

std::vector<std::uint8_t> ToJpegFile(const std::vector<std::uint8_t>& cameraFrame, int width,
                                     int height) {
  // Seven bytes are the five-byte header and the end marker; the check also covers the read of
  // byte 4 below.
  if (cameraFrame.size() < 7) throw std::runtime_error("camera frame too short");
  // The mask keeps the index within the 0..15 that ComputeQuantSet requires.
  const QuantSet set = ComputeQuantSet(cameraFrame[4] & 0x0F);
  std::vector<std::uint8_t> file = {0xFF, 0xD8};
  std::vector<std::uint8_t> dqt = {0x00};
  dqt.insert(dqt.end(), set.luminance.begin(), set.luminance.end());
  dqt.push_back(0x01);
  dqt.insert(dqt.end(), set.chrominance.begin(), set.chrominance.end());
  PutSegment(file, 0xDB, dqt);
  // Each component gives its id, sampling factors and quantisation table: 0x21 makes Y twice as
  // wide as the chroma, which has 0x11 and shares table 1.
  PutSegment(file, 0xC0,
             {8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
              static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 3,
              1, 0x21, 0, 2, 0x11, 1, 3, 0x11, 1});
  std::vector<std::uint8_t> dht;
  PutHuffman(dht, 0x00, DcLuminanceSpec());
  PutHuffman(dht, 0x10, AcLuminanceSpec());
  PutHuffman(dht, 0x01, DcChrominanceSpec());
  PutHuffman(dht, 0x11, AcChrominanceSpec());
  PutSegment(file, 0xC4, dht);
  // Y uses DC and AC table 0, U and V table 1, matching the ids written above; 0, 63, 0 is the
  // full coefficient range of a baseline scan.
  PutSegment(file, 0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
  // The end marker is copied with the scan, so none is added.
  file.insert(file.end(), cameraFrame.begin() + 5, cameraFrame.end());
  return file;
}

Planes ReferenceDecode(const std::vector<std::uint8_t>& jpegFile, int* warnings) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  errors.error_exit = ThrowLibjpegError;
  // Silences the text only; libjpeg's standard handler still counts warnings in num_warnings.
  errors.output_message = [](j_common_ptr) {};
  jpeg_create_decompress(&info);
  Planes planes;
  try {
    jpeg_mem_src(&info, jpegFile.data(), jpegFile.size());
    jpeg_read_header(&info, TRUE);
    // Raw output gives the planes as sampled, without upsampling or colour conversion, and has to
    // be chosen before decompression starts.
    info.raw_data_out = TRUE;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    const std::size_t width = info.image_width;
    const std::size_t height = info.image_height;
    // Raw output is written in whole blocks, so these sizes fit only a width divisible by 16 and a
    // height divisible by 8.
    planes.y.resize(width * height);
    planes.u.resize(width / 2 * height);
    planes.v.resize(width / 2 * height);
    while (info.output_scanline < info.image_height) {
      const std::size_t top = info.output_scanline;
      JSAMPROW yRows[8], uRows[8], vRows[8];
      for (std::size_t row = 0; row < 8; ++row) {
        yRows[row] = planes.y.data() + (top + row) * width;
        uRows[row] = planes.u.data() + (top + row) * (width / 2);
        vRows[row] = planes.v.data() + (top + row) * (width / 2);
      }
      JSAMPARRAY components[3] = {yRows, uRows, vRows};
      // With vertical sampling 1 throughout, one row of units is 8 lines in all three planes, and
      // each call advances output_scanline by 8.
      if (jpeg_read_raw_data(&info, components, 8) != 8) {
        throw std::runtime_error("libjpeg returned a short row group");
      }
    }
    jpeg_finish_decompress(&info);
  } catch (...) {
    jpeg_destroy_decompress(&info);
    throw;
  }
  // Read after finishing, so that warnings raised while the rest of the file is consumed are
  // counted too.
  if (warnings != nullptr) *warnings = static_cast<int>(errors.num_warnings);
  jpeg_destroy_decompress(&info);
  return planes;
}

}  // namespace usbcamera::jpeg::testing
