// SPDX-License-Identifier: MIT
// The custom picture puppet: the user's five most recent pictures (files, the clipboard, a drop
// on the main window), the chosen one, the puppet popup menu with its "My Puppet" submenu, the
// main window's puppet button, and the list's settings. One hidden instance, frmGlimlets.
#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Hook.h"
#include "engine/Utilities.h"

class QAction;
class QMenu;
class QToolButton;
class QWidget;
class TSettingsKey;

struct TGlimletHooks {
  THook<void(int wave)> playSound;
  THook<std::string()> playerPuppetFile;
  THook<void(const std::string&)> setPlayerPuppetFile;
  THook<bool()> isNetworkGame;
  THook<void()> sendMyPlayerProfile;
  THook<void(const QImage* picture)> sendMyGlimletToAll;
  THook<void(int topic)> showHelp;
  THook<void()> showIdentityPreferences;  // Preferences on its Identity page
  THook<QToolButton*()> puppetButton;     // may answer none
  THook<void(const std::string&)> showMessage;
  // The file dialog; the chosen files, empty when cancelled (stand-alone: always cancelled).
  THook<QStringList()> chooseFiles;
  THook<QImage()> clipboardImage;
};
extern TGlimletHooks gGlimletHooks;
TGlimletHooks StandaloneGlimletHooks();
// The program's file dialog "Select your Glimlet image", for chooseFiles.
QStringList AskForGlimletPictureFile(QWidget* parent);

struct TRecentGlimletPicture {
  std::unique_ptr<QImage> picture;  // 24-bit; none for an empty entry
  std::string path;                 // empty for a pasted picture or an empty entry
};

extern std::array<TRecentGlimletPicture, 5> gRecentGlimletPictures;
// One of the entries' pictures, or null.
extern const QImage* ChosenGlimletPicture;
inline constexpr TRect gGlimletMaxRect = {0, 0, 64, 80};
extern std::uint8_t gGlimletLoading;
extern std::uint8_t gGlimletQuiet;
// The user's gender for custom and CE puppets: 1 female, 2 male. Kept with the pictures.
extern std::uint8_t gPersonaGender;

// Custom-picture values in the puppet key.
enum : int {
  kGlimletChosenValue = 22000,  // index 0-4 of the chosen picture, -1 none
  kGlimletPathValue = 22001,    // 22001..22005: paths of entries 0 (newest) to 4
  kPersonaGenderValue = 20018,  // 1 female, 2 male
};

class TfrmGlimlets : public QObject {
  Q_OBJECT
 public:
  explicit TfrmGlimlets(QObject* parent = nullptr);
  ~TfrmGlimlets() override;

  void RefreshGlimlet() { ApplyGlimletPicture(); }
  static bool IsGlimletPuppet();
  void InitPuppetMenu();
  void BuildMyPuppetMenu();
  void CheckMyPuppetMenu();
  void UpdateGlimletMenu(QMenu* menu);
  QMenu* GetPuppetMenu() const { return PuppetMenu; }

  // 0, or -1 after a message.
  int LoadGlimletPictureFile(const std::string& path);
  void SetGlimletFromFile();
  void PasteGlimletPicture();
  void SelectGlimletPicture(int index);
  void RemoveChosenGlimletPicture();
  void FitGlimletPicture(std::unique_ptr<QImage> picture, const std::string& path);
  void PushGlimletPicture(std::unique_ptr<QImage> picture, const std::string& path);
  void ApplyGlimletPicture();
  void DrawPuppetButtonGlyph();

  void SaveGlimletSettings(TSettingsKey& key);
  void LoadGlimletSettings(TSettingsKey& key);

  void HandleGlimletMenuSelection(int index);
  void MyIdentity1Click();
  void AboutGlimlets1Click();
  void ChooseMyPuppet(int index);

  QMenu* PuppetMenu;
  QMenu* MyPuppet1;
  std::array<QAction*, 5> PictureItems{};
  // The identifiers behind the "My Puppet" entries: installed CE folders, then plug-ins.
  std::vector<std::string> CEFile, PlaFile;
};

extern TfrmGlimlets* frmGlimlets;

// The source rectangle fitted, shrink only, into the picture frame.
TRect FittedGlimletRect(int width, int height);
// A custom picture as the JPEG the other players receive; empty for none.
std::vector<std::uint8_t> GlimletJpeg(const QImage* picture);
