// SPDX-License-Identifier: MIT
// The Preferences dialog: display, speed, messages, sounds, chat bubbles, network options and
// the network persona (name, initials, puppet, gender, custom picture). It edits the settings
// globals; only OK writes them.
#pragma once

#include <QDialog>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

// Pending custom-picture actions while the dialog is open.
extern std::string gPendingPicturePath;  // chosen file, "gPlayerNetPuppet" for the standing one
extern std::uint8_t gGlimletClearPending;
extern std::uint8_t gGlimletLoadPending;
extern std::uint8_t gFullScreenNoteArmed;

class TfrmSettings : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSettings(QWidget* parent = nullptr);

  // Records the desktop's size, once, then fills the puppet lists.
  void FormCreate();
  // The puppet lists from the plug-in catalog, read once the main window shows; again at every
  // showing of the dialog.
  void FillPuppetLists();
  void FormShow();
  void okClick();
  void cancelClick();
  void Button2Click();  // Help
  void NetworkPersonaPlugInMenu1Change();
  void SettingsHideDesktopClick(bool checked);
  void ClearGlimletButtonClick();
  void SetChangesAllowed(bool allowed);
  void UpdateOkButton();

  int DesktopWidth = 0, DesktopHeight = 0;
  std::uint8_t ChangesAllowed = 1;
  // The identifiers behind the puppet menu: CE folders, then plug-ins with a display name.
  std::vector<std::string> FileCE, CEFile, FilePla, PlaFile;

  QTabWidget* Tabs;
  QSlider* SettingsDelaySlider;
  QCheckBox *SettingsShowMessages, *SettingsClickClears, *SettingsClearScorePad;
  QCheckBox *SettingsHideDesktop, *SettingsFlashScore, *SettingsShowNilAnimation;
  QCheckBox *SettingsOpeningMusic, *SettingsOpeningMovie, *SettingsSound, *SettingsTalk;
  QCheckBox* NetworkChatUseBubbleSounds;
  QLineEdit *NetworkPersonalNameLineEdit, *NetworkPersonaInitialsLineEdit;
  QComboBox *NetworkPersonaPlugInMenu, *NetworkPersonaGenderMenu;
  QLabel *Image1, *GlimletImage;
  QPushButton* ClearGlimletButton;
  QCheckBox *SettingsHideServerWhenHost, *NetworkHostChangeLocation, *SettingsShowRulesToJoiner;
  QCheckBox *SettingsCustomGlimlets, *NetworkChatShowBubbles;
  QSlider* NetworkChatBubbleDurationSlider;
  QPushButton *ok, *cancel, *Button2;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowPuppetIcon(const std::string& identifier);
  bool showing_ = false;
};

extern TfrmSettings* frmSettings;

// The menu command (page -1 keeps the page last shown).
void ShowPreferencesDialog(QWidget* parent = nullptr, int page = -1);

// The slider mappings.
int BubbleDurationPosition(int ticks);
int BubbleDurationTicks(int position);

// A plug-in's greeting: one of WAVE 4970-4979 at random (five tries, then 4970), centred on a
// free channel. Nothing for a CE folder or a plug-in that does not load.
void PlayPuppetGreeting(const std::string& identifier);
