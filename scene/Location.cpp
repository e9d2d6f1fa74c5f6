// SPDX-License-Identifier: MIT
// The location plug-in: loading, rectangle strings, views, menus, display name, sounds and the
// composition of the clean background.
#include "scene/Location.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Tables.h"
#include "platform/resources/Windows1252.h"
#include "scene/PuppetConnections.h"
#include "scene/SceneHooks.h"
#include "scene/SoundEffects.h"

// Opens a location plug-in as a resource module and draws from it the table picture, views,
// rectangles, captions and sounds. LoadLocationPlugIn opens the file, and InstallModule swaps it
// in and discards what was derived from the previous one. After that the view number is adjusted,
// the view menu rebuilt and the background composed, in that order. The module is owned here,
// while LocationModule and WaveModule are bare pointers to it that must change whenever it does.
// Rectangles are parsed on first use and then cached.
TfrmLocation* frmLocation = nullptr;

namespace {

// Spaces around the number are dropped and the rest must be a number to its last character: " 12 "
// gives 12, while "12a" and a blank piece fail. The output is written only on success.
bool ParseInt(const std::string& piece, int& out) {
  std::size_t a = 0, b = piece.size();
  while (a < b && piece[a] == ' ') ++a;
  while (b > a && piece[b - 1] == ' ') --b;
  if (a == b) return false;
  const std::string digits = piece.substr(a, b - a);
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(digits.c_str(), &end, 10);
  // The limit of one million either way makes the narrowing to int exact and leaves ample room for
  // sums of coordinates.
  if (errno || *end || value < -1000000 || value > 1000000) return false;
  out = int(value);
  return true;
}

// Cuts the text to fit and always ends it with a zero: "abcdef" in a buffer of 4 becomes "abc". A
// capacity of 0 writes nothing.
void CopyText(const std::string& text, char* out, std::size_t capacity) {
  if (!capacity) return;
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

QString MenuCaption(const std::string& text) {
  return QString::fromStdString(Windows1252ToUtf8(text)).replace('&', QStringLiteral("&&"));
}

}  // namespace

// The string lists top, left, bottom, right, while TRect starts with left. "10,20,110,220"
// therefore gives left 20, top 10, right 220 and bottom 110.
bool ParseLocationRect(const std::string& text, TRect& out) {
  int v[4];
  std::size_t start = 0;
  for (int k = 0; k < 4; ++k) {
    // The fourth piece runs to the end of the text, so a fifth number makes it "4,5", which
    // ParseInt refuses.
    const std::size_t comma = k < 3 ? text.find(',', start) : std::string::npos;
    if (k < 3 && comma == std::string::npos) return false;
    if (!ParseInt(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
            v[k]))
      return false;
    start = comma + 1;
  }
  out = {v[1], v[0], v[3], v[2]};
  return true;
}

// The environment variable wins if it is set and not empty. The program's own folder can be asked
// for only when an application object exists; without one the current directory is used.
TfrmLocation::TfrmLocation(QWidget* parent) : QWidget(parent) {
  const char* folder = std::getenv("RUVEZO_PLUGIN_DIR");
  if (folder && *folder)
    plugInFolder_ = folder;
  else if (QCoreApplication::instance())
    plugInFolder_ = QCoreApplication::applicationDirPath().toStdString();
  else
    plugInFolder_ = ".";
}

TfrmLocation::~TfrmLocation() = default;

void TfrmLocation::SetPlugInFolder(const std::string& folder) { plugInFolder_ = folder; }

// Gives bare file names without the folder, sorted without regard to case. The order matters,
// since callers take the first file as a last resort.
std::vector<std::string> TfrmLocation::LocationFiles() const {
  QDir dir(QString::fromStdString(plugInFolder_));
  const QStringList names =
      dir.entryList({QStringLiteral("loc*.dll")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  std::vector<std::string> files;
  for (const QString& name : names) files.push_back(name.toStdString());
  return files;
}

namespace {
// A location is named by its file in the plug-in folder, wherever the name comes from (the
// settings file among them): anything else names no file.
std::string PathIn(const std::string& folder, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return {};
  return folder + "/" + name;
}
}  // namespace

// The insert succeeds only the first time an id is seen, so code that asks on each redraw does not
// repeat its message. Installing or unloading a plug-in starts the record afresh.
void TfrmLocation::TellOnce(std::int16_t id, const std::string& text) {
  if (reported_.insert(id).second) SceneMessage(text);
}

// A missing or malformed rectangle is cached too, as an empty optional, so the strings are
// searched once per id and plug-in. On failure the output is left untouched.
bool TfrmLocation::FindLocationRect(std::int16_t id, TRect& out) {
  auto it = rectCache_.find(id);
  if (it == rectCache_.end()) {
    std::string text;
    bool found = module_ && module_->LoadString(std::uint32_t(id), text, 255);
    // The program's own strings fill in only for an id the plug-in lacks. A plug-in string that
    // exists but cannot be parsed does not fall back to them.
    if (!found && gResourceModule)
      found = gResourceModule->LoadString(std::uint32_t(id), text, 255);
    TRect parsed{};
    std::optional<TRect> value;
    if (found && ParseLocationRect(text, parsed)) value = parsed;
    it = rectCache_.emplace(id, value).first;
  }
  if (!it->second) return false;
  out = *it->second;
  return true;
}

// For callers that need some rectangle in any case: a failure is told once and gives an empty
// rectangle at the origin.
TRect TfrmLocation::GetLocationRect(std::int16_t id) {
  TRect r{};
  if (FindLocationRect(id, r)) return r;
  char text[64];
  std::snprintf(text, sizeof text, "Error loading location rectangle id %d.", int(id));
  TellOnce(id, text);
  return {0, 0, 0, 0};
}

bool TfrmLocation::LoadPicture(std::uint32_t id, TPicture& out) {
  // Emptied first, so that without a module the caller gets an empty picture instead of its old
  // one.
  out = {};
  if (!module_) return false;
  std::string error;
  return DecodeDibPicture(module_->Bitmap(id), out, &error);
}

bool TfrmLocation::LoadMask(std::uint32_t id, TMask& out) {
  out = {};
  if (!module_) return false;
  std::string error;
  return DecodeDibMask(module_->Bitmap(id), out, &error);
}

// The assignment destroys the previous module, so both global pointers are set again at once. The
// caches are cleared because every plug-in uses the same ids for its own contents.
void TfrmLocation::InstallModule(std::unique_ptr<ResourceModule> module,
                                 const std::string& fileName) {
  module_ = std::move(module);
  LocationModule = WaveModule = module_.get();
  CopyText(fileName, LocationFileName, sizeof LocationFileName);
  rectCache_.clear();
  reported_.clear();
  lastCountRect_.fill({});
  ForgetCardSheet();
  ForgetBidPanelBitmaps();
}

// Returns true on failure and false on success, which callers must keep in mind.
bool TfrmLocation::LoadLocationPlugIn(const std::string& fileName) {
  std::string error;
  auto module = ResourceModule::OpenFile(PathIn(plugInFolder_, fileName), &error);
  if (!module) {
    char text[400];
    std::snprintf(text, sizeof text, "Error loading location plugin %s. (current directory is %s)",
                  fileName.c_str(), plugInFolder_.c_str());
    SceneMessage(text);
    // Whatever was loaded before stays: a bad file never leaves the table without a location.
    if (!module_) ViewId = 0;
    return true;
  }
  InstallModule(std::move(module), fileName);
  const int last = LastViewId();
  // Keeps -1, the random choice, and any view the plug-in has. With 153 as the last view, 152
  // stays and 160 becomes 151. A plug-in without views then gets 0 from the next line, even if the
  // choice was random.
  if (ViewId != -1 && (ViewId <= 150 || ViewId > last)) ViewId = 151;
  if (last == -1) ViewId = 0;
  // The menu is built before the background because LoadBackground ends by marking the current
  // view in it.
  BuildViewMenu();
  LoadBackground();
  CheckCurrentLocationMenuItem();
  return false;
}

bool TfrmLocation::SwitchLocationPlugIn(const std::string& fileName) {
  return LoadLocationPlugIn(fileName);
}

// The file name and view number are kept. Until another plug-in is installed, pictures fail to
// load and rectangles come only from the program's own strings.
void TfrmLocation::UnloadLocationPlugIn() {
  module_.reset();
  LocationModule = WaveModule = nullptr;
  rectCache_.clear();
  reported_.clear();
  ForgetCardSheet();
  ForgetBidPanelBitmaps();
}

// Views must be numbered without gaps: if the third is missing, the second is the last, even when
// a fourth exists. The result is -1 without a module or without a first view.
int TfrmLocation::LastViewId() const {
  if (!module_) return -1;
  int last = -1;
  for (int id = kLocFirstView; id <= kLocLastPossibleView; ++id) {
    if (!module_->HasBitmap(std::uint32_t(id))) break;
    last = id;
  }
  return last;
}

void TfrmLocation::BuildLocationMenu(QMenu* menu) {
  locationMenu_ = menu;
  if (!menu) return;
  menu->clear();
  const std::vector<std::string> files = LocationFiles();
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string caption;
    auto module = ResourceModule::OpenFile(PathIn(plugInFolder_, files[i]));
    // A plug-in that cannot be opened or has no display name is still listed, under its file name
    // without "loc" and the extension: "locBeach.dll" becomes "Beach". A name of seven characters
    // or fewer is shown whole.
    if (!module || !module->LoadString(kLocDisplayName, caption, 255))
      caption = files[i].size() > 7 ? files[i].substr(3, files[i].size() - 7) : files[i];
    QAction* action = menu->addAction(MenuCaption(caption));
    action->setCheckable(true);
    // The file name travels with the action because captions need not match it. Both the click and
    // the check mark rely on it.
    action->setData(QString::fromStdString(files[i]));
    action->setProperty("hint", int(i));
    connect(action, &QAction::triggered, this, [this, action] { LocationMenuItemClick(action); });
  }
  CheckCurrentLocationMenuItem();
}

void TfrmLocation::CheckCurrentLocationMenuItem() {
  if (!locationMenu_) return;
  for (QAction* action : locationMenu_->actions())
    action->setChecked(action->data().toString().toStdString() == LocationFileName);
}

void TfrmLocation::LocationMenuItemClick(QAction* sender) {
  if (!sender) return;
  const std::string file = sender->data().toString().toStdString();
  gLocationSwitchHooks.changeLocation(*this, file);
  // The click has already toggled this item, so the marks are set again from the file really
  // loaded, also when the change did not go through.
  CheckCurrentLocationMenuItem();
}

void TfrmLocation::BuildViewMenu() {
  if (!viewMenu_) return;
  viewMenu_->clear();
  const int last = LastViewId();
  // Without a module the last id is -1 and the loop does not run, so the module is not used while
  // null.
  for (int id = kLocFirstView; id <= last; ++id) {
    std::string caption;
    if (!module_->LoadString(std::uint32_t(id), caption, 255))
      caption = "View " + std::to_string(id);
    QAction* action = viewMenu_->addAction(MenuCaption(caption));
    action->setCheckable(true);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, action] { ViewMenuItemClick(action); });
  }
  // A random choice is offered only from two views up. Its value of -1 goes into ViewId unchanged
  // and matches no view id.
  if (last - kLocFirstView + 1 >= 2) {
    QAction* action = viewMenu_->addAction(QStringLiteral("Random"));
    action->setCheckable(true);
    action->setData(-1);
    connect(action, &QAction::triggered, this, [this, action] { ViewMenuItemClick(action); });
  }
}

void TfrmLocation::UpdateViewMenu() {
  if (!viewMenu_) return;
  viewMenu_->menuAction()->setEnabled(!viewMenu_->actions().isEmpty());
  viewMenu_->setEnabled(!viewMenu_->actions().isEmpty());
  for (QAction* action : viewMenu_->actions()) action->setChecked(action->data().toInt() == ViewId);
}

void TfrmLocation::ViewMenuItemClick(QAction* sender) {
  if (!sender) return;
  ViewId = std::int16_t(sender->data().toInt());
  LoadBackground();
  RedrawTable();
}

void TfrmLocation::LoadBackground() {
  ComposeBackground();
  UpdateViewMenu();
}

// Puts the table, the view and the optional hidden picture together, in that order, into both the
// background and the scene, so that drawing starts from two equal pictures.
void TfrmLocation::ComposeBackground() {
  TPicture table;
  if (!LoadPicture(kLocTableBitmap, table)) {
    char text[80];
    std::snprintf(text, sizeof text, "Error loading location bitmap %d.", int(kLocTableBitmap));
    TellOnce(kLocTableBitmap, text);
  }
  BackgroundPicture = table;
  ScenePicture = table;
  clip_.reset();
  // The window width follows the first table that really loads. If loading fails the flag stays
  // set, so a later plug-in can still set the width.
  if (firstComposition_ && !table.Empty()) {
    gSceneHooks.setClientWidth(table.width);
    firstComposition_ = false;
  }
  const int last = LastViewId();
  if (last >= kLocFirstView) {
    // With ViewId at 0 or -1 a view is drawn by lot each time the background is composed, and
    // ViewId itself does not change. The test above makes sure the range is not empty.
    const int id = ViewId > 0 ? ViewId : RandomRange(kLocFirstView, last);
    if (LoadPicture(std::uint32_t(id), ViewPicture)) {
      const TRect at = GetLocationRect(kLocViewRect);
      const TRect whole{0, 0, ViewPicture.width, ViewPicture.height};
      // Only the upper left corner of the rectangle counts; the size comes from the picture. At
      // (100,50), a view of 200 x 120 covers the area up to (300,170).
      const TRect dst{at.left, at.top, at.left + ViewPicture.width, at.top + ViewPicture.height};
      CopyPictureRect(ViewPicture, BackgroundPicture, std::nullopt, dst, whole);
      CopyPictureRect(ViewPicture, ScenePicture, std::nullopt, dst, whole);
    }
  }
  if (gSceneHooks.showHiddenPicture() && gResourceModule) {
    TPicture hidden;
    TMask hiddenMask;
    if (DecodeDibPicture(gResourceModule->Bitmap(30000), hidden) &&
        DecodeDibMask(gResourceModule->Bitmap(30001), hiddenMask)) {
      // Centred by halves: on a background 800 wide, a picture 300 wide starts at 400 - 150 = 250.
      const int left = BackgroundPicture.width / 2 - hidden.width / 2;
      const int top = BackgroundPicture.height / 2 - hidden.height / 2;
      const TRect dst{left, top, left + hidden.width, top + hidden.height};
      DrawMasked(hidden, hiddenMask, true, dst, {0, 0, hidden.width, hidden.height});
      // Copies the finished area from the scene over the same place in the background, so both
      // show the hidden picture.
      CopyPictureRect(ScenePicture, BackgroundPicture, std::nullopt, dst, dst);
    }
  }
}

// A name starting with "loc" is enough by itself: "locGreen_Room.dll" gives "Green Room". For
// other names the file is opened for its display name, and the file name serves if that fails.
void TfrmLocation::GetLocationDisplayName(char* out, std::size_t capacity) {
  const std::string file = LocationFileName;
  std::string name;
  if (file.rfind("loc", 0) == 0) {
    name = file.substr(
        3, file.find('.') == std::string::npos ? std::string::npos : file.find('.') - 3);
    for (char& c : name)
      if (c == '_') c = ' ';
  } else {
    auto module = ResourceModule::OpenFile(PathIn(plugInFolder_, file));
    if (!module || !module->LoadString(kLocDisplayName, name, 255)) name = file;
  }
  CopyText(name, out, capacity);
}

// The buffer is both input and output and ends up naming a file that was found. The given name is
// tried first, then the fallback, then the first plug-in in the folder. If there is none, the user
// is told and the program is asked to end.
void TfrmLocation::ResolveLocationPlugIn(char* name, const char* fallback, std::size_t capacity) {
  if (QFileInfo::exists(QString::fromStdString(PathIn(plugInFolder_, name)))) {
    SceneTrace(std::string("Found plugin ") + name);
    return;
  }
  if (fallback) {
    CopyText(fallback, name, capacity);
    // Passing null as the fallback limits the recursion to one level.
    ResolveLocationPlugIn(name, nullptr, capacity);
    return;
  }
  const std::vector<std::string> files = LocationFiles();
  if (!files.empty()) {
    CopyText(files.front(), name, capacity);
    return;
  }
  char text[512];
  std::snprintf(text, sizeof text,
                "The location plugin \"%s\" could not be found.  Please make sure it exists in the "
                "installation folder, and try to start %s again.",
                name, "Talmo's Ruvezo");
  SceneMessage(text);
  gSceneHooks.terminate();
}

// Tries the wanted file, then the fallback if it is in the folder, then each plug-in in sorted
// order, and stops at the first that loads. Here true means success, the reverse of
// LoadLocationPlugIn, hence the negation below.
bool TfrmLocation::LoadLocationAtStartUp(const std::string& name, const char* fallback) {
  std::vector<std::string> candidates = {name};
  const std::vector<std::string> files = LocationFiles();
  for (const std::string& file : files)
    if (fallback && QString::fromStdString(file).compare(fallback, Qt::CaseInsensitive) == 0)
      candidates.push_back(file);
  candidates.insert(candidates.end(), files.begin(), files.end());
  std::set<QString> tried;
  // Names are compared in lower case, so a file that is on the list two or three times is opened,
  // and its failure reported, only once.
  for (const std::string& file : candidates)
    if (tried.insert(QString::fromStdString(file).toLower()).second && !LoadLocationPlugIn(file))
      return true;
  return false;
}

// Sound n is wave resource 4000 + n, so 5 plays 4005. A plug-in without that wave stays silent and
// no message is shown.
void TfrmLocation::PlayLocationSound(std::uint8_t n) {
  if (!WaveModule) return;
  const auto wave = WaveModule->Wave(4000u + n);
  if (wave.empty()) return;
  gSceneHooks.playWave(wave, 3);
}
