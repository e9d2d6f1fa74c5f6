// SPDX-License-Identifier: MIT
// Rectangle copy and the masked blit.
#include "scene/Compositing.h"

#include <algorithm>
#include <array>
#include <cstdio>

TRect IntersectRects(const TRect& a, const TRect& b) {
  TRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) r = {0, 0, 0, 0};
  return r;
}

TRect UnionRects(const TRect& a, const TRect& b) {
  if (RectEmpty(a)) return b;
  if (RectEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

namespace {

TRect Bounds(int width, int height) { return {0, 0, width, height}; }

TRect ClipBox(const TPicture& scene, const TClipRegion& clip) {
  const TRect all = Bounds(scene.width, scene.height);
  return clip ? IntersectRects(all, *clip) : all;
}

// x / 255 for 0 <= x <= 255 * 255, exactly.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

}  // namespace

void CopyPictureRect(const TPicture& source, TPicture& dest, const TClipRegion& clip,
                     const TRect& dstRect, const TRect& srcRect) {
  if (source.Empty() || dest.Empty() || RectEmpty(dstRect) || RectEmpty(srcRect)) return;
  const TRect box = IntersectRects(ClipBox(dest, clip), dstRect);
  if (RectEmpty(box)) return;
  const int dw = dstRect.right - dstRect.left, dh = dstRect.bottom - dstRect.top;
  const int sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  const bool same = dw == sw && dh == sh;
  for (int y = box.top; y < box.bottom; ++y) {
    const int sy =
        srcRect.top + (same ? y - dstRect.top : int(std::int64_t(y - dstRect.top) * sh / dh));
    if (sy < 0 || sy >= source.height) continue;
    std::uint32_t* out = &dest.pixels[std::size_t(y) * dest.width];
    const std::uint32_t* in = &source.pixels[std::size_t(sy) * source.width];
    if (same) {
      // The common case: a straight row copy of what lies inside the source.
      const int x0 = std::max(box.left, dstRect.left - srcRect.left);
      const int x1 = std::min(box.right, dstRect.left - srcRect.left + source.width);
      if (x1 > x0)
        std::copy(in + (x0 - dstRect.left + srcRect.left), in + (x1 - dstRect.left + srcRect.left),
                  out + x0);
      continue;
    }
    for (int x = box.left; x < box.right; ++x) {
      const int sx = srcRect.left + int(std::int64_t(x - dstRect.left) * sw / dw);
      if (sx >= 0 && sx < source.width) out[x] = in[sx];
    }
  }
}

void DrawMaskedInto(TPicture& scene, const TClipRegion& clip, const TPicture& picture,
                    const TMask& mask, bool alphaMode, const TRect& dst, const TRect& srcRect,
                    const std::function<void(const std::string&)>& trace) {
  if (picture.Empty() || mask.Empty() || scene.Empty()) return;
  const int width = srcRect.right - srcRect.left, height = srcRect.bottom - srcRect.top;
  char text[160];
  if (width > picture.width || width > mask.width) {
    if (trace) {
      std::snprintf(text, sizeof text,
                    "Image error: source bound width of %d is larger than source image width of %d",
                    width, picture.width);
      trace(text);
    }
    return;
  }
  if (height > picture.height || height > mask.height) {
    if (trace) {
      std::snprintf(
          text, sizeof text,
          "Image error: source bound height of %d is larger than source image height of %d", height,
          picture.height);
      trace(text);
    }
    return;
  }
  // Clip the source to the picture, the mask and (moved into source terms) the clip box before
  // reading anything, so no pixel outside any of them is ever touched.
  TRect src = IntersectRects(
      srcRect, Bounds(std::min(picture.width, mask.width), std::min(picture.height, mask.height)));
  const int dx = dst.left - srcRect.left, dy = dst.top - srcRect.top;
  const TRect box = ClipBox(scene, clip);
  src = IntersectRects(src, {box.left - dx, box.top - dy, box.right - dx, box.bottom - dy});
  if (RectEmpty(src)) return;

  if (!alphaMode) {
    for (int y = src.top; y < src.bottom; ++y) {
      const std::uint8_t* m = &mask.indexes[std::size_t(y) * mask.width];
      const std::uint32_t* in = &picture.pixels[std::size_t(y) * picture.width];
      std::uint32_t* out = &scene.pixels[std::size_t(y + dy) * scene.width + dx];
      for (int x = src.left; x < src.right; ++x)
        if (m[x] == 0) out[x] = in[x];
    }
    return;
  }

  // Per palette entry, each channel's weight of the source: 255 - the entry's component.
  // Entries whose weights are all 255 copy, all 0 (and index 255) leave the scene.
  const std::array<std::uint32_t, 256> palette = mask.hasPalette ? mask.palette : GreyRampPalette();
  std::array<std::uint8_t, 256> kind{};  // 0 keep, 1 copy, 2 blend, 3 blend by one weight
  std::array<std::uint16_t, 256> wr{}, wg{}, wb{};
  for (int i = 0; i < 255; ++i) {
    wr[i] = std::uint16_t(255 - ((palette[i] >> 16) & 0xFF));
    wg[i] = std::uint16_t(255 - ((palette[i] >> 8) & 0xFF));
    wb[i] = std::uint16_t(255 - (palette[i] & 0xFF));
    if (wr[i] == 255 && wg[i] == 255 && wb[i] == 255)
      kind[i] = 1;
    else if (wr[i] == 0 && wg[i] == 0 && wb[i] == 0)
      kind[i] = 0;
    else
      kind[i] = (wr[i] == wg[i] && wg[i] == wb[i]) ? 3 : 2;
  }
  kind[255] = 0;
  for (int y = src.top; y < src.bottom; ++y) {
    const std::uint8_t* m = &mask.indexes[std::size_t(y) * mask.width];
    const std::uint32_t* in = &picture.pixels[std::size_t(y) * picture.width];
    std::uint32_t* out = &scene.pixels[std::size_t(y + dy) * scene.width + dx];
    for (int x = src.left; x < src.right; ++x) {
      const std::uint8_t i = m[x];
      const std::uint8_t k = kind[i];
      if (k == 0) continue;
      const std::uint32_t s = in[x];
      if (k == 1) {
        out[x] = s | 0xFF000000u;
        continue;
      }
      if (k == 3) {
        // Grey entries weigh every channel alike: red and blue go through in one word, each
        // in its own 16-bit lane (no lane exceeds 65280, so none carries into the next).
        const std::uint32_t d = out[x], w = wr[i], v = 255 - w;
        std::uint32_t rb = (s & 0xFF00FFu) * w + (d & 0xFF00FFu) * v;
        rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        const std::uint32_t g = Div255(((s >> 8) & 0xFFu) * w + ((d >> 8) & 0xFFu) * v);
        out[x] = 0xFF000000u | rb | (g << 8);
        continue;
      }
      // d + (s - d) * w / 255, truncated, equals (d * (255 - w) + s * w) / 255 rounded down.
      const std::uint32_t d = out[x];
      const std::uint32_t r =
          Div255(((d >> 16) & 0xFF) * (255 - wr[i]) + ((s >> 16) & 0xFF) * wr[i]);
      const std::uint32_t g = Div255(((d >> 8) & 0xFF) * (255 - wg[i]) + ((s >> 8) & 0xFF) * wg[i]);
      const std::uint32_t b = Div255((d & 0xFF) * (255 - wb[i]) + (s & 0xFF) * wb[i]);
      out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
}
