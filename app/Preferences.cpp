// SPDX-License-Identifier: MIT
#include "app/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DialogHooks.h"
#include "app/Settings.h"
#include "engine/Utilities.h"
#include "netgame/Roles.h"
#include "platform/resources/Windows1252.h"
#include "scene/Glimlets.h"
#include "scene/PictureImage.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "scene/Plugins.h"
#include "scene/SoundEffects.h"

// Shows the player's preferences on four tabbed pages and writes them back to the global settings
// when OK is pressed. ShowPreferencesDialog keeps one dialog for reuse, refills its puppet lists
// and runs it modally; showing it calls FormShow, which copies the globals into the controls.
// Edits then stay in the controls until okClick stores them and notifies the table and the network
// game of what changed. A change of the custom picture waits in the pending globals in the same
// way. The puppet menu lists CE folders first and player plug-ins after them, and each method that
// turns a menu index into a file relies on that order.
std::string gPendingPicturePath;
// The two pending flags record what okClick must do with the custom picture.
// ClearGlimletButtonClick clears one whenever it sets the other, so at most one is set, and the
// last action before OK wins.
std::uint8_t gGlimletClearPending = 0;
std::uint8_t gGlimletLoadPending = 0;
// Zero while FormShow sets the full screen box, so that loading the saved value cannot bring up
// the resolution message.
std::uint8_t gFullScreenNoteArmed = 0;
TfrmSettings* frmSettings = nullptr;

namespace {

constexpr int kHelpPreferences = 7;
// okClick cuts the name to this many characters before converting it; the edit field itself
// accepts up to 60.
constexpr int kMaxNameLength = 31;
// Not a path but a marker for a picture that was already chosen when the dialog opened. It makes
// gPendingPicturePath non-empty, so the button's first click clears. It is never loaded as a file,
// because gGlimletLoadPending is set only together with a real path.
const char* const kStandingPicture = "gPlayerNetPuppet";

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(name);
  return box;
}

// Five positions, 0 to 4, shared by game speed and bubble duration; the conversions elsewhere in
// the dialog depend on this range.
QSlider* Slider(QWidget* parent, const char* name) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(name);
  slider->setRange(0, 4);
  slider->setPageStep(1);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(1);
  return slider;
}

// Adding the slider to the row's layout makes the row its parent in place of the page it was
// created on. The stretch of 1 gives the slider all the width the two end labels leave.
QWidget* SliderRow(QWidget* parent, QSlider* slider, const char* low, const char* high) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QString::fromUtf8(low), row));
  layout->addWidget(slider, 1);
  layout->addWidget(new QLabel(QString::fromUtf8(high), row));
  return row;
}

QPixmap PixmapOf(const TPicture& picture) {
  return QPixmap::fromImage(PictureImage(picture));
}

void Note(const std::string& text) { gDialogHooks.showMessage(text); }

}  // namespace

// Maps a stored duration to the nearest slider position at or below it, in steps of 50 ticks. 270
// gives 150 / 50 = 3, less 1 is position 2. Everything below 220 reads as 0 and everything from
// 370 up as 4, so any stored value yields a valid position.
int BubbleDurationPosition(int ticks) {
  return std::clamp(std::min((ticks - 120) / 50, 5) - 1, 0, 4);
}

// The inverse for the values the slider can store: positions 0 to 3 give 170, 220, 270 and 320,
// and the last jumps to 470. 470 reads back as (470 - 120) / 50 = 7, limited to 5, less 1, which
// is 4 again. Other values are not kept exactly: 400 shows as position 4 and is stored as 470 at
// OK.
int BubbleDurationTicks(int position) {
  position = std::clamp(position, 0, 4);
  return position == 4 ? 470 : 50 * position + 170;
}

// Plays a random greeting of a player plug-in. CE puppets, modules that cannot be had and modules
// without a greeting stay silent, with no message to the user.
void PlayPuppetGreeting(const std::string& identifier) {
  if (IsCEPuppet(identifier)) return;
  TModuleHandle module = PluginCatalog().Module(identifier);
  if (!module) return;
  // A view of the sound, not a copy, so the module handle is held until playWave has returned.
  std::span<const std::uint8_t> wave;
  // A plug-in need not have a wave under every number, so up to five random picks are made,
  // stopping at the first that exists. If all of them miss, the base number 4970 is tried before
  // giving up.
  for (int i = 0; i < 5 && wave.empty(); ++i) wave = module->Wave(4970 + RandomRange(0, 9));
  if (wave.empty()) wave = module->Wave(4970);
  if (wave.empty()) return;
  gDialogHooks.playWave(wave);
}

// Builds the pages without a parent; addTab hands each to the tab widget, which then owns it. The
// values are not loaded here but each time the dialog is shown.
TfrmSettings::TfrmSettings(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSettings");
  setWindowTitle("Preferences");
  setModal(true);
  Tabs = new QTabWidget(this);
  Tabs->setObjectName("Tabs");

  auto* general = new QWidget;
  SettingsDelaySlider = Slider(general, "SettingsDelaySlider");
  SettingsShowMessages =
      Check(general, "SettingsShowMessages", "Show informational messages during games");
  SettingsClickClears =
      Check(general, "SettingsClickClears", "Wait for mouse click after each trick");
  SettingsClearScorePad =
      Check(general, "SettingsClearScorePad", "Clear score pad before each new game");
  SettingsHideDesktop = Check(general, "SettingsHideDesktop", "Full screen mode");
  SettingsFlashScore = Check(general, "SettingsFlashScore", "Flash scoreboard after each hand");
  SettingsShowNilAnimation = Check(general, "SettingsShowNilAnimation", "Show Nil Animation");
  // Hidden and left out of the layout, yet still filled by FormShow and read by okClick, so the
  // stored setting passes through OK unchanged. The movie box on the sound page works the same
  // way.
  SettingsShowNilAnimation->hide();
  {
    auto* layout = new QVBoxLayout(general);
    layout->addWidget(new QLabel("Game Speed:", general));
    layout->addWidget(SliderRow(general, SettingsDelaySlider, "Slowest", "Fastest"));
    for (QCheckBox* box : {SettingsShowMessages, SettingsClickClears, SettingsClearScorePad,
                           SettingsHideDesktop, SettingsFlashScore})
      layout->addWidget(box);
    layout->addStretch();
  }

  auto* sound = new QWidget;
  SettingsOpeningMusic = Check(sound, "SettingsOpeningMusic", "Play music");
  SettingsOpeningMovie = Check(sound, "SettingsOpeningMovie", "Play Quillvane movie");
  SettingsOpeningMovie->hide();
  SettingsSound = Check(sound, "SettingsSound", "Play game action sound effects");
  SettingsTalk = Check(sound, "SettingsTalk", "Use talking puppets");
  NetworkChatUseBubbleSounds =
      Check(sound, "NetworkChatUseBubbleSounds", "Play chat bubble sound effects");
  {
    auto* layout = new QVBoxLayout(sound);
    for (QCheckBox* box :
         {SettingsOpeningMusic, SettingsSound, SettingsTalk, NetworkChatUseBubbleSounds})
      layout->addWidget(box);
    layout->addStretch();
  }

  auto* identity = new QWidget;
  NetworkPersonalNameLineEdit = new QLineEdit(identity);
  NetworkPersonalNameLineEdit->setObjectName("NetworkPersonalNameLineEdit");
  NetworkPersonalNameLineEdit->setMaxLength(60);
  NetworkPersonaInitialsLineEdit = new QLineEdit(identity);
  NetworkPersonaInitialsLineEdit->setObjectName("NetworkPersonaInitialsLineEdit");
  NetworkPersonaInitialsLineEdit->setMaxLength(3);
  NetworkPersonaPlugInMenu = new QComboBox(identity);
  NetworkPersonaPlugInMenu->setObjectName("NetworkPersonaPlugInMenu");
  NetworkPersonaGenderMenu = new QComboBox(identity);
  NetworkPersonaGenderMenu->setObjectName("NetworkPersonaGenderMenu");
  NetworkPersonaGenderMenu->addItems({"Female", "Male"});
  Image1 = new QLabel(identity);
  Image1->setObjectName("Image1");
  // The same 160 by 100 pixels that ShowPuppetIcon allocates for the icon.
  Image1->setFixedSize(160, 100);
  Image1->setAlignment(Qt::AlignCenter);
  GlimletImage = new QLabel(identity);
  GlimletImage->setObjectName("GlimletImage");
  GlimletImage->setFixedSize(64, 80);
  GlimletImage->setAlignment(Qt::AlignCenter);
  // Hidden when there is no picture, it keeps its place: nothing moves when Clear is pressed.
  QSizePolicy keep = GlimletImage->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  GlimletImage->setSizePolicy(keep);
  ClearGlimletButton = new QPushButton("Set...", identity);
  ClearGlimletButton->setObjectName("ClearGlimletButton");
  ClearGlimletButton->setToolTip("Sets your current custom Glimlet image");
  {
    // One width for both captions.
    ClearGlimletButton->setText("Clear");
    // The size hint follows the present caption, so the button is given each caption in turn and
    // fixed at the wider result. It ends on "Set...", and FormShow picks the caption that applies.
    const int clearWidth = ClearGlimletButton->sizeHint().width();
    ClearGlimletButton->setText("Set...");
    ClearGlimletButton->setFixedWidth(std::max(clearWidth, ClearGlimletButton->sizeHint().width()));
    const QFontMetrics metrics = NetworkPersonaInitialsLineEdit->fontMetrics();
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    form->addRow("Your name:", NetworkPersonalNameLineEdit);
    // Room for the three initials allowed, measured with the widest letter and one letter to
    // spare.
    NetworkPersonaInitialsLineEdit->setFixedWidth(metrics.horizontalAdvance("WWWW") + 12);
    form->addRow("Your initials:", NetworkPersonaInitialsLineEdit);
    form->addRow("Your puppet:", NetworkPersonaPlugInMenu);
    form->addRow("Your gender:", NetworkPersonaGenderMenu);
    auto* picture = new QHBoxLayout;
    picture->setSpacing(8);
    picture->addWidget(ClearGlimletButton, 0, Qt::AlignTop);
    picture->addWidget(GlimletImage, 0, Qt::AlignTop);
    picture->addStretch();
    form->addRow("Your Glimlet Image:", picture);
    auto* layout = new QHBoxLayout(identity);
    layout->setSpacing(12);
    layout->addLayout(form, 1);
    layout->addWidget(Image1, 0, Qt::AlignTop);
  }

  auto* network = new QWidget;
  SettingsHideServerWhenHost =
      Check(network, "SettingsHideServerWhenHost", "Hide VarnoWorld before new network games");
  NetworkHostChangeLocation =
      Check(network, "NetworkHostChangeLocation", "Allow host to change game's location");
  SettingsShowRulesToJoiner =
      Check(network, "SettingsShowRulesToJoiner", "Show rules when joining games");
  SettingsCustomGlimlets = Check(network, "SettingsCustomGlimlets", "Show custom puppets");
  NetworkChatShowBubbles =
      Check(network, "NetworkChatShowBubbles", "Show other's chats in talk bubbles");
  NetworkChatBubbleDurationSlider = Slider(network, "NetworkChatBubbleDurationSlider");
  {
    auto* layout = new QVBoxLayout(network);
    for (QCheckBox* box :
         {SettingsHideServerWhenHost, NetworkHostChangeLocation, SettingsShowRulesToJoiner,
          SettingsCustomGlimlets, NetworkChatShowBubbles})
      layout->addWidget(box);
    layout->addWidget(new QLabel("Bubble duration:", network));
    layout->addWidget(SliderRow(network, NetworkChatBubbleDurationSlider, "Shortest", "Longest"));
    layout->addStretch();
  }
  Tabs->addTab(general, "General");
  Tabs->addTab(sound, "Sound");
  Tabs->addTab(identity, "Identity");
  Tabs->addTab(network, "Network");

  ok = new QPushButton("OK", this);
  ok->setObjectName("ok");
  ok->setDefault(true);
  ok->setToolTip("Save changes to preferences");
  cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cancel");
  cancel->setToolTip("Cancel changes to preferences");
  Button2 = new QPushButton("Help", this);
  Button2->setObjectName("Button2");
  Button2->setToolTip("Help");
  // The platform's order of the buttons; their own clicks answer the dialog.
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  buttons->addButton(Button2, QDialogButtonBox::HelpRole);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(12, 12, 12, 12);
  page->setSpacing(10);
  page->addWidget(Tabs);
  page->addWidget(buttons);
  // Ties the window to its layout's size hint, so the user cannot resize it.
  page->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, &TfrmSettings::okClick);
  connect(cancel, &QPushButton::clicked, this, &TfrmSettings::cancelClick);
  connect(Button2, &QPushButton::clicked, this, &TfrmSettings::Button2Click);
  // The activated signal comes only from the user's choice, not from setCurrentIndex or from
  // refilling the list. Opening the dialog therefore plays no greeting.
  connect(NetworkPersonaPlugInMenu, qOverload<int>(&QComboBox::activated), this,
          &TfrmSettings::NetworkPersonaPlugInMenu1Change);
  connect(SettingsHideDesktop, &QCheckBox::clicked, this, &TfrmSettings::SettingsHideDesktopClick);
  connect(ClearGlimletButton, &QPushButton::clicked, this, &TfrmSettings::ClearGlimletButtonClick);
  // An empty initials field must disable OK at once, while the user is typing.
  connect(NetworkPersonaInitialsLineEdit, &QLineEdit::textChanged, this,
          &TfrmSettings::UpdateOkButton);
  // Must come after the controls exist, since it fills the puppet menu.
  FormCreate();
}

// Runs once, from the constructor. It calls the resolution hook with zeros and keeps the size
// found in the two variables afterwards as the desktop size, to which okClick returns when full
// screen is off.
void TfrmSettings::FormCreate() {
  int width = 0, height = 0;
  gDialogHooks.setDisplayResolution(width, height);
  DesktopWidth = width;
  DesktopHeight = height;
  FillPuppetLists();
}

// Rebuilds the menu and its parallel lists from the catalog. Menu index i means CEFile[i] while i
// is below CEFile.size(), and PlaFile[i - CEFile.size()] from there on: with 2 CE folders, index 3
// is PlaFile[1]. An item added to the menu without its file, or the reverse, would shift every
// later choice.
void TfrmSettings::FillPuppetLists() {
  FileCE.clear(), CEFile.clear(), FilePla.clear(), PlaFile.clear();
  NetworkPersonaPlugInMenu->clear();
  const TPluginCatalog& catalog = PluginCatalog();
  for (const TPluginEntry& folder : catalog.CEFolders()) {
    std::string name = CENameOf(folder.file);
    if (name.empty()) name = folder.displayName;
    FileCE.push_back("[" + name + "]");
    NetworkPersonaPlugInMenu->addItem(QString::fromStdString(name));
    CEFile.push_back(folder.file);
  }
  bool shadowSkipped = false;
  for (const TPluginEntry& entry : catalog.PlayerFiles()) {
    // The CE puppets' base plug-in is no puppet of its own.
    if (!shadowSkipped && SameText(entry.file, "plaShadow4ce.dll")) {
      shadowSkipped = true;
      continue;
    }
    // FilePla also takes plug-ins without a display name; PlaFile takes only those that get a menu
    // item, which keeps it parallel to the menu.
    FilePla.push_back(entry.file);
    if (entry.displayName.empty()) continue;
    NetworkPersonaPlugInMenu->addItem(QString::fromStdString(entry.displayName));
    PlaFile.push_back(entry.file);
  }
}

void TfrmSettings::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Reloading on those would throw away edits not yet confirmed.
  if (!event->spontaneous()) FormShow();
}

// Draws the puppet's icon on the dialog's background colour. With an empty identifier, or before
// the players' form exists, the result is a plain rectangle in that colour, so no earlier icon
// stays behind.
void TfrmSettings::ShowPuppetIcon(const std::string& identifier) {
  TPicture icon;
  icon.width = 160, icon.height = 100;
  icon.pixels.assign(std::size_t(160) * 100, 0);
  const QColor face = palette().color(QPalette::Window);
  // The mask drops the alpha byte and passes on only red, green and blue.
  if (frmPlayers && !identifier.empty())
    frmPlayers->LoadPuppetIcon(identifier, icon, face.rgb() & 0xFFFFFF);
  else
    std::fill(icon.pixels.begin(), icon.pixels.end(), face.rgb());
  Image1->setPixmap(PixmapOf(icon));
}

// Loads every control from the globals, discarding whatever an earlier, cancelled visit left in
// them. The puppet lists must already be filled, since the selection is searched in them.
void TfrmSettings::FormShow() {
  showing_ = false;
  gPersonaCustomized = 1;
  gFullScreenNoteArmed = 0;
  SettingsHideDesktop->setChecked(gFullScreen != 0);
  gFullScreenNoteArmed = 1;
  // The slider runs opposite to the stored value: gGameSpeed 0 is "Fastest" at position 4, and 1
  // is position 3. okClick applies the same subtraction to get back.
  SettingsDelaySlider->setValue(4 - std::clamp<int>(gGameSpeed, 0, 4));
  SettingsShowMessages->setChecked(gShowMessages);
  SettingsClickClears->setChecked(gWaitForClick);
  SettingsClearScorePad->setChecked(gClearScorePad);
  SettingsFlashScore->setChecked(gFlashScore);
  SettingsShowNilAnimation->setChecked(gShowNilAnimation);
  SettingsOpeningMusic->setChecked(gPlayMusic);
  SettingsOpeningMovie->setChecked(gPlayMovie);
  SettingsSound->setChecked(gSoundEffects);
  SettingsTalk->setChecked(gTalkingPuppets);
  NetworkChatUseBubbleSounds->setChecked(gBubbleSounds);
  SettingsHideServerWhenHost->setChecked(gHideLobbyWhenHosting);
  NetworkHostChangeLocation->setChecked(gHostChangesLocation);
  SettingsShowRulesToJoiner->setChecked(gShowRulesToJoiner);
  SettingsCustomGlimlets->setChecked(gShowCustomPuppets);
  // The user's own preference, not whatever a game has in force.
  NetworkChatShowBubbles->setChecked(gShowChatBubblesPref != 0);
  NetworkChatBubbleDurationSlider->setValue(BubbleDurationPosition(gBubbleDuration));

  // Finds the menu index of the stored puppet file, CE folders first. If it is no longer installed
  // the index stays -1: the menu shows no choice, the icon is blank, and okClick leaves the stored
  // file as it is.
  int selected = -1;
  for (std::size_t i = 0; i < CEFile.size() && selected < 0; ++i)
    if (CEFile[i] == gPlayerPuppetFile) selected = int(i);
  for (std::size_t i = 0; i < PlaFile.size() && selected < 0; ++i)
    if (PlaFile[i] == gPlayerPuppetFile) selected = int(CEFile.size() + i);
  NetworkPersonaPlugInMenu->setCurrentIndex(selected);
  ShowPuppetIcon(selected >= 0 ? gPlayerPuppetFile : std::string());

  // Drops a picture change left over from a visit that ended in Cancel.
  gGlimletClearPending = gGlimletLoadPending = 0;
  if (ChosenGlimletPicture) {
    GlimletImage->setPixmap(QPixmap::fromImage(*ChosenGlimletPicture));
    GlimletImage->show();
    gPendingPicturePath = kStandingPicture;
    ClearGlimletButton->setText("Clear");
  } else {
    GlimletImage->clear();
    GlimletImage->hide();
    gPendingPicturePath.clear();
    ClearGlimletButton->setText("Set...");
  }
  // A custom picture applies only to a puppet whose menu name contains "Glimlet", in exactly that
  // case; for others the button is disabled.
  ClearGlimletButton->setEnabled(NetworkPersonaPlugInMenu->currentText().contains("Glimlet"));

  // The stored name and initials are Windows-1252, while Qt takes UTF-8 here; okClick converts the
  // other way.
  NetworkPersonalNameLineEdit->setText(QString::fromStdString(Windows1252ToUtf8(gPlayerName)));
  NetworkPersonaInitialsLineEdit->setText(
      QString::fromStdString(Windows1252ToUtf8(gPlayerInitials)));
  // Stored genders are 1 and 2, menu positions 0 and 1. A stored 0 is raised to 1 and shows as
  // "Female".
  NetworkPersonaGenderMenu->setCurrentIndex(std::clamp<int>(gPersonaGender, 1, 2) - 1);
  // Needed even though textChanged is connected: setText sends no signal when the text is the same
  // as before.
  UpdateOkButton();
  showing_ = true;
}

// Blocks or permits OK as a whole; the dialog can still be opened and read while changes are not
// allowed.
void TfrmSettings::SetChangesAllowed(bool allowed) {
  ChangesAllowed = allowed;
  UpdateOkButton();
}

// The single place that decides on OK, so that neither condition can enable the button while the
// other forbids it.
void TfrmSettings::UpdateOkButton() {
  ok->setEnabled(ChangesAllowed && !NetworkPersonaInitialsLineEdit->text().isEmpty());
}

// Previews the chosen puppet without storing anything; gPlayerPuppetFile changes only in okClick.
// A CE puppet shows its icon alone, a player plug-in also speaks its greeting.
void TfrmSettings::NetworkPersonaPlugInMenu1Change() {
  const int index = NetworkPersonaPlugInMenu->currentIndex();
  if (index < 0) return;
  const std::size_t c = CEFile.size();
  if (std::size_t(index) < c) {
    ShowPuppetIcon(CEFile[index]);
  } else if (std::size_t(index) - c < PlaFile.size()) {
    const std::string& file = PlaFile[index - c];
    ShowPuppetIcon(file);
    PlayPuppetGreeting(file);
  }
  ClearGlimletButton->setEnabled(NetworkPersonaPlugInMenu->currentText().contains("Glimlet"));
}

// Explains the change of resolution when the user ticks the box. The resolution itself is switched
// in okClick, so ticking the box and then cancelling changes nothing.
void TfrmSettings::SettingsHideDesktopClick(bool checked) {
  if (showing_ && gFullScreenNoteArmed && checked)
    Note(
        "This setting will adjust your screen's resolution to provide a better gaming "
        "experience.\nYour original resolution will be restored automatically when you finish "
        "playing.");
}

// One button with two duties, told apart by gPendingPicturePath: empty means choose a picture,
// anything else means clear the present one. Caption, path, flags and preview change together and
// must stay in step.
void TfrmSettings::ClearGlimletButtonClick() {
  if (gPendingPicturePath.empty()) {
    // The first file that loads as a picture is taken and the rest are ignored. If no file is
    // chosen or none can be read, the preview and the pending state stay as they were.
    for (const QString& file : gGlimletHooks.chooseFiles()) {
      const std::string path = file.toStdString();
      std::optional<TPicture> picture = TfrmPlayers::LoadBitmapFromFile(path);
      if (!picture) continue;
      const TRect r = FittedGlimletRect(picture->width, picture->height);
      // The fitted rectangle alone decides width and height, so Qt is told not to adjust the
      // proportions again.
      GlimletImage->setPixmap(PixmapOf(*picture).scaled(
          r.right - r.left, r.bottom - r.top, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      GlimletImage->show();
      gPendingPicturePath = path;
      gGlimletLoadPending = 1;
      gGlimletClearPending = 0;
      ClearGlimletButton->setText("Clear");
      break;
    }
  } else {
    gGlimletClearPending = 1;
    gGlimletLoadPending = 0;
    gPendingPicturePath.clear();
    GlimletImage->clear();
    GlimletImage->hide();
    ClearGlimletButton->setText("Set...");
  }
}

// Stores all controls in the globals, then sends out only what differs from before. The old values
// are copied first because the comparisons at the end need them after the globals are overwritten.
void TfrmSettings::okClick() {
  const std::uint8_t oldCustom = gShowCustomPuppets;
  const std::uint8_t oldGender = gPersonaGender;
  const std::string oldPuppet = gPlayerPuppetFile;
  const std::string oldName = gPlayerName;
  const std::string oldInitials = gPlayerInitials;

  gFullScreen = SettingsHideDesktop->isChecked();
  // Full screen uses 800 by 600; otherwise the size FormCreate recorded comes back. The hook gets
  // local copies, so the recorded size is kept for later use.
  int width = gFullScreen ? 800 : DesktopWidth, height = gFullScreen ? 600 : DesktopHeight;
  gDialogHooks.setDisplayResolution(width, height);

  gClearScorePad = SettingsClearScorePad->isChecked();
  gPlayMusic = SettingsOpeningMusic->isChecked();
  gPlayMovie = SettingsOpeningMovie->isChecked();
  gSoundEffects = SettingsSound->isChecked();
  gTalkingPuppets = SettingsTalk->isChecked();
  gDialogHooks.setLobbySound(gSoundEffects != 0);
  gGameSpeed = std::int16_t(4 - SettingsDelaySlider->value());
  gWaitForClick = SettingsClickClears->isChecked();
  gFlashScore = SettingsFlashScore->isChecked();
  gShowMessages = SettingsShowMessages->isChecked();
  gShowNilAnimation = SettingsShowNilAnimation->isChecked();
  gBubbleSounds = NetworkChatUseBubbleSounds->isChecked();
  // Sets both the user's lasting preference and the value now in force, which a game may have set
  // differently. FormShow reads only the preference.
  gShowChatBubbles = gShowChatBubblesPref = NetworkChatShowBubbles->isChecked();
  gBubbleDuration = std::int16_t(BubbleDurationTicks(NetworkChatBubbleDurationSlider->value()));

  // The picture is touched only if the user cleared or chose one; a standing picture leaves both
  // flags at zero and is not loaded again.
  if (frmGlimlets) {
    if (gGlimletClearPending) frmGlimlets->RemoveChosenGlimletPicture();
    if (gGlimletLoadPending) frmGlimlets->LoadGlimletPictureFile(gPendingPicturePath);
  }
  gGlimletClearPending = gGlimletLoadPending = 0;

  gHideLobbyWhenHosting = SettingsHideServerWhenHost->isChecked();
  gHostChangesLocation = NetworkHostChangeLocation->isChecked();
  gShowRulesToJoiner = SettingsShowRulesToJoiner->isChecked();
  if (IsNetworkGame()) gDialogHooks.layoutChat(gChatWindowShown != 0);

  CopyToField(
      Utf8ToWindows1252(NetworkPersonalNameLineEdit->text().left(kMaxNameLength).toStdString()),
      gPlayerName, sizeof gPlayerName);
  CopyToField(Utf8ToWindows1252(NetworkPersonaInitialsLineEdit->text().toStdString()),
              gPlayerInitials, sizeof gPlayerInitials);
  const int index = NetworkPersonaPlugInMenu->currentIndex();
  // With no menu choice the stored puppet file is kept, so pressing OK does not lose a puppet that
  // is missing from the lists.
  if (index >= 0) {
    const std::size_t c = CEFile.size();
    if (std::size_t(index) < c)
      CopyToField(CEFile[index], gPlayerPuppetFile, sizeof gPlayerPuppetFile);
    else if (std::size_t(index) - c < PlaFile.size())
      CopyToField(PlaFile[index - c], gPlayerPuppetFile, sizeof gPlayerPuppetFile);
  }
  gPersonaGender = std::uint8_t(NetworkPersonaGenderMenu->currentIndex() + 1);
  gShowCustomPuppets = SettingsCustomGlimlets->isChecked();

  // Compares the stored forms, after cutting and conversion. Typing a longer name whose first 31
  // characters equal the stored one therefore counts as no change, and no profile is sent.
  if (oldName != gPlayerName || oldInitials != gPlayerInitials || oldPuppet != gPlayerPuppetFile ||
      oldGender != gPersonaGender) {
    gDialogHooks.sendMyPlayerProfile();
    if (frmGlimlets) frmGlimlets->RefreshGlimlet();
  }
  if (oldCustom != gShowCustomPuppets) gDialogHooks.redrawTable();
  // Cancel closes with the same code, so the result of exec does not tell whether the settings
  // were stored.
  done(2);
}

void TfrmSettings::cancelClick() { done(2); }

void TfrmSettings::Button2Click() { DialogShowHelp(kHelpPreferences); }

// Creates the dialog on first use and keeps it afterwards, so the parent matters only in the first
// call. A negative page leaves the tab that was last open.
void ShowPreferencesDialog(QWidget* parent, int page) {
  if (!frmSettings) frmSettings = new TfrmSettings(parent ? parent : DialogMainWindow());
  // Not FormCreate: in full screen the display would read as 800 x 600 and leaving full screen
  // from here would switch to that same size.
  frmSettings->FillPuppetLists();
  if (page >= 0) frmSettings->Tabs->setCurrentIndex(page);
  CentreWindowOn(frmSettings, MainWindowArea());
  frmSettings->exec();
}
