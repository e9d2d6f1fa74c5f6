// SPDX-License-Identifier: MIT
// The lobby's pictures, drawn when first asked for: the side picture of the white dialogs, the
// lobby window's background and one picture per room.
#pragma once

#include <QPixmap>

// 151 x 180, the picture at the left of the sign-on, host, password and message dialogs.
QPixmap LobbyDialogPicture();
// 640 x 352, behind the lobby window's lists.
QPixmap LobbyBackgroundPicture();
// 162 x 118, room i of 0..7 (its name written on it).
QPixmap RoomPicture(int room, const QString& name);
