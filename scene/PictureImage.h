// SPDX-License-Identifier: MIT
// Our pictures as Qt images, for the labels and dialogs that show them.
#pragma once

#include <QImage>

#include "platform/resources/Picture.h"

// A copy of the picture in Format_RGB32; a null image for an empty or short picture.
QImage PictureImage(const TPicture& picture);
