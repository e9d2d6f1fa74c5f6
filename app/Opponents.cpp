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

#include "app/DialogHooks.h"
#include "app/Preferences.h"
#include "app/Version.h"
#include "engine/Tables.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetRoster.h"
#include "netgame/Roles.h"
#include "platform/resources/Windows1252.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "scene/Plugins.h"
#include "scene/PuppetConnections.h"

TfrmOpponents* frmOpponents = nullptr;

namespace {

constexpr int kHelpOpponents = 6;
const QStringList kSkills = {"Stupid!", "Beginner", "Average", "Expert"};
const QStringList kStyles = {"Conservative", "Average", "Aggressive"};

QComboBox* DropDown(QWidget* parent, const QString& name, int x, int y, int width) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setGeometry(x, y, width, 22);
  return box;
}

QLabel* Text(QWidget* parent, const char* text, int x, int y) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setGeometry(x, y + 3, 40, 16);
  return label;
}

void SetItems(QComboBox* box, const QStringList& items) {
  QStringList now;
  for (int i = 0; i < box->count(); ++i) now << box->itemText(i);
  if (now == items) return;
  box->clear();
  box->addItems(items);
}

}  // namespace

std::uint8_t StyleOfPosition(int position) { return position == 0 ? 1 : position == 2 ? 3 : 2; }

TfrmOpponents::TfrmOpponents(QWidget* parent) : QDialog(parent) {
  setObjectName("frmOpponents");
  setWindowTitle("Puppets");
  setModal(true);
  setFixedSize(597, 310);
  QFont font = this->font();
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
    connect(Name[side], qOverload<int>(&QComboBox::activated), this,
            [this, side] { NameChange(side); });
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
  if (!event->spontaneous()) FormShow();
}

void TfrmOpponents::FormShow() {
  unsetCursor();
  Label11->setText(
      QStringLiteral("%1 Version %2")
          .arg(QString::fromUtf8(ProgramTitle()), QString::fromStdString(DialogFormatVersion())));
  if (!Levels) Levels = IsNetworkClient() ? &gSeatLevels : &gSavedSeatLevels;
  FillLocations();
  network_ = IsNetworkGame();
  for (int side = 0; side < 3; ++side) {
    if (network_)
      ShowReadOnlySeat(side);
    else
      LoadSoloSeat(side);
    LastEntry[side] = Name[side]->currentIndex();
    for (QWidget* w :
         std::initializer_list<QWidget*>{Name[side], Skill[side], Style[side], Image[side]})
      w->setEnabled(!network_);
  }
}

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
  Location->setCurrentIndex(found);
}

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
  if (!menu) return;
  menu->clear();
  AddPlayerFiles.clear();
  const TPluginCatalog& catalog = PluginCatalog();
  const std::vector<std::string> files = catalog.ListedPlayerFiles();
  const std::vector<std::string> names = catalog.ListedPlayerNames();
  for (std::size_t i = 0; i < files.size() && i < names.size(); ++i) {
    const int item = int(AddPlayerFiles.size());
    QAction* action = menu->addAction(QString::fromStdString(names[i]).replace("&", "&&"));
    connect(action, &QAction::triggered, this, [item] { AddComputerPlayerMenuClick(item); });
    AddPlayerFiles.push_back(files[i]);
  }
}

void TfrmOpponents::ShowSeatIcon(int side, const std::string& identifier) {
  TPicture icon;
  icon.width = 160, icon.height = 100;
  const QRgb face = palette().color(QPalette::Window).rgb();
  icon.pixels.assign(std::size_t(160) * 100, face);
  if (frmPlayers && !identifier.empty())
    frmPlayers->LoadPuppetIcon(identifier, icon, face & 0xFFFFFF);
  QImage image(icon.width, icon.height, QImage::Format_RGB32);
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x) image.setPixel(x, y, icon.At(x, y));
  Image[side]->setPixmap(QPixmap::fromImage(image));
}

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
  Skill[side]->setCurrentIndex(std::clamp<int>(Levels->skill[seat], 1, 4) - 1);
  Style[side]->setCurrentIndex(std::clamp<int>(Levels->style[seat], 1, 3) - 1);
  const int entry = std::max(selected, 0);
  ShowSeatIcon(side, std::size_t(entry) < PlaFile[side].size() ? PlaFile[side][entry] : "");
}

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
  if (Name[side]->count() != int(PlaFile[side].size())) {
    QMessageBox::information(this, QStringLiteral("Talmo's Ruvezo"),
                             "Error - name and file name menu counts do not match");
    return;
  }
  const int entry = Name[side]->currentIndex();
  if (entry >= 0 && std::size_t(entry) < PlaFile[side].size()) {
    ShowSeatIcon(side, PlaFile[side][entry]);
    if (entry != LastEntry[side]) PlayPuppetGreeting(PlaFile[side][entry]);
  }
  LastEntry[side] = entry;
}

void TfrmOpponents::ApplyOpponents() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct RestoreCursor {
    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restore;
  if (frmPlugIns) {
    frmPlugIns->BeginPlugInUpdate();
    if (Location->currentIndex() >= 0)
      frmPlugIns->ChangeLocationByName(Location->currentText().toStdString());
  }
  if (!network_) {
    for (int side = 0; side < 3; ++side) {
      const int seat = side + 2;
      const int entry = Name[side]->currentIndex();
      if (frmPlugIns && entry >= 0 && std::size_t(entry) < PlaFile[side].size())
        frmPlugIns->ChangePuppetPlugIn(std::uint8_t(seat), PlaFile[side][entry]);
      Levels->skill[seat] = std::uint8_t(Skill[side]->currentIndex() + 1);
      Levels->style[seat] = StyleOfPosition(Style[side]->currentIndex());
    }
  }
  if (frmPlugIns) frmPlugIns->EndPlugInUpdate();
  gSeatLevels = *Levels;
  gDialogHooks.updateMenus();
}

void TfrmOpponents::OkButtonClick() {
  ApplyOpponents();
  done(1);
}

void TfrmOpponents::CancelButtonClick() { done(2); }

void TfrmOpponents::HelpButtonClick() { DialogShowHelp(kHelpOpponents); }

void ShowOpponentsDialog(QWidget* parent) {
  if (!frmOpponents) frmOpponents = new TfrmOpponents(parent ? parent : DialogMainWindow());
  frmOpponents->Levels = IsNetworkClient() ? &gSeatLevels : &gSavedSeatLevels;
  frmOpponents->exec();
}
