// SPDX-License-Identifier: MIT
// Binds the dialogs' hooks to the main window, the services form and the scene.
#include "app/DialogWiring.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "app/Boss.h"
#include "app/ChatPalette.h"
#include "app/DialogHooks.h"
#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "app/Gamerules.h"
#include "app/Main.h"
#include "app/Opponents.h"
#include "app/Preferences.h"
#include "app/Settings.h"
#include "netgame/Roles.h"
#include "scene/AboutImage.h"
#include "scene/Glimlets.h"
#include "scene/Location.h"
#include "scene/Songs.h"

namespace {

// A file dropped on the main window becomes the custom picture, through the bounded readers. A
// drop of several files is refused whole: which of them was meant is anyone's guess.
class TPictureDrop : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Sees the main window's events before the window does, because ConnectDialogs installs it as an
  // event filter. Returning true ends the handling of a drag or drop here; other events pass
  // through.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::DragEnter) {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      // Qt delivers a drop only after the drag was accepted. The number of files and whether the
      // one file is local are checked at the drop.
      if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      const QList<QUrl> urls = drop->mimeData()->urls();
      if (urls.size() > 1) {
        gGlimletHooks.showMessage("Please drop only one image file at a time.");
      } else if (urls.size() == 1 && urls[0].isLocalFile() && frmGlimlets) {
        // A URL that is not a local file, or a drop made before frmGlimlets exists, loads nothing
        // and shows no message.
        frmGlimlets->LoadGlimletPictureFile(urls[0].toLocalFile().toStdString());
      }
      drop->acceptProposedAction();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void CreateDialogs(QWidget* mainWindow) {
  // Drops are connected before frmGlimlets is created, which the drop filter allows for by testing
  // that pointer.
  ConnectDialogs(mainWindow);
  // Each form is created only while its pointer is null, so forms that already exist are kept.
  if (!frmgamerules) frmgamerules = new Tfrmgamerules(mainWindow);
  // Has no parent to delete it, unlike the forms given mainWindow; ReleaseDialogs does that.
  if (!frmSongs) frmSongs = new TfrmSongs;
  if (!frmOpponents) frmOpponents = new TfrmOpponents(mainWindow);
  if (!frmSettings) frmSettings = new TfrmSettings(mainWindow);
  if (!frmBoss) frmBoss = new TfrmBoss(mainWindow);
  if (!frmChatPalette) frmChatPalette = new TfrmChatPalette(mainWindow);
  if (!frmGlimlets) frmGlimlets = new TfrmGlimlets;
  if (!frmAboutImage) frmAboutImage = new TfrmAboutImage(mainWindow);
  if (frmmain && frmGlimlets) {
    frmmain->PuppetMenu = frmGlimlets->GetPuppetMenu();
    // The catalog is read once the main window shows: the submenu follows it when opened.
    QObject::connect(frmGlimlets->GetPuppetMenu(), &QMenu::aboutToShow, frmGlimlets, [] {
      // Runs at each opening of the menu, building the submenu before the menu is updated. With
      // frmGlimlets as the context object, the connection ends when that form is destroyed.
      frmGlimlets->BuildMyPuppetMenu();
      frmGlimlets->UpdateGlimletMenu(frmGlimlets->GetPuppetMenu());
    });
  }
}

void ConnectDialogs(QWidget* mainWindow) {
  if (mainWindow) {
    mainWindow->setAcceptDrops(true);
    // The window does not own its event filters, so the filter is made its child and goes away
    // with it.
    mainWindow->installEventFilter(new TPictureDrop(mainWindow));
  }
}

// Centres first, then moves only if the title bar would be covered. On a 1000 x 800 screen at the
// origin a 400 x 300 box starts at 300, 250. If that overlaps a title bar on rows 240 to 269, the
// box goes to y = 270, since 270 + 300 still fits.
QPoint AboutBoxPlace(const QSize& box, const QRect& screen, const QRect& ownerFrame,
                     const QRect& ownerClient) {
  QPoint at(screen.left() + (screen.width() - box.width()) / 2,
            screen.top() + (screen.height() - box.height()) / 2);
  // The title bar is the strip between the top of the frame and the top of the client area. Empty
  // rectangles give it no height, so the box stays centred.
  const QRect titleBar(ownerFrame.left(), ownerFrame.top(), ownerFrame.width(),
                       ownerClient.top() - ownerFrame.top());
  if (!titleBar.isEmpty() && QRect(at, box).intersects(titleBar)) {
    // Below is tried first, then above; with room for neither, the box stays where it was centred.
    if (titleBar.bottom() + 1 + box.height() <= screen.bottom() + 1)
      at.setY(titleBar.bottom() + 1);
    else if (titleBar.top() - box.height() >= screen.top())
      at.setY(titleBar.top() - box.height());
  }
  // A box larger than the screen shows its top left corner.
  at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - box.width())));
  at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - box.height())));
  return at;
}

void ShowAboutBox(QWidget* parent) {
  // Covers a call made before CreateDialogs has built the box.
  if (!frmAboutImage) frmAboutImage = new TfrmAboutImage(parent);
  QScreen* screen =
      parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const bool shown = parent && parent->isVisible();
    const QWidget* owner = parent ? parent->window() : nullptr;
    // Frame and client rectangles come from the top-level window, as parent may be a widget inside
    // it.
    frmAboutImage->move(AboutBoxPlace(frmAboutImage->size(), screen->availableGeometry(),
                                      shown ? owner->frameGeometry() : QRect(),
                                      shown ? owner->geometry() : QRect()));
  }
  frmAboutImage->exec();
}

void ReleaseDialogs() {
  // Deleting null does nothing and the pointer is cleared afterwards, so a second call has no
  // effect.
  delete frmSongs;
  frmSongs = nullptr;
}
