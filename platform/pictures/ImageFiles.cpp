// SPDX-License-Identifier: MIT
// JPEG through libjpeg with an error manager that returns, BMP through our DIB decoder.
#include "platform/pictures/ImageFiles.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <jpeglib.h>

namespace {

// Decodes JPEG and BMP bytes into pictures of 0xFFRRGGBB words and encodes such pictures as JPEG.
// ReadImageFile loads a size-limited file and picks a decoder by its first two bytes. The JPEG
// wrappers check arguments and own the strings and vectors, while the two Into functions drive
// libjpeg, whose errors jump back to a setjmp there. The BMP path works out where the pixels
// should start, closes a gap if there is one, and leaves the decoding to DecodeDibPicture. A
// failing decoder leaves out empty.
void Fail(std::string* error, std::string message) {
  // Callers may pass null when they do not want the reason.
  if (error) *error = std::move(message);
}

// The handlers get back from info->err to this struct by a cast, so manager must stay the first
// member. It lives on the stack of the function that called setjmp, which must still be running
// when a handler jumps.
struct TJpegErrors {
  jpeg_error_mgr manager;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires error_exit not to return, and its default ends the process. The text is
// formatted first, while info still holds the error's code and parameters.
void JpegErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// libjpeg prints warnings to stderr by default; they are counted instead.
void JpegOutputMessage(j_common_ptr) {}

// Called as the scans are read: a file with too many is refused before it has cost their work.
void JpegProgress(j_common_ptr info) {
  // Installed only on decompressors, so the cast from the common struct holds. Scan 64 still
  // passes and scan 65 jumps out.
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number <= kMaxJpegScans) return;
  auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
  std::snprintf(errors->message, sizeof errors->message, "picture has more than %d scans",
                kMaxJpegScans);
  std::longjmp(errors->jump, 1);
}

std::uint32_t ReadLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
std::uint16_t ReadLe16(const std::uint8_t* p) {
  // The bytes promote to int before the shift, so the cast only narrows a value that already fits:
  // 0x28 0x00 gives 40.
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Kept out of DecodeJpeg so no local with a destructor lives across the setjmp.
bool DecodeJpegInto(std::span<const std::uint8_t> bytes, TPicture& out, std::string& message,
                    bool strict) {
  // Both structs are declared before the setjmp so that the error branch can still reach them
  // after a jump.
  jpeg_decompress_struct info;
  TJpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  // jpeg_std_error fills in the whole manager, so the overrides must follow it.
  errors.manager.error_exit = JpegErrorExit;
  errors.manager.output_message = JpegOutputMessage;
  errors.message[0] = '\0';
  // Returns 0 when first called and 1 when a handler or a check below jumps back. It must be armed
  // before jpeg_create_decompress, which can itself report an error.
  if (setjmp(errors.jump)) {
    message = errors.message;
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  errors.progress = {};
  errors.progress.progress_monitor = JpegProgress;
  // Set after jpeg_create_decompress, which clears the struct and would drop the pointer.
  info.progress = &errors.progress;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Checked on the header alone, before anything is allocated for the pixels. The product is taken
  // in size_t: 8192x2048 is exactly the 16777216 allowed, while 8192x2049 is refused although both
  // sides fit.
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxImageSide ||
      info.image_height > kMaxImageSide ||
      std::size_t(info.image_width) * info.image_height > kMaxImagePixels) {
    std::snprintf(errors.message, sizeof errors.message, "picture of %ux%u pixels is too large",
                  info.image_width, info.image_height);
    // Own checks leave by the same jump as libjpeg's errors, so the message copy and the cleanup
    // exist once.
    std::longjmp(errors.jump, 1);
  }
  // jpeg_read_header chooses a default output space, so this goes after it and before
  // jpeg_start_decompress, which fixes the conversion. Each pixel then arrives as three bytes in
  // R, G, B order.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) {
    std::snprintf(errors.message, sizeof errors.message, "unsupported colour layout");
    std::longjmp(errors.jump, 1);
  }
  const int width = static_cast<int>(info.output_width);
  const int height = static_cast<int>(info.output_height);
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
  // Pool memory, so a longjmp leaks nothing: jpeg_destroy frees it.
  JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              static_cast<JDIMENSION>(width) * 3, 1);
  const JSAMPLE* row = rows[0];
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const int y = static_cast<int>(info.output_scanline);
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    // Bytes 12 34 56 (hex) become the word 0xFF123456.
    std::uint32_t* target = out.pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x)
      target[x] = 0xFF000000u | std::uint32_t(row[x * 3]) << 16 |
                  std::uint32_t(row[x * 3 + 1]) << 8 | row[x * 3 + 2];
  }
  jpeg_finish_decompress(&info);
  const long warnings = errors.manager.num_warnings;
  // Warnings let libjpeg carry on with filled-in data, so only a strict caller is refused. The
  // count is read after jpeg_finish_decompress, so that warnings from the tail of the file are
  // included.
  if (strict && warnings > 0) {
    (*errors.manager.format_message)(reinterpret_cast<j_common_ptr>(&info), errors.message);
    message = std::string("picture is damaged: ") + errors.message;
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_destroy_decompress(&info);
  return true;
}

// Expects a picture and quality already checked by EncodeJpeg, and takes plain pointers so that no
// object with a destructor is created after the setjmp. The caller frees the buffer.
bool EncodeJpegInto(const TPicture& picture, int quality, unsigned char** buffer,
                    unsigned long* size) {
  jpeg_compress_struct info;
  TJpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegErrorExit;
  errors.manager.output_message = JpegOutputMessage;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also reset the quantisation
  // tables, so jpeg_set_quality has to follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              static_cast<JDIMENSION>(picture.width) * 3, 1);
  JSAMPLE* row = rows[0];
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (info.next_scanline < info.image_height) {
    const std::uint32_t* source =
        picture.pixels.data() + static_cast<std::size_t>(info.next_scanline) * picture.width;
    for (int x = 0; x < picture.width; ++x) {
      // The casts keep the low byte, so the opaque top byte of the word is dropped.
      row[x * 3] = static_cast<JSAMPLE>(source[x] >> 16);
      row[x * 3 + 1] = static_cast<JSAMPLE>(source[x] >> 8);
      row[x * 3 + 2] = static_cast<JSAMPLE>(source[x]);
    }
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool DecodeJpeg(std::span<const std::uint8_t> bytes, TPicture& out, std::string* error,
                bool strict) {
  // Cleared before any check, so an early refusal does not leave the caller's previous picture in
  // place.
  out = {};
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
    Fail(error, "not a JPEG picture");
    return false;
  }
  std::string message;
  if (!DecodeJpegInto(bytes, out, message, strict)) {
    // The decoder may have sized and partly filled the picture before it failed.
    out = {};
    Fail(error, message.empty() ? "picture is damaged" : message);
    return false;
  }
  return true;
}

bool EncodeJpeg(const TPicture& picture, int quality, std::vector<std::uint8_t>& out) {
  out.clear();
  // The pixel count must match the dimensions exactly, because the encoder walks the rows by width
  // and height without further checks.
  if (picture.Empty() || picture.width > kMaxImageSide || picture.height > kMaxImageSide ||
      static_cast<std::size_t>(picture.width) * picture.height > kMaxImagePixels ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
    return false;
  quality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
  // Starting from null makes jpeg_mem_dest allocate with malloc, hence std::free below rather than
  // delete.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = EncodeJpegInto(picture, quality, &buffer, &size);
  if (ok && buffer) out.assign(buffer, buffer + size);
  std::free(buffer);
  return ok && !out.empty();
}

bool DecodeBmpFile(std::span<const std::uint8_t> bytes, TPicture& out, std::string* error) {
  out = {};
  constexpr std::size_t kFileHeader = 14;
  // 26 bytes are the file header plus the smallest DIB header, enough for the two reads below.
  if (bytes.size() < kFileHeader + 12 || bytes[0] != 'B' || bytes[1] != 'M') {
    Fail(error, "not a BMP picture");
    return false;
  }
  const std::uint32_t pixelOffset = ReadLe32(bytes.data() + 10);
  const std::uint32_t headerSize = ReadLe32(bytes.data() + kFileHeader);
  // Subtracting from the size, already known to be at least 26, avoids the wrap that adding to
  // headerSize could cause.
  if (headerSize < 12 || headerSize > bytes.size() - kFileHeader) {
    Fail(error, "BMP header is damaged");
    return false;
  }
  // The DIB decoder expects the pixels right after the header and palette; a file may leave
  // a gap before them, which is closed here.
  std::size_t expected = kFileHeader + headerSize;
  if (headerSize == 12) {
    const int bits = ReadLe16(bytes.data() + kFileHeader + 10);
    // Core palettes use three bytes an entry and are always full: 8 bits give 14 + 12 + 768 = 794.
    if (bits <= 8) expected += 3u * (1u << bits);
  } else if (headerSize >= 40) {
    const int bits = ReadLe16(bytes.data() + kFileHeader + 14);
    const std::uint32_t compression = ReadLe32(bytes.data() + kFileHeader + 16);
    std::uint32_t colours = ReadLe32(bytes.data() + kFileHeader + 32);
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    // Refused before the multiplication below, which is done in 32 bits and could wrap.
    if (colours > 256) {
      Fail(error, "BMP palette is damaged");
      return false;
    }
    if (compression == 3 && headerSize == 40) expected += 12;  // the three colour masks
    // An 8-bit picture with a 40-byte header and a full palette gives 14 + 40 + 1024 = 1078.
    expected += 4u * colours;
  }
  const std::span<const std::uint8_t> dib = bytes.subspan(kFileHeader);
  // When the headers and palette alone overrun the file, the DIB decoder is left to name what is
  // cut off.
  if (pixelOffset == 0 || pixelOffset == expected || expected > bytes.size())
    return DecodeDibPicture(dib, out, error);
  if (pixelOffset < expected || pixelOffset > bytes.size()) {
    Fail(error, "BMP pixel offset is damaged");
    return false;
  }
  // With expected 1078 and pixelOffset 1100, bytes 14 to 1077 are joined to those from 1100 on,
  // dropping 22. The copy need only last through the call, since the decoded picture owns its
  // pixels.
  std::vector<std::uint8_t> joined(bytes.begin() + kFileHeader, bytes.begin() + expected);
  joined.insert(joined.end(), bytes.begin() + pixelOffset, bytes.end());
  return DecodeDibPicture(joined, out, error);
}

bool ReadImageFile(const std::string& path, TPicture& out, std::string* error) {
  out = {};
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Fail(error, "cannot open " + path);
    return false;
  }
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  // tellg gives -1 on failure, so the first test covers that as well as an empty file. Both limits
  // are checked before the buffer is allocated.
  if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxImageFileBytes) {
    Fail(error, size <= 0 ? path + " is empty" : path + " is too large");
    return false;
  }
  file.seekg(0);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
    Fail(error, "cannot read " + path);
    return false;
  }
  // Not strict: a JPEG file that only raises warnings is still shown.
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
    return DecodeJpeg(bytes, out, error, false);
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
    return DecodeBmpFile(bytes, out, error);
  Fail(error, path + " is neither a JPEG nor a BMP picture");
  return false;
}
