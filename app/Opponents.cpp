// SPDX-License-Identifier: MIT
#include "app/Opponents.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <cstring>

#include "app/DialogHooks.h"
#include "app/Preferences.h"
#include "app/Version.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetRoster.h"
#include "netgame/Roles.h"
#include "platform/resources/Windows1252.h"
#include "scene/PictureImage.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "scene/Plugins.h"
#include "scene/PuppetConnections.h"

// Runs the dialog that seats the three opponents and chooses the location. FormShow fixes the role
// for this showing: solo play edits the seats directly, a host arranges humans and computer
// players, and a joiner sees the seats read-only. For a host, BuildHostSeatList records each
// seat's former occupant in Seats, StoreHostSeat adds the new choice, and OK validates and
// compares the two before anything is applied. Notices from the network game refresh the lists
// while the dialog is visible. Sides 0 to 2 stand for seats 2 to 4 throughout.
TfrmOpponents* frmOpponents = nullptr;

namespace {

constexpr int kHelpOpponents = 6;
// The position plus one is the stored skill, 1 to 4. The length of this list also tells
// SkillChange whether a box holds real skills or the single entry "Human".
const QStringList kSkills = {"Stupid!", "Beginner", "Average", "Expert"};
const QStringList kStyles = {"Conservative", "Average", "Aggressive"};

// The parent widget owns the box and deletes it, as with the other controls here.
QComboBox* DropDown(QWidget* parent, const QString& name, int x, int y, int width) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setGeometry(x, y, width, 22);
  return box;
}

QLabel* Text(QWidget* parent, const char* text, int x, int y) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  // The label sits 3 pixels lower than the y given, so its text lines up with a 22-pixel box
  // placed at the same y.
  label->setGeometry(x, y + 3, 40, 16);
  return label;
}

// An unchanged list is left alone, which keeps its selection. A replaced list starts at its first
// entry, so callers that need another one select it afterwards.
void SetItems(QComboBox* box, const QStringList& items) {
  QStringList now;
  for (int i = 0; i < box->count(); ++i) now << box->itemText(i);
  if (now == items) return;
  box->clear();
  box->addItems(items);
}

}  // namespace

// Position 0 gives style 1 and position 2 gives 3. Anything else gives 2, including -1 for no
// selection.
std::uint8_t StyleOfPosition(int position) { return position == 0 ? 1 : position == 2 ? 3 : 2; }

// Builds the fixed layout once. The lists that depend on plug-ins or players are left to FormShow,
// because they can differ at each showing.
TfrmOpponents::TfrmOpponents(QWidget* parent) : QDialog(parent) {
  setObjectName("frmOpponents");
  setWindowTitle("Puppets");
  setModal(true);
  setFixedSize(597, 310);
  QFont font = this->font();
  // The font is set in pixels because the positions below are in pixels too; a size in points
  // would grow with the screen's resolution setting and no longer fit.
  font.setPixelSize(11);
  setFont(font);

  Label1 = new QLabel("Location:", this);
  Label1->setGeometry(21, 10, 56, 16);
  Location = DropDown(this, "Location", 78, 7, 150);
  GroupBox1 = new QGroupBox(" Players ", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(13, 39, 573, 234);
  const char* captions[] = {" Left ", " Across ", " Right "};
  const int across[] = {7, 195, 384};
  for (int side = 0; side < 3; ++side) {
    auto* group = new QGroupBox(captions[side], GroupBox1);
    // Object names count in different ways: the group boxes run from 2 to 4 like the seats, the
    // drop-downs from 0 to 2 like the sides, and the images from 1 to 3.
    group->setObjectName(QStringLiteral("GroupBox%1").arg(side + 2));
    group->setGeometry(across[side], 18, 182, 205);
    Text(group, "Name:", 10, 16);
    Text(group, "Skill:", 10, 42);
    Text(group, "Style:", 10, 68);
    Name[side] = DropDown(group, QStringLiteral("Name%1").arg(side), 52, 16, 118);
    Skill[side] = DropDown(group, QStringLiteral("Skill%1").arg(side), 52, 42, 118);
    Style[side] = DropDown(group, QStringLiteral("Style%1").arg(side), 52, 68, 118);
    Skill[side]->addItems(kSkills);
    Style[side]->addItems(kStyles);
    Image[side] = new QLabel(group);
    Image[side]->setObjectName(QStringLiteral("Image%1").arg(side + 1));
    Image[side]->setGeometry(11, 98, 160, 100);
    Image[side]->setAlignment(Qt::AlignCenter);
    SeatGroups[side] = group;
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // filling the lists in code does not run NameChange or play a greeting. The lambda holds its
    // own copy of side.
    connect(Name[side], qOverload<int>(&QComboBox::activated), this,
            [this, side] { NameChange(side); });
    connect(Skill[side], qOverload<int>(&QComboBox::activated), this,
            [this, side] { SkillChange(side); });
    // Style shares the skill handler, which reads both boxes of the side.
    connect(Style[side], qOverload<int>(&QComboBox::activated), this,
            [this, side] { SkillChange(side); });
  }
  HelpButton = new QPushButton("Help", this);
  HelpButton->setObjectName("HelpButton");
  HelpButton->setGeometry(512, 7, 72, 24);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setGeometry(432, 281, 72, 24);
  OkButton = new QPushButton("OK", this);
  OkButton->setObjectName("OkButton");
  OkButton->setGeometry(512, 281, 72, 24);
  OkButton->setDefault(true);
  Label11 = new QLabel(this);
  Label11->setObjectName("Label11");
  Label11->setGeometry(21, 285, 252, 16);
  QFont bold = Label11->font();
  bold.setBold(true);
  Label11->setFont(bold);
  connect(OkButton, &QPushButton::clicked, this, &TfrmOpponents::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TfrmOpponents::CancelButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, &TfrmOpponents::HelpButtonClick);
}

void TfrmOpponents::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window
  // returns. Refilling the controls then would throw away choices not yet confirmed.
  if (!event->spontaneous()) FormShow();
}

// Sets the role before loading the seats, since the loaders and later handlers depend on it. It
// also runs again at each showing, so lists and levels start from the current state.
void TfrmOpponents::FormShow() {
  unsetCursor();
  Label11->setText(
      QStringLiteral("%1 Version %2")
          .arg(QString::fromUtf8(ProgramTitle()), QString::fromStdString(DialogFormatVersion())));
  // ShowOpponentsDialog has normally set this already; the test covers a dialog shown by another
  // route.
  if (!Levels) Levels = IsNetworkClient() ? &gSeatLevels : &gSavedSeatLevels;
  FillLocations();
  host_ = IsNetworkHost();
  joiner_ = IsNetworkClient();
  for (int side = 0; side < 3; ++side) {
    if (joiner_) {
      ShowReadOnlySeat(side);
    } else if (host_) {
      LoadHostSeat(side);
      ShowSeatIcon(side, Seats[side].identifier);
    } else {
      LoadSoloSeat(side);
    }
    // This is the starting point for NameChange, which greets only when the entry differs from the
    // last one.
    LastEntry[side] = Name[side]->currentIndex();
    for (QWidget* w :
         std::initializer_list<QWidget*>{Name[side], Skill[side], Style[side], Image[side]})
      w->setEnabled(!joiner_);
    // The loop above has just enabled the skill and style boxes, so this must follow to disable
    // them again for an empty seat or a human.
    if (host_) UpdateSeatControls(side);
  }
}

// Location and FileLoc are filled side by side, so a position in the drop-down is also the
// position of its file.
void TfrmOpponents::FillLocations() {
  Location->clear();
  FileLoc.clear();
  for (const TPluginEntry& entry : PluginCatalog().LocationFiles()) {
    std::string name = entry.displayName;
    if (name.empty()) {
      name = entry.file;
      // "locTitanic.dll" is listed as "Titanic".
      name = name.size() > 7 ? name.substr(3, name.size() - 7) : name;
    }
    Location->addItem(QString::fromStdString(name));
    FileLoc.push_back(entry.file);
  }
  Location->setCurrentIndex(Location->count() > 0 ? 0 : -1);
  const std::string loaded = gLocationSwitchHooks.locationFileName();
  int found = -1;
  for (std::size_t i = 0; i < FileLoc.size() && found < 0; ++i)
    if (SameText(FileLoc[i], loaded)) found = int(i);
  // Stays -1 when the loaded location is not in the list. ApplyOpponents then leaves the location
  // alone.
  Location->setCurrentIndex(found);
}

// Keeps Name and PlaFile in step: entry i of the one belongs to file i of the other. Stopping at
// the shorter catalog list keeps each name paired with a file.
void TfrmOpponents::FillPlugInNames(int side) {
  Name[side]->clear();
  PlaFile[side].clear();
  const TPluginCatalog& catalog = PluginCatalog();
  const std::vector<std::string> files = catalog.ListedPlayerFiles();
  const std::vector<std::string> names = catalog.ListedPlayerNames();
  for (std::size_t i = 0; i < files.size() && i < names.size(); ++i) {
    Name[side]->addItem(QString::fromStdString(names[i]));
    PlaFile[side].push_back(files[i]);
  }
}

void TfrmOpponents::BuildAddPlayerMenu(QMenu* menu) {
  // A null menu also leaves AddPlayerFiles as it was.
  if (!menu) return;
  menu->clear();
  AddPlayerFiles.clear();
  const TPluginCatalog& catalog = PluginCatalog();
  const std::vector<std::string> files = catalog.ListedPlayerFiles();
  const std::vector<std::string> names = catalog.ListedPlayerNames();
  for (std::size_t i = 0; i < files.size() && i < names.size(); ++i) {
    // Taken before the file is added, so the number is that file's position in AddPlayerFiles. The
    // action keeps its own copy.
    const int item = int(AddPlayerFiles.size());
    // Qt takes a single & in a menu text as the mark for a shortcut key, so a name like "A & B" is
    // written "A && B" to appear unchanged.
    QAction* action = menu->addAction(QString::fromStdString(names[i]).replace("&", "&&"));
    connect(action, &QAction::triggered, this, [item] { AddComputerPlayerMenuClick(item); });
    AddPlayerFiles.push_back(files[i]);
  }
}

void TfrmOpponents::ShowSeatIcon(int side, const std::string& identifier) {
  TPicture icon;
  icon.width = 160, icon.height = 100;
  const QRgb face = palette().color(QPalette::Window).rgb();
  // The picture starts out in the window's colour, so an empty identifier shows as a blank area.
  icon.pixels.assign(std::size_t(160) * 100, face);
  if (frmPlayers && !identifier.empty())
    frmPlayers->LoadPuppetIcon(identifier, icon, face & 0xFFFFFF);
  Image[side]->setPixmap(QPixmap::fromImage(PictureImage(icon)));
}

// Selects the puppet now at the seat by its full name. The lists must be filled first, because the
// search and the selected positions refer to them.
void TfrmOpponents::LoadSoloSeat(int side) {
  const int seat = side + 2;
  FillPlugInNames(side);
  SetItems(Skill[side], kSkills);
  SetItems(Style[side], kStyles);
  int selected = -1;
  if (frmPlayers)
    if (const TPuppetRecord* record = frmPlayers->GetPuppetRecord(seat))
      selected =
          Name[side]->findText(QString::fromStdString(record->FullName), Qt::MatchFixedString);
  Name[side]->setCurrentIndex(selected);
  // Stored levels count from 1 and list positions from 0. Clamping keeps odd values inside the
  // list: 0 becomes skill 1 at position 0, and 7 becomes skill 4 at position 3.
  Skill[side]->setCurrentIndex(std::clamp<int>(Levels->skill[seat], 1, 4) - 1);
  Style[side]->setCurrentIndex(std::clamp<int>(Levels->style[seat], 1, 3) - 1);
  // A failed search gives -1, which is raised to 0 before it is used as an index. An empty list
  // leads to a blank picture.
  const int entry = std::max(selected, 0);
  ShowSeatIcon(side, std::size_t(entry) < PlaFile[side].size() ? PlaFile[side][entry] : "");
}

// Fills each box with what the network table says about the seat and offers no alternatives. A
// negative index means nobody sits there; a skill other than 0 marks a computer player.
void TfrmOpponents::ShowReadOnlySeat(int side) {
  const int seat = side + 2;
  Name[side]->clear();
  PlaFile[side].clear();
  const int index = NetPlayerIndexOfPosition(seat);
  std::string identifier;
  if (index >= 0 && frmPlayers)
    if (const TPuppetRecord* record = frmPlayers->GetPuppetRecord(seat))
      identifier = record->Identifier;
  const bool computer = index >= 0 && NetPlayerSkill(index) != 0;
  if (index < 0) {
    Name[side]->addItem("None");
  } else if (computer) {
    Name[side]->addItem(QString::fromStdString(identifier));
  } else {
    char name[64];
    GetNetPlayerName(index, name, sizeof name);
    Name[side]->addItem(QString::fromStdString(Windows1252ToUtf8(name)));
  }
  // One file for the one name keeps the two lists equally long, even when the identifier is empty.
  PlaFile[side].push_back(identifier);
  Name[side]->setCurrentIndex(0);
  if (computer) {
    SetItems(Skill[side], kSkills);
    SetItems(Style[side], kStyles);
    Skill[side]->setCurrentIndex(std::clamp<int>(NetPlayerSkill(index), 1, 4) - 1);
    Style[side]->setCurrentIndex(std::clamp<int>(NetPlayerStyle(index), 1, 3) - 1);
  } else {
    SetItems(Skill[side], {"Human"});
    SetItems(Style[side], {"Human"});
  }
  ShowSeatIcon(side, identifier);
}

void TfrmOpponents::NameChange(int side) {
  // The entry is used as an index into PlaFile, so unequal lists would pair a name with the wrong
  // file or run past the end.
  if (Name[side]->count() != int(PlaFile[side].size())) {
    QMessageBox::information(this, QStringLiteral("Talmo's Ruvezo"),
                             "Error - name and file name menu counts do not match");
    return;
  }
  const int entry = Name[side]->currentIndex();
  if (host_) {
    UpdateSeatControls(side);
    ShowSeatIcon(side, Seats[side].identifier);
    if (Name[side]->currentIndex() != LastEntry[side]) PlayPuppetGreeting(Seats[side].identifier);
  } else if (entry >= 0 && std::size_t(entry) < PlaFile[side].size()) {
    ShowSeatIcon(side, PlaFile[side][entry]);
    if (entry != LastEntry[side]) PlayPuppetGreeting(PlaFile[side][entry]);
  }
  // Read again, not taken from entry, because UpdateSeatControls moves a choice of "---" to the
  // first entry.
  LastEntry[side] = Name[side]->currentIndex();
}

// Makes the choices real. The plug-in changes sit between BeginPlugInUpdate and EndPlugInUpdate,
// so each branch has to reach the closing call.
void TfrmOpponents::ApplyOpponents() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Qt keeps override cursors on a stack. The destructor takes this one off on any way out of the
  // function, including an exception.
  struct RestoreCursor {
    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restore;
  if (frmPlugIns) {
    frmPlugIns->BeginPlugInUpdate();
    if (Location->currentIndex() >= 0)
      frmPlugIns->ChangeLocationByName(Location->currentText().toStdString());
  }
  if (host_) {
    // An unchanged table is left alone, so confirming the dialog without a change does not disturb
    // the network players.
    if (HostSeatsChanged()) ApplyHostSeats();
  } else if (!joiner_) {
    for (int side = 0; side < 3; ++side) {
      const int seat = side + 2;
      const int entry = Name[side]->currentIndex();
      // An entry of -1 leaves the seat's puppet as it is, while its skill and style are still
      // stored.
      if (frmPlugIns && entry >= 0 && std::size_t(entry) < PlaFile[side].size())
        frmPlugIns->ChangePuppetPlugIn(std::uint8_t(seat), PlaFile[side][entry]);
      Levels->skill[seat] = std::uint8_t(Skill[side]->currentIndex() + 1);
      Levels->style[seat] = StyleOfPosition(Style[side]->currentIndex());
    }
  }
  if (frmPlugIns) frmPlugIns->EndPlugInUpdate();
  // Levels may point at the saved levels, so they are copied to make them the current ones. For a
  // network client both sides are the same object and nothing changes.
  gSeatLevels = *Levels;
  gDialogHooks.updateMenus();
}

void TfrmOpponents::OkButtonClick() {
  if (host_) {
    // The three sides are stored before the check, because it compares them with each other. If it
    // fails, the dialog stays open with the choices intact.
    for (int side = 0; side < 3; ++side) StoreHostSeat(side);
    if (!ValidateHostSeats()) return;
  }
  ApplyOpponents();
  done(1);
}

// Needs to undo nothing: until OK, the choices live only in the controls and the dialog's own
// fields.
void TfrmOpponents::CancelButtonClick() { done(2); }

void TfrmOpponents::HelpButtonClick() { DialogShowHelp(kHelpOpponents); }

void ShowOpponentsDialog(QWidget* parent) {
  // Created once and kept for later calls, so the parent given counts only the first time.
  if (!frmOpponents) frmOpponents = new TfrmOpponents(parent ? parent : DialogMainWindow());
  // Set at each opening, because the program may have become a network client, or stopped being
  // one, since the last time.
  frmOpponents->Levels = IsNetworkClient() ? &gSeatLevels : &gSavedSeatLevels;
  frmOpponents->exec();
}

// --- The host's seats ----------------------------------------------------------------------------

namespace {

QString NameOf(const TNetPlayer& p) { return QString::fromStdString(Windows1252ToUtf8(p.name)); }

}  // namespace

// The remembered levels must be set before SelectEntry, which copies them into the boxes for a
// computer player. BuildHostSeatList must come before it too, since it works out formerEntry.
void TfrmOpponents::LoadHostSeat(int side) {
  const int seat = side + 2;
  RememberedSkill[side] = std::uint8_t(std::clamp<int>(Levels->skill[seat], 1, 4));
  RememberedStyle[side] = std::uint8_t(std::clamp<int>(Levels->style[seat], 1, 3));
  BuildHostSeatList(side);
  SelectEntry(side, Seats[side].formerEntry);
}

// Rebuilds one side's list and records who sits there now. The new choice in Seats is not touched,
// and nothing is selected; callers do that with SelectEntry.
void TfrmOpponents::BuildHostSeatList(int side) {
  const int seat = side + 2;
  TSeatChoice& c = Seats[side];
  c.tableIndex = std::int16_t(NetPlayerIndexOfPosition(seat));
  c.remove = false;
  c.formerPlayer = TNetPlayer{};
  if (c.tableIndex >= 0) GetNetPlayerRecord(c.tableIndex, c.formerPlayer);
  // The plug-ins go in first and the other entries are then put in front of them.
  FillPlugInNames(side);
  // In front of the plug-ins: None, a rule, the humans at the table but the host, a rule.
  HumanPuppets.clear();
  HumanIds.clear();
  QStringList front = {"None", "---"};
  for (int i = 0; i < gNetPlayerCount; ++i) {
    TNetPlayer p{};
    // The host cannot be reseated here, and a skill other than 0 means a computer player, which is
    // offered through the plug-ins instead.
    if (i == gMyNetPlayerIndex || !GetNetPlayerRecord(i, p) || p.skill != 0) continue;
    front << NameOf(p);
    const TPuppetRecord* shown =
        frmPlayers ? frmPlayers->GetPuppetRecord(std::uint8_t(PositionOfNetPlayerIndex(i))) : nullptr;
    // The puppet on screen is preferred; the name in the network record serves when the seat has
    // no puppet record.
    HumanPuppets.push_back(shown ? shown->Identifier : std::string(p.puppet));
    HumanIds.push_back(p.id);
  }
  if (!HumanIds.empty()) front << "---";
  // This is the position of the first plug-in. Two humans give None, a rule, two names and a rule,
  // so plug-ins start at 5; without humans they start at 2.
  HumanEntryCount = HumanIds.empty() ? 2 : int(HumanIds.size()) + 3;
  // Each entry is inserted at position 0, so going backwards leaves them in the right order. The
  // empty file names keep PlaFile in step with Name.
  for (int i = front.size() - 1; i >= 0; --i) {
    Name[side]->insertItem(0, front[i]);
    PlaFile[side].insert(PlaFile[side].begin(), std::string());
  }
  const TPuppetRecord* record = frmPlayers ? frmPlayers->GetPuppetRecord(std::uint8_t(seat)) : nullptr;
  if (c.tableIndex < 0) {
    c.formerKind = kSeatNone;
    c.identifier.clear();
    c.formerEntry = 0;
  } else if (c.formerPlayer.skill != 0) {
    c.formerKind = kSeatComputer;
    c.identifier = record ? record->Identifier : std::string(c.formerPlayer.puppet);
    // The search starts at the plug-ins, since the entries in front have empty file names and
    // could match an empty puppet name.
    const auto at = std::find(PlaFile[side].begin() + HumanEntryCount, PlaFile[side].end(),
                              std::string(c.formerPlayer.puppet));
    // A puppet that is not listed here falls back to entry 0, None, although formerKind still says
    // computer.
    c.formerEntry = std::int16_t(at == PlaFile[side].end() ? 0 : at - PlaFile[side].begin());
  } else {
    c.formerKind = kSeatHuman;
    c.identifier = record ? record->Identifier : std::string();
    const auto at = std::find(HumanIds.begin(), HumanIds.end(), c.formerPlayer.id);
    // Humans start at position 2, after None and the rule, so the first in HumanIds is entry 2.
    c.formerEntry = std::int16_t(at == HumanIds.end() ? 0 : 2 + (at - HumanIds.begin()));
  }
}

// Changing the index in code does not raise the activated signal, so the controls and picture are
// updated here. Unlike NameChange, this plays no greeting.
void TfrmOpponents::SelectEntry(int side, int entry) {
  Name[side]->setCurrentIndex(entry);
  UpdateSeatControls(side);
  ShowSeatIcon(side, Seats[side].identifier);
  LastEntry[side] = Name[side]->currentIndex();
}

// Brings identifier and the skill and style boxes into line with the chosen entry, which falls
// into one of three ranges: none, human or plug-in.
void TfrmOpponents::UpdateSeatControls(int side) {
  // The rules can be picked like other entries, so such a choice is turned into None.
  if (Name[side]->currentText() == "---") Name[side]->setCurrentIndex(0);
  const int entry = Name[side]->currentIndex();
  TSeatChoice& c = Seats[side];
  if (entry <= 0) {
    c.identifier.clear();
    SetItems(Skill[side], kSkills);
    SetItems(Style[side], kStyles);
    Skill[side]->setCurrentIndex(3);  // Expert
    Style[side]->setCurrentIndex(1);  // Average
    Skill[side]->setEnabled(false);
    Style[side]->setEnabled(false);
  } else if (entry < HumanEntryCount) {
    // Entry 1 is a rule and was moved to 0 above, so entry is at least 2 here and the subtraction
    // cannot wrap round.
    const std::size_t human = std::size_t(entry - 2);
    c.identifier = human < HumanPuppets.size() ? HumanPuppets[human] : std::string();
    SetItems(Skill[side], {"Human"});
    SetItems(Style[side], {"Human"});
    Skill[side]->setEnabled(false);
    Style[side]->setEnabled(false);
  } else {
    c.identifier = PlaFile[side][std::size_t(entry)];
    SetItems(Skill[side], kSkills);
    SetItems(Style[side], kStyles);
    // The remembered levels come back, so a detour over None or a human does not lose the host's
    // settings for this side.
    Skill[side]->setCurrentIndex(RememberedSkill[side] - 1);
    Style[side]->setCurrentIndex(RememberedStyle[side] == 1 ? 0 : RememberedStyle[side] == 3 ? 2 : 1);
    Skill[side]->setEnabled(true);
    Style[side]->setEnabled(true);
  }
}

void TfrmOpponents::SkillChange(int side) {
  // Only a host needs the memory; solo play reads the boxes on OK. A box that holds just "Human"
  // has one entry and must not overwrite the remembered levels.
  if (!host_ || Skill[side]->count() != kSkills.size()) return;
  RememberedSkill[side] = std::uint8_t(Skill[side]->currentIndex() + 1);
  RememberedStyle[side] = StyleOfPosition(Style[side]->currentIndex());
}

// Turns the chosen entry into a complete player record, ready for the network table. It reads
// HumanIds and PlaFile, so it must run while they still match the lists on screen.
void TfrmOpponents::StoreHostSeat(int side) {
  TSeatChoice& c = Seats[side];
  const int entry = std::max(0, Name[side]->currentIndex());
  c.newEntry = std::int16_t(entry);
  c.newPlayer = TNetPlayer{};
  if (entry == 0) {
    c.newKind = kSeatNone;
  } else if (entry < HumanEntryCount) {
    c.newKind = kSeatHuman;
    // Every human entry is the occupant of some seat, found by his id.
    const std::int32_t id = HumanIds[std::size_t(entry - 2)];
    for (const TSeatChoice& other : Seats)
      if (other.formerKind == kSeatHuman && other.formerPlayer.id == id) c.newPlayer = other.formerPlayer;
    // A human who is kept starts as not ready, while a computer player below is ready at once.
    c.newPlayer.ready = 0;
  } else {
    c.newKind = kSeatComputer;
    const std::string& file = PlaFile[side][std::size_t(entry)];
    // The id follows from the seat: -2 for Left, -3 for Across and -4 for Right, so two computer
    // players never share one.
    c.newPlayer.id = -(side + 2);
    StrCopy(GetPuppetDisplayName(file).c_str(), c.newPlayer.name, sizeof c.newPlayer.name);
    std::string initials;
    GetPuppetInitials(file, initials);
    StrCopy(initials.c_str(), c.newPlayer.initials, sizeof c.newPlayer.initials);
    StrCopy(file.c_str(), c.newPlayer.puppet, sizeof c.newPlayer.puppet);
    c.newPlayer.puppetKind = GetPuppetGender(file);
    for (std::int32_t& id : c.newPlayer.puppetIds) id = 0;
    c.newPlayer.skill = std::uint8_t(Skill[side]->currentIndex() + 1);
    c.newPlayer.style = StyleOfPosition(Style[side]->currentIndex());
    c.newPlayer.ready = 1;
    c.newPlayer.passDone = 1;
    c.newPlayer.passedCards = kEmptyPass;
  }
}

// Checks first what cannot be allowed, then asks about what needs consent. A refusal at any stage
// returns false before the network table has been touched.
bool TfrmOpponents::ValidateHostSeats() {
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      if (Seats[a].newKind == kSeatHuman && Seats[b].newKind == kSeatHuman &&
          Seats[a].newEntry == Seats[b].newEntry) {
        gDialogHooks.showMessage("A given player can only play one position at a time.");
        return false;
      }
  for (int side = 1; side < 3; ++side)
    if (Seats[side].newKind != kSeatNone && Seats[side - 1].newKind == kSeatNone) {
      gDialogHooks.showMessage(
          "\"Empty\" player positions can only exist beginning with the right-hand player.\nAt "
          "this time this game does not support empty positions in the Left or Across positions "
          "when there is a player in a position following that one.");
      return false;
    }
  auto confirm = [this](const QString& text) {
    return QMessageBox::question(this, QString::fromUtf8(ProgramTitle()), text,
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  if (gGamePhase != 5 &&
      !confirm("A game is in progress. Making these changes will cause the game to be restarted"))
    return false;
  for (int side = 0; side < 3; ++side) {
    TSeatChoice& c = Seats[side];
    // Cleared again on each attempt, since an earlier OK may have marked a seat and then been
    // cancelled at a later question.
    c.remove = false;
    if (c.formerKind != kSeatHuman) continue;
    bool chosen = false;
    for (const TSeatChoice& other : Seats)
      chosen |= other.newKind == kSeatHuman && other.newPlayer.id == c.formerPlayer.id;
    if (chosen) continue;
    const char* full = frmPlayers ? frmPlayers->GetSeatName(std::uint8_t(side + 2), 0) : "";
    if (!confirm(QString::fromStdString(Windows1252ToUtf8(full)) +
                 " is not assigned to any position. Not assigning a player to a position removes "
                 "them completely from the game.  Do you want to remove them?"))
      return false;
    c.remove = true;
  }
  return true;
}

// Humans are compared by id alone, so the ready flag cleared by StoreHostSeat does not count as a
// change. For computer players the puppet, skill and style decide.
bool TfrmOpponents::HostSeatsChanged() const {
  for (const TSeatChoice& c : Seats) {
    if (c.newKind != c.formerKind) return true;
    if (c.newKind == kSeatHuman && c.newPlayer.id != c.formerPlayer.id) return true;
    if (c.newKind == kSeatComputer &&
        (std::strcmp(c.newPlayer.puppet, c.formerPlayer.puppet) != 0 ||
         c.newPlayer.skill != c.formerPlayer.skill || c.newPlayer.style != c.formerPlayer.style))
      return true;
  }
  return false;
}

void TfrmOpponents::ApplyHostSeats() {
  int oldHumans = 0, oldComputers = 0;
  // The ids first: each removal closes up the table, so seats would name someone else after it.
  std::vector<std::int32_t> removed;
  for (const TSeatChoice& c : Seats) {
    // Humans about to be removed are left out, so the count covers only those who stay.
    oldHumans += c.formerKind == kSeatHuman && !c.remove;
    oldComputers += c.formerKind == kSeatComputer;
    if (c.remove) removed.push_back(c.formerPlayer.id);
  }
  for (std::int32_t id : removed) RemovePlayer(id);
  // Entry 0 stays as it is and the chosen players are written behind it.
  gNetPlayerCount = 1;
  for (int side = 0; side < 3; ++side) {
    const TSeatChoice& c = Seats[side];
    if (c.newKind == kSeatNone) continue;
    if (c.newKind == kSeatComputer) {
      Levels->skill[side + 2] = c.newPlayer.skill;
      Levels->style[side + 2] = c.newPlayer.style;
    }
    // Empty seats take no record. A human at Left, a computer player at Across and None at Right
    // fill entries 1 and 2 and leave the count at 3.
    SetNetPlayerRecord(gNetPlayerCount++, c.newPlayer);
  }
  // Comes last, when the records and the count are complete.
  PlayerConfigurationChanged(oldHumans, oldComputers, true);
}

// --- Refreshes from the network game -------------------------------------------------------------

void TfrmOpponents::RefreshHostSeats() {
  std::array<TSeatChoice, 3> kept;
  for (int side = 0; side < 3; ++side) {
    // The sides are all stored before any list is rebuilt. HumanIds is shared by them, so
    // rebuilding one side first would make the others' positions point at different people.
    StoreHostSeat(side);
    kept[side] = Seats[side];
  }
  for (int side = 0; side < 3; ++side) {
    BuildHostSeatList(side);
    // Each seat keeps what it had, found again by its kind: a human by his id.
    const TSeatChoice& k = kept[side];
    // Someone who has left the table is not found and the seat falls back to None.
    int entry = 0;
    if (k.newKind == kSeatHuman) {
      const auto at = std::find(HumanIds.begin(), HumanIds.end(), k.newPlayer.id);
      if (at != HumanIds.end()) entry = 2 + int(at - HumanIds.begin());
    } else if (k.newKind == kSeatComputer) {
      const auto at = std::find(PlaFile[side].begin() + HumanEntryCount, PlaFile[side].end(),
                                std::string(k.newPlayer.puppet));
      if (at != PlaFile[side].end()) entry = int(at - PlaFile[side].begin());
    }
    // For a computer player this also restores skill and style from the remembered levels.
    SelectEntry(side, entry);
  }
}

void TfrmOpponents::RefreshJoinerSeats() {
  for (int side = 0; side < 3; ++side) ShowReadOnlySeat(side);
}

void TfrmOpponents::OnNetPlayerJoined(int index) {
  if (!host_ || !isVisible()) return;
  // Refreshing first puts the newcomer into HumanIds, where the search below looks for the id.
  RefreshHostSeats();
  const int seat = PositionOfNetPlayerIndex(index);
  const auto at = std::find(HumanIds.begin(), HumanIds.end(), NetPlayerID(index));
  // Selects the newcomer at the seat the network table gives him, replacing the choice kept there.
  // Seats below 2 have no side in this dialog.
  if (seat >= 2 && at != HumanIds.end()) SelectEntry(seat - 2, 2 + int(at - HumanIds.begin()));
}

void TfrmOpponents::OnNetPlayerUpdated() {
  // Works only for a host with the dialog on screen; a hidden dialog is filled again by FormShow
  // anyway.
  if (host_ && isVisible()) RefreshHostSeats();
}

void TfrmOpponents::OnNetPlayerListChanged() {
  if (!isVisible()) return;
  if (host_)
    RefreshHostSeats();
  else
    RefreshJoinerSeats();
}

void TfrmOpponents::OnNetPlayerListReceived() {
  // Works only for a joiner, whose seats simply mirror the table and hold no choices that could be
  // lost.
  if (joiner_ && isVisible()) RefreshJoinerSeats();
}
