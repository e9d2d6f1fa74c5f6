// SPDX-License-Identifier: MIT
#include "scene/PictureImage.h"

QImage PictureImage(const TPicture& picture) {
  if (picture.Empty() ||
      picture.pixels.size() < std::size_t(picture.width) * std::size_t(picture.height))
    return {};
  // Our pixels are Format_RGB32's words: wrap them, then copy so the image owns its pixels.
  return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                picture.height, picture.width * 4, QImage::Format_RGB32)
      .copy();
}
