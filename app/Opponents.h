// SPDX-License-Identifier: MIT
// The Puppets dialog: the table's location and who sits in the three other seats. In solo play
// each seat gets a puppet with a skill and style; the host of a network game seats nobody, one of
// the humans at the table or a computer player there, and its choice re-seats the table; a joiner
// sees the seats read-only and may change only the location. Its lists come from the plug-in
// catalog.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Cards.h"
#include "netgame/NetPlayers.h"

class QComboBox;
class QMenu;
class QGroupBox;
class QLabel;
class QPushButton;

class TfrmOpponents : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmOpponents(QWidget* parent = nullptr);

  void FormShow();
  void NameChange(int side);  // Name0Change .. Name2Change: seats 2, 3, 4
  void OkButtonClick();
  void CancelButtonClick();
  void HelpButtonClick();
  void ApplyOpponents();

  // The levels read and written: the saved ones in solo play, those in force for a joiner.
  TSeatLevels* Levels = nullptr;

  QLabel* Label1;
  QComboBox* Location;
  QGroupBox* GroupBox1;
  std::array<QGroupBox*, 3> SeatGroups{};
  std::array<QComboBox*, 3> Name{}, Skill{}, Style{};
  std::array<QLabel*, 3> Image{};
  QPushButton *HelpButton, *CancelButton, *OkButton;
  QLabel* Label11;

  std::vector<std::string> FileLoc;                 // location files, parallel to Location
  std::array<std::vector<std::string>, 3> PlaFile;  // plug-in files, parallel to Name0..2
  std::array<int, 3> LastEntry{-1, -1, -1};
  // The plug-in file of each item of the Network menu's Add Player submenu.
  std::vector<std::string> AddPlayerFiles;

  // One item per listed player plug-in, captioned with its display name; a click adds that
  // computer player to the network table.
  void BuildAddPlayerMenu(QMenu* menu);

  // --- The host's seats
  // A seat's occupant when the lists were built and the choice taken at OK.
  enum : std::uint8_t { kSeatNone = 0, kSeatHuman = 1, kSeatComputer = 2 };
  struct TSeatChoice {
    std::uint8_t formerKind = kSeatNone, newKind = kSeatNone;
    TNetPlayer formerPlayer{}, newPlayer{};
    std::int16_t tableIndex = -1;
    std::int16_t formerEntry = 0, newEntry = 0;
    bool remove = false;          // a human no longer chosen for any seat
    std::string identifier;       // the puppet whose icon the seat shows
  };
  std::array<TSeatChoice, 3> Seats;  // seats 2, 3, 4
  int HumanEntryCount = 2;           // entries before the first plug-in
  std::vector<std::string> HumanPuppets;
  std::vector<std::int32_t> HumanIds;  // the player of each human entry, in list order
  std::array<std::uint8_t, 3> RememberedSkill{4, 4, 4}, RememberedStyle{2, 2, 2};
  void LoadHostSeat(int side);
  void BuildHostSeatList(int side);
  void UpdateSeatControls(int side);
  void StoreHostSeat(int side);
  bool ValidateHostSeats();
  bool HostSeatsChanged() const;
  void ApplyHostSeats();
  void SkillChange(int side);

  // The network game's players changed (whether or not the dialog is shown).
  void OnNetPlayerJoined(int index);
  void OnNetPlayerUpdated();
  void OnNetPlayerListChanged();
  void OnNetPlayerListReceived();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void RefreshHostSeats();
  void RefreshJoinerSeats();
  void SelectEntry(int side, int entry);
  bool host_ = false;
  bool joiner_ = false;
  void FillLocations();
  void FillPlugInNames(int side);
  void LoadSoloSeat(int side);
  void ShowReadOnlySeat(int side);
  void ShowSeatIcon(int side, const std::string& identifier);
};

extern TfrmOpponents* frmOpponents;

// The menu command: points the dialog at the right levels and shows it modally.
void ShowOpponentsDialog(QWidget* parent = nullptr);

// Style positions 0, 1, 2 are styles 1, 2, 3; anything but 0 and 2 reads as 2.
std::uint8_t StyleOfPosition(int position);
