// SPDX-License-Identifier: MIT
#include "scene/Glimlets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QToolButton>
#include <filesystem>

#include "platform/pictures/ImageFiles.h"
#include "platform/settings/SettingsStore.h"
#include "scene/PictureImage.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"

// Keeps a list of the five most recent pictures, newest first, and offers one of them as the image
// of the player's puppet. A picture from a file or the clipboard is shrunk by FitGlimletPicture,
// put in front by PushGlimletPicture and chosen by SelectGlimletPicture. That ends in
// ApplyGlimletPicture, which refreshes the menu and the button and, in a network game, sends the
// choice out. The list owns the images and the choice is a bare pointer into it, so code that
// drops an entry must also reset the choice. Everything outside is reached through gGlimletHooks,
// and LoadGlimletSettings ends the silent start-up phase.
std::array<TRecentGlimletPicture, 5> gRecentGlimletPictures;
// Moving an entry to another slot moves only its unique_ptr, so this address stays valid while the
// list shifts. It dangles only when the image itself is destroyed.
const QImage* ChosenGlimletPicture = nullptr;
// Works together with gGlimletQuiet. While this is 1, ApplyGlimletPicture plays nothing; once it
// is 0, the next call is still silent but clears gGlimletQuiet, and the calls after that play the
// sound.
std::uint8_t gGlimletLoading = 1;
std::uint8_t gGlimletQuiet = 1;
std::uint8_t gPersonaGender = 1;
TfrmGlimlets* frmGlimlets = nullptr;

namespace {

constexpr int kWavePasted = 9140;
constexpr int kWaveApplied = 9141;
constexpr int kHelpPuppet = 9;

void Message(const std::string& text) { gGlimletHooks.showMessage(text); }

void Sound(int wave) { gGlimletHooks.playSound(wave); }

std::string PuppetFile() { return gGlimletHooks.playerPuppetFile(); }

// A single ampersand marks a shortcut letter in a Qt menu, so "Salt & Pepper" must go in as "Salt
// && Pepper" to be shown as written.
QString MenuText(const std::string& text) {
  return QString::fromStdString(text).replace('&', QStringLiteral("&&"));
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values other than EOF, which a plain char above 127 can be,
  // hence the cast.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const char* const kNotGlimletFile =
    "A new Glimlet image can not be set from a file unless you are using an Glimlet. You can do "
    "this with the \"My Puppet\" submenu or in the Identity tab of Preferences.\n\nGlimlets can "
    "be used to send other players a picture of yourself.";
const char* const kNotGlimletPaste =
    "A new Glimlet image can only be pasted when your puppet is set to an Glimlet. You can do "
    "this with the \"My Puppet\" submenu or in the Identity tab of Preferences.\n\nGlimlets can "
    "be used to send other players a picture of yourself.";
const char* const kNothingToPaste =
    "A new Glimlet image can only be pasted when there is a picture on the clipboard.\n\nGlimlets "
    "can be used to send other players a picture of yourself.";

}  // namespace

// The result holds one path or, after a cancel, none, so the caller can loop over it without a
// separate test for cancel.
QStringList AskForGlimletPictureFile(QWidget* parent) {
  const QString file =
      QFileDialog::getOpenFileName(parent, QStringLiteral("Select your Glimlet image"), QString(),
                                   QStringLiteral("JPEG Files (*.jpg *.jpeg);;BMP Files (*.bmp)"),
                                   nullptr, QFileDialog::ReadOnly);
  return file.isEmpty() ? QStringList() : QStringList{file};
}

// Neutral answers let the form run without a host program. An empty puppet file makes
// IsGlimletPuppet false, and a null button makes DrawPuppetButtonGlyph return early. The lambdas
// touch Qt only when called, which matters because gGlimletHooks is filled before main has created
// an application.
TGlimletHooks StandaloneGlimletHooks() {
  return {
      .playSound = Standalone([](int) {}),
      .playerPuppetFile = Standalone([] { return std::string(); }),
      .setPlayerPuppetFile = Standalone([](const std::string&) {}),
      .isNetworkGame = Standalone([] { return false; }),
      .sendMyPlayerProfile = Standalone([] {}),
      .sendMyGlimletToAll = Standalone([](const QImage*) {}),
      .showHelp = Standalone([](int) {}),
      .showIdentityPreferences = Standalone([] {}),
      .puppetButton = Standalone([]() -> QToolButton* { return nullptr; }),
      .showMessage = Standalone([](const std::string& text) {
        QMessageBox::information(nullptr, QStringLiteral("Talmo's Ruvezo"),
                                 QString::fromStdString(text));
      }),
      .chooseFiles = Standalone([] { return QStringList(); }),
      .clipboardImage = Standalone([] { return QGuiApplication::clipboard()->image(); }),
  };
}
TGlimletHooks gGlimletHooks = StandaloneGlimletHooks();

// A null pointer, a null image and a failed encoding all give an empty vector, so callers need
// just one test.
std::vector<std::uint8_t> GlimletJpeg(const QImage* picture) {
  std::vector<std::uint8_t> jpeg;
  if (!picture || picture->isNull()) return jpeg;
  // This format stores one 32-bit value per pixel, which is what lets a scan line be read as
  // uint32 below. The list's own 24-bit images could not be read that way.
  const QImage rgb = picture->convertToFormat(QImage::Format_RGB32);
  TPicture p;
  p.width = rgb.width();
  p.height = rgb.height();
  p.pixels.resize(std::size_t(p.width) * std::size_t(p.height));
  for (int y = 0; y < p.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
    // Rows are packed without gaps: in a picture 64 wide, row 2 starts at element 128.
    std::copy(line, line + p.width, p.pixels.begin() + std::ptrdiff_t(y) * p.width);
  }
  // A picture of at most 64 x 80 pixels stays far below what one message carries.
  if (!EncodeJpeg(p, 85, jpeg)) jpeg.clear();
  return jpeg;
}

TRect FittedGlimletRect(int width, int height) {
  return FitRect(TRect{0, 0, width, height}, gGlimletMaxRect, kFitNeverGrow);
}

// The menu position of an item is the number given to HandleGlimletMenuSelection. Position 2 is
// the separator, so the picture items carry 3 to 7. The "My Puppet" submenu must exist before
// InitPuppetMenu fills it at the end.
TfrmGlimlets::TfrmGlimlets(QObject* parent) : QObject(parent) {
  setObjectName("frmGlimlets");
  // A QMenu can only have a widget as parent and this form is a plain QObject, so the destructor
  // deletes the menu itself. The actions and the submenu go with it as its children.
  PuppetMenu = new QMenu;
  PuppetMenu->setObjectName("PuppetMenu");
  auto item = [this](const char* name, const char* caption, int index) {
    QAction* action = PuppetMenu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    connect(action, &QAction::triggered, this,
            [this, index] { HandleGlimletMenuSelection(index); });
    return action;
  };
  item("Foo1", "Paste from Clipboard", 0);
  item("SetfromFile1", "Set from File...", 1);
  PuppetMenu->addSeparator()->setObjectName("N15");
  for (int i = 0; i < 5; ++i) {
    PictureItems[i] = item("", "Glimlet Image", 3 + i);
    PictureItems[i]->setCheckable(true);
    PictureItems[i]->setEnabled(false);
  }
  PuppetMenu->addSeparator()->setObjectName("N14");
  MyPuppet1 = PuppetMenu->addMenu(QStringLiteral("My Puppet"));
  MyPuppet1->setObjectName("MyPuppet1");
  QAction* identity = PuppetMenu->addAction(QStringLiteral("My Identity..."));
  identity->setObjectName("MyIdentity1");
  connect(identity, &QAction::triggered, this, &TfrmGlimlets::MyIdentity1Click);
  PuppetMenu->addSeparator()->setObjectName("Foo21");
  QAction* about = PuppetMenu->addAction(QStringLiteral("About Puppets..."));
  about->setObjectName("AboutGlimlets1");
  connect(about, &QAction::triggered, this, &TfrmGlimlets::AboutGlimlets1Click);
  InitPuppetMenu();
}

TfrmGlimlets::~TfrmGlimlets() { delete PuppetMenu; }

// A case-sensitive search anywhere in the file name. An empty name, as the stand-alone hook gives,
// counts as no match.
bool TfrmGlimlets::IsGlimletPuppet() { return PuppetFile().find("Glimlet") != std::string::npos; }

void TfrmGlimlets::InitPuppetMenu() {
  if (PuppetMenu) BuildMyPuppetMenu();
}

// Rebuilds the submenu and the two identifier lists together, because an entry is later found by
// position alone. CE folders come first: with two of them, menu position 3 means PlaFile[1].
// Clearing the menu deletes its old actions and their connections with them.
void TfrmGlimlets::BuildMyPuppetMenu() {
  MyPuppet1->clear();
  CEFile.clear();
  PlaFile.clear();
  const TPluginCatalog& catalog = PluginCatalog();
  for (const TPluginEntry& folder : catalog.CEFolders()) {
    CEFile.push_back(folder.file);
    std::string name = CENameOf(folder.file);
    if (name.empty()) name = folder.displayName;
    MyPuppet1->addAction(MenuText(name));
  }
  const std::vector<std::string> files = catalog.ListedPlayerFiles();
  const std::vector<std::string> names = catalog.ListedPlayerNames();
  // Stopping at the shorter list gives each entry both a file and a name, and keeps PlaFile in
  // step with the menu.
  for (std::size_t i = 0; i < files.size() && i < names.size(); ++i) {
    PlaFile.push_back(files[i]);
    MyPuppet1->addAction(MenuText(names[i]));
  }
  const QList<QAction*> actions = MyPuppet1->actions();
  for (int i = 0; i < actions.size(); ++i) {
    actions[i]->setCheckable(true);
    connect(actions[i], &QAction::triggered, this, [this, i] { ChooseMyPuppet(i); });
  }
  CheckMyPuppetMenu();
}

// A click toggles a checkable action by itself, so the marks are set again from the puppet file
// really in use. setChecked does not emit triggered, so this cannot start another choice. The
// submenu must hold exactly the entries of CEFile followed by those of PlaFile.
void TfrmGlimlets::CheckMyPuppetMenu() {
  const std::string own = PuppetFile();
  const QList<QAction*> actions = MyPuppet1->actions();
  for (int i = 0; i < actions.size(); ++i) {
    const std::size_t c = CEFile.size();
    const std::string& file = std::size_t(i) < c ? CEFile[i] : PlaFile[i - c];
    actions[i]->setChecked(file == own);
  }
}

// The new file is stored before the profile is sent and the puppet refreshed, since the refresh
// asks the hook for the current puppet file. An index outside both lists is ignored.
void TfrmGlimlets::ChooseMyPuppet(int index) {
  const std::size_t c = CEFile.size();
  if (index < 0 || std::size_t(index) >= c + PlaFile.size()) return;
  const std::string& file = std::size_t(index) < c ? CEFile[index] : PlaFile[index - c];
  gGlimletHooks.setPlayerPuppetFile(file);
  gGlimletHooks.sendMyPlayerProfile();
  RefreshGlimlet();
}

void TfrmGlimlets::HandleGlimletMenuSelection(int index) {
  if (index == 0) PasteGlimletPicture();
  if (index == 1) SetGlimletFromFile();
  if (index >= 3 && index <= 7) SelectGlimletPicture(index - 3);
}

// The puppet check sits here and not in LoadGlimletPictureFile, so saved pictures can be restored
// while another puppet is in use. If several files come back, each is pushed in turn and the last
// good one ends up in front and chosen.
void TfrmGlimlets::SetGlimletFromFile() {
  if (!IsGlimletPuppet()) {
    Message(kNotGlimletFile);
    return;
  }
  for (const QString& file : gGlimletHooks.chooseFiles())
    LoadGlimletPictureFile(file.toStdString());
}

void TfrmGlimlets::PasteGlimletPicture() {
  if (!IsGlimletPuppet()) {
    Message(kNotGlimletPaste);
    return;
  }
  // An empty clipboard, or one without a picture, gives a null image and takes the same message as
  // an oversized one.
  QImage image = gGlimletHooks.clipboardImage();
  // The same bounds as a picture file: a picture beyond them is not one we take.
  if (image.isNull() || image.width() > kMaxImageSide || image.height() > kMaxImageSide ||
      std::size_t(image.width()) * std::size_t(image.height()) > kMaxImagePixels) {
    Message(kNothingToPaste);
    return;
  }
  Sound(kWavePasted);
  // The path "0" marks a pasted picture. PushGlimletPicture stores it as an empty path, which the
  // menu shows as "Pasted Image".
  FitGlimletPicture(std::make_unique<QImage>(image.convertToFormat(QImage::Format_RGB888)), "0");
}

// Each failure shows a message and returns -1 before the list is touched, so the earlier pictures
// and the choice stay as they were.
int TfrmGlimlets::LoadGlimletPictureFile(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  // A dot in front of the last slash belongs to a folder: "pics.old/me" has no extension, while
  // "pics/me.JPG" gives ".jpg".
  const std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                              ? std::string()
                              : Lower(path.substr(dot));
  if (ext != ".jpg" && ext != ".jpeg" && ext != ".bmp") {
    Message(
        "Unsupported image file type.  Only BMP and JPEG files may be used for Glimlet images.");
    return -1;
  }
  TPicture picture;
  std::string error;
  std::error_code ec;
  // The error_code overload reports trouble as false instead of throwing, so a path that cannot be
  // examined ends in the message below.
  if (!std::filesystem::is_regular_file(path, ec) || !ReadImageFile(path, picture, &error) ||
      picture.Empty()) {
    Message("An error occurred opening the file.");
    return -1;
  }
  FitGlimletPicture(std::make_unique<QImage>(PictureImage(picture).convertToFormat(QImage::Format_RGB888)), path);
  return 0;
}

void TfrmGlimlets::FitGlimletPicture(std::unique_ptr<QImage> picture, const std::string& path) {
  const TRect fitted = FittedGlimletRect(picture->width(), picture->height());
  const int w = fitted.right - fitted.left, h = fitted.bottom - fitted.top;
  const long long area = (long long)w * h;
  // Scaling happens only if the fitted size differs, has some area and is no larger than the
  // source. A 640 x 800 picture becomes 64 x 80, one of 50 x 60 is left alone, and a fit that
  // rounds to zero width or height keeps the original size.
  if (area != 0 && area <= (long long)picture->width() * picture->height() &&
      (w != picture->width() || h != picture->height())) {
    // The target size is already fitted, so the aspect ratio is not worked out a second time.
    // Smooth scaling may return a 32-bit image, hence the conversion back to the list's 24-bit
    // format.
    picture = std::make_unique<QImage>(
        picture->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB888));
  }
  PushGlimletPicture(std::move(picture), path);
}

void TfrmGlimlets::PushGlimletPicture(std::unique_ptr<QImage> picture, const std::string& path) {
  // The last entry is about to be destroyed, so a choice that points at it must be dropped first.
  if (ChosenGlimletPicture == gRecentGlimletPictures[4].picture.get())
    ChosenGlimletPicture = nullptr;
  // Going from the back saves each entry before its slot is overwritten: A B C D E becomes, with
  // the new picture N, N A B C D, and E is freed in the first round.
  for (int i = 4; i > 0; --i) {
    gRecentGlimletPictures[i].picture = std::move(gRecentGlimletPictures[i - 1].picture);
    gRecentGlimletPictures[i].path = std::move(gRecentGlimletPictures[i - 1].path);
  }
  gRecentGlimletPictures[0].picture = std::move(picture);
  gRecentGlimletPictures[0].path = path == "0" ? std::string() : path;
  SelectGlimletPicture(0);
}

// Choosing an empty slot leaves the pointer null, which means no picture is chosen.
void TfrmGlimlets::SelectGlimletPicture(int index) {
  if (index < 0 || index > 4) return;
  ChosenGlimletPicture = gRecentGlimletPictures[index].picture.get();
  ApplyGlimletPicture();
}

// Closes the gap behind the removed entry: with C chosen, A B C D E becomes A B D E and an empty
// slot. The first move frees the chosen image, so the search must stop there and the pointer be
// cleared before ApplyGlimletPicture reads it.
void TfrmGlimlets::RemoveChosenGlimletPicture() {
  if (ChosenGlimletPicture) {
    for (int i = 0; i < 5; ++i) {
      if (gRecentGlimletPictures[i].picture.get() != ChosenGlimletPicture) continue;
      for (int j = i; j < 4; ++j) {
        gRecentGlimletPictures[j].picture = std::move(gRecentGlimletPictures[j + 1].picture);
        gRecentGlimletPictures[j].path = std::move(gRecentGlimletPictures[j + 1].path);
      }
      gRecentGlimletPictures[4].picture.reset();
      gRecentGlimletPictures[4].path.clear();
      break;
    }
  }
  ChosenGlimletPicture = nullptr;
  ApplyGlimletPicture();
}

// The common end of each change, and also what RefreshGlimlet runs when only the puppet changed.
// The picture is sent whatever the puppet is, and goes out as null when none is chosen.
void TfrmGlimlets::ApplyGlimletPicture() {
  if (gGlimletQuiet == 0)
    Sound(kWaveApplied);
  else if (gGlimletLoading == 0)
    gGlimletQuiet = 0;
  UpdateGlimletMenu(PuppetMenu);
  DrawPuppetButtonGlyph();
  if (gGlimletHooks.isNetworkGame()) gGlimletHooks.sendMyGlimletToAll(ChosenGlimletPicture);
}

// The parameter only guards against a missing menu; the items changed are the ones kept in
// PictureItems. With another kind of puppet the entries keep their text and check mark but cannot
// be picked.
void TfrmGlimlets::UpdateGlimletMenu(QMenu* menu) {
  if (!menu) return;
  const bool glimlet = IsGlimletPuppet();
  for (int i = 0; i < 5; ++i) {
    QAction* item = PictureItems[i];
    const TRecentGlimletPicture& entry = gRecentGlimletPictures[i];
    item->setChecked(false);
    if (entry.picture) {
      item->setEnabled(glimlet);
      item->setChecked(entry.picture.get() == ChosenGlimletPicture);
      item->setText(entry.path.empty() ? QStringLiteral("Pasted Image") : MenuText(entry.path));
    } else {
      item->setEnabled(false);
      item->setText(QStringLiteral("Glimlet Image"));
    }
  }
  CheckMyPuppetMenu();
}

void TfrmGlimlets::DrawPuppetButtonGlyph() {
  QToolButton* button = gGlimletHooks.puppetButton();
  if (!button) return;
  QImage source;
  // A chosen picture counts only while the puppet can show it. Otherwise the puppet's own icon is
  // used, and without either the button gets just its face colour and the arrow.
  if (ChosenGlimletPicture && IsGlimletPuppet()) {
    source = *ChosenGlimletPicture;
  } else if (frmPlayers) {
    TPicture icon;
    frmPlayers->LoadPuppetIcon(PuppetFile(), icon, 0);
    if (!icon.Empty()) source = PictureImage(icon);
  }
  // The glyph leaves four pixels of the button free in each direction. The lower bound of 1 avoids
  // an empty pixmap, on which a painter cannot start.
  const int w = std::max(1, button->width() - 4), h = std::max(1, button->height() - 4);
  const QColor face = button->palette().color(QPalette::Button);
  QPixmap glyph(w, h);
  glyph.fill(face);
  QPainter painter(&glyph);
  if (!source.isNull()) {
    const TRect r =
        FitRect(TRect{0, 0, source.width(), source.height()}, TRect{0, 0, w, h}, kFitNeverGrow);
    painter.drawImage(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), source);
  }
  QPainterPath arrow;
  // A small triangle pointing right in the lower right corner: for a glyph of 60 x 40 its corners
  // are (51,37), (51,29) and (58,33).
  arrow.moveTo(w - 9, h - 3);
  arrow.lineTo(w - 9, h - 11);
  arrow.lineTo(w - 2, h - 7);
  arrow.closeSubpath();
  painter.setPen(button->palette().color(QPalette::Dark));
  painter.setBrush(Qt::black);
  painter.drawPath(arrow);
  // Painting must be finished before the icon takes its copy of the pixmap.
  painter.end();
  button->setIcon(QIcon(glyph));
  button->setIconSize(QSize(w, h));
}

void TfrmGlimlets::SaveGlimletSettings(TSettingsKey& key) {
  // Written first as "none chosen"; the loop replaces it if it meets the chosen picture. With
  // entry 2 chosen, value 22000 becomes 2 and its path is stored under 22003.
  key.WriteInteger(std::to_string(kGlimletChosenValue), -1);
  for (int i = 0; i < 5; ++i) {
    const TRecentGlimletPicture& entry = gRecentGlimletPictures[i];
    key.WriteString(std::to_string(kGlimletPathValue + i), entry.path);
    // An empty entry is never the chosen one, even when nothing is chosen.
    if (entry.picture && entry.picture.get() == ChosenGlimletPicture)
      key.WriteInteger(std::to_string(kGlimletChosenValue), i);
  }
  key.WriteInteger(std::to_string(kPersonaGenderValue), gPersonaGender);
}

void TfrmGlimlets::LoadGlimletSettings(TSettingsKey& key) {
  std::array<std::string, 5> saved;
  // Each load pushes to the front, so the oldest path goes first and entry 0 ends up newest again.
  for (int i = 4; i >= 0; --i) {
    if (!key.ReadString(std::to_string(kGlimletPathValue + i), saved[i])) saved[i].clear();
    std::error_code ec;
    // Testing for the file here skips one that has gone without the message LoadGlimletPictureFile
    // would show.
    if (!saved[i].empty() && std::filesystem::is_regular_file(saved[i], ec))
      LoadGlimletPictureFile(saved[i]);
  }
  std::int32_t chosen = -1;
  if (!key.ReadInteger(std::to_string(kGlimletChosenValue), chosen)) chosen = -1;
  // Files that are gone shift the list, so the choice is found again by its path.
  if (chosen >= 0 && chosen <= 4 && !saved[chosen].empty())
    for (int i = 0; i < 5; ++i)
      if (gRecentGlimletPictures[i].picture && gRecentGlimletPictures[i].path == saved[chosen]) {
        SelectGlimletPicture(i);
        break;
      }
  std::int32_t gender = 1;
  // The range is tested before the value is narrowed to one byte; a missing value or one outside 1
  // to 4 becomes 1.
  if (!key.ReadInteger(std::to_string(kPersonaGenderValue), gender) || gender < 1 || gender > 4)
    gender = 1;
  gPersonaGender = std::uint8_t(gender);
  // Cleared last, so none of the pictures restored above plays the sound.
  gGlimletLoading = 0;
}

void TfrmGlimlets::MyIdentity1Click() { gGlimletHooks.showIdentityPreferences(); }

void TfrmGlimlets::AboutGlimlets1Click() { gGlimletHooks.showHelp(kHelpPuppet); }
