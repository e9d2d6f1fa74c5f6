// SPDX-License-Identifier: MIT
// The program's title art: the About picture and the frames of the opening movie, drawn from
// one scene so the two always match.
#pragma once

#include <QImage>

namespace titlegen {

// The title scene at progress t (0 the first frame of the movie, 1 the settled title).
QImage DrawTitle(int width, int height, double t);

// The About picture, 620 x 420: the settled title with room for the version line at y 352.
QImage DrawAboutPicture();

}  // namespace titlegen
