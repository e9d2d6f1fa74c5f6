// SPDX-License-Identifier: MIT
// The pictures and sounds of the Titanic location: an Edwardian card salon at sea.
#pragma once

#include <QImage>
#include <vector>

namespace titanic_art {

QImage Table();                                     // bitmap 127
QImage View(int id);                                // bitmaps 151, 152
QImage SheetSprite(int id, int width, int height);  // one sprite of sheet 129, with alpha
QImage BidPanel(bool lit);                          // bitmaps 4000 / 4001 (alpha gives mask 4002)
std::vector<float> Sound(int id, int rate);         // WAVEs 4000, 4010, 4020

}  // namespace titanic_art
