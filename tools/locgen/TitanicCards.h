// SPDX-License-Identifier: MIT
// The Titanic location's deck. The table builds a card from three images drawn in turn at the
// card's corner: the blank face, the suit's image, then the rank's image on top. Each image
// covers the whole card: the suit's holds every pip a rank can show and the colour of the
// indices; the rank's is the face again with holes where its own pips and index show through,
// and it carries the court figures and the Aces' medallion.
#pragma once

#include <QImage>
#include <QSize>

namespace titanic_cards {

QImage Blank(QSize size);
QImage SuitLayer(QSize size, int suit);  // 0 Ruvezo, 1 Hearts, 2 Clubs, 3 Diamonds
QImage RankLayer(QSize size, int rank);  // 0 Two .. 12 Ace
QImage Back(QSize size);

}  // namespace titanic_cards
