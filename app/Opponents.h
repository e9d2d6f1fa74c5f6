// SPDX-License-Identifier: MIT
// The Puppets dialog: the table's location and, in solo play, the puppet, skill and style of each
// of the three other seats. In a network game the seats are shown read-only (the host's seating
// comes with the network game); only the location can be changed. Its lists come from the plug-in
// catalog.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Cards.h"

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

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillLocations();
  void FillPlugInNames(int side);
  void LoadSoloSeat(int side);
  void ShowReadOnlySeat(int side);
  void ShowSeatIcon(int side, const std::string& identifier);
  bool network_ = false;
};

extern TfrmOpponents* frmOpponents;

// The menu command: points the dialog at the right levels and shows it modally.
void ShowOpponentsDialog(QWidget* parent = nullptr);

// Style positions 0, 1, 2 are styles 1, 2, 3; anything but 0 and 2 reads as 2.
std::uint8_t StyleOfPosition(int position);
