// SPDX-License-Identifier: MIT
// The lobby window, its two lists with the cell reader, the room chooser and the transcript.
#include "lobby/Mainserver.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <cstring>
#include <functional>

#include "lobby/LobbyAddresses.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/LobbyText.h"
#include "lobby/Quillvane.h"

using namespace lobby;

// Builds the lobby window and keeps what it shows: players, games, rooms and the transcript. The
// list widgets are themselves the store: a record's fields are written as cell text, partly in
// hidden columns, and GetListCell turns them back into typed values for row searches, availability
// checks and row colours. The core feeds rows and text in, user actions go back out to it, and
// signals announce changes once they are made. A cell always lies one column to the right of its
// index, a rule that every reader and writer of rows shares.
TfrmMainServer* frmMainServer = nullptr;

namespace {

// The position is the room number, which also indexes the chooser's items and RoomImageList.
// RoomItemName falls back on these names while the core holds none for a room.
constexpr const char* kRoomNames[kLobbyRoomCount] = {
    "Austin", "New York", "London", "Paris", "Hong Kong", "Rio", "Marrakech", "San Fran"};
constexpr int kTranscriptLines = 1000;
constexpr QRgb kCaptainColour = 0x0000FF;  // the class library's RGB: red in the lowest byte
constexpr QRgb kAdmiralColour = 0x800080;
// Combined by OR with a row's colour to make it paler: captain red 0x0000FF becomes 0xBFBFFF, and
// black becomes plain grey 0xBFBFBF.
constexpr QRgb kBusyShade = 0xBFBFBF;
// Admirals need a busy colour of their own: 0x800080 OR 0xBFBFBF is 0xBFBFBF, the same grey as any
// other busy player.
constexpr QRgb kBusyAdmiralColour = 0xCC99CC;

// The class library's colour values keep red in the lowest byte.
QColor LibraryColour(QRgb value) {
  // For example 0x0000FF gives red 255, green 0, blue 0; read as an ordinary QRgb it would be
  // blue.
  return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

// Each list's font colour comes from its owner before a row is painted.
class TRowColours : public QStyledItemDelegate {
 public:
  TRowColours(QObject* parent, std::function<QColor(int)> colour)
      : QStyledItemDelegate(parent), colour_(std::move(colour)) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The owner is asked again each time an item is prepared, so a changed cell needs only a
    // repaint to change the row's colour.
    const QColor c = colour_(index.row());
    option->palette.setColor(QPalette::Text, c);
    // The selected row keeps its colour too, so selecting a player does not hide the rank or busy
    // state it stands for.
    option->palette.setColor(QPalette::HighlightedText, c);
  }

 private:
  std::function<QColor(int)> colour_;
};

// The room chooser draws an unavailable room's text in silver.
class TRoomItems : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // SetRoomItem stores this flag with the item. Only the drawing changes here; the item can
    // still be picked.
    if (index.data(Qt::UserRole).toInt() == 1)
      option->palette.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
  }
};

QIcon DrawIcon(const std::function<void(QPainter&)>& draw) {
  QPixmap pm(16, 16);
  // A new pixmap's contents are undefined until it is filled.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return QIcon(pm);
}

// The order of the pushes fixes the indexes the rows use: 0 to 15 are the game types, which share
// one card picture, 16 is the human seat, 17 the computer seat and 18 the lock. An icon added in
// between would shift those after it.
std::vector<QIcon> MakeGameIcons() {
  std::vector<QIcon> icons;
  const QIcon card = DrawIcon([](QPainter& p) {
    p.setBrush(Qt::white);
    p.setPen(QColor(40, 40, 40));
    p.drawRoundedRect(QRectF(3.5, 1.5, 9, 13), 2, 2);
    p.setBrush(QColor(20, 20, 20));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
  });
  for (int i = 0; i < 16; ++i) icons.push_back(card);
  icons.push_back(DrawIcon([](QPainter& p) {  // a human seat
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 180));
    p.drawEllipse(QPointF(8, 5), 3, 3);
    p.drawRoundedRect(QRectF(3, 9, 10, 6), 3, 3);
  }));
  icons.push_back(DrawIcon([](QPainter& p) {  // a computer seat
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(160, 160, 170));
    p.drawRect(QRectF(2.5, 2.5, 11, 8));
    p.drawRect(QRectF(5.5, 12.5, 5, 2));
  }));
  icons.push_back(DrawIcon([](QPainter& p) {  // the password lock
    p.setPen(QPen(QColor(90, 70, 20), 1.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, so this is the upper half circle of the
    // shackle.
    p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
    p.setBrush(QColor(200, 160, 40));
    p.drawRect(QRectF(3.5, 6.5, 9, 8));
  }));
  return icons;
}

// The captions and widths given describe the leading, visible columns; the cells behind them stay
// in the list as hidden data. Both lists are made here so that they share the same column layout.
QTreeWidget* MakeList(QWidget* parent, const char* name, QRect place,
                      std::initializer_list<std::pair<const char*, int>> shown, int cells) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(name);
  list->setGeometry(place);
  list->setFrameShape(QFrame::NoFrame);
  list->setHeaderHidden(true);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setIconSize(QSize(16, 16));
  // One column more than there are cells: column 0 carries the icon, and cell n lies in column n +
  // 1.
  list->setColumnCount(cells + 1);
  // The style's least section width is wider than the narrow icon columns, which would push the
  // last columns out of sight behind a scroll bar.
  list->header()->setMinimumSectionSize(1);
  int column = 0;
  for (const auto& [caption, width] : shown) {
    list->headerItem()->setText(column, QString::fromUtf8(caption));
    list->setColumnWidth(column++, width);
  }
  // The column count carries on from the captions, so everything without a caption is hidden but
  // still readable by GetListCell.
  for (; column <= cells; ++column) list->setColumnHidden(column, true);
  return list;
}

QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const char* caption, QRect place,
                             const char* hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(QString::fromUtf8(caption));
  button->setGeometry(place);
  button->setToolTip(QString::fromUtf8(hint));
  return button;
}

// Strict decimal text of a cell.
bool CellNumber(const QString& text, long long& value) {
  bool ok = false;
  // An empty cell or one with trailing letters is refused. Reading into 64 bits takes both
  // negative numbers and unsigned ones up to 4294967295, which the caller then narrows.
  value = text.toLongLong(&ok, 10);
  return ok;
}

// The binary form in which a cell is handed to the caller, and so the size of buffer it needs.
enum class TCellType { kText, kByte, kU16, kI32, kU32, kRecord16, kUnknown };

// The seat and lock cells are not listed, since they show only icons; asking for one is reported
// as an unknown column.
TCellType GameCellType(int cell) {
  switch (cell) {
    case kGameName:
    case kGameHostAddress:
    case kGameTypeName:
      return TCellType::kText;
    case kGamePasswordRequired:
    case kGameJoinable:
    case kGameObservable:
    case kGameTranslated:
      return TCellType::kByte;
    case kGameHostPort:
    case kGameHumanSeats:
    case kGameComputerSeats:
      return TCellType::kU16;
    case kGameHostId:
      return TCellType::kI32;
    case kGameCreatorCode:
      return TCellType::kU32;
    case kGamePublicAddress:
      return TCellType::kRecord16;
    default:
      return TCellType::kUnknown;
  }
}

// The rank cell is left out because it may hold "--", "?" or "NR" instead of a number.
TCellType PlayerCellType(int cell) {
  switch (cell) {
    case kPlayerName:
      return TCellType::kText;
    case kPlayerPoints:
    case kPlayerId:
    case kPlayerJoinTime:
    case kPlayerCreatorCode:
      return TCellType::kU32;
    case kPlayerBusy:
      return TCellType::kByte;
    default:
      return TCellType::kUnknown;
  }
}

// Writes nothing when the buffer is too small. The conversion keeps the low bits, so a 16-bit
// count shown as "-1" reads back as 65535. Copying by bytes asks no alignment of the caller's
// buffer.
template <typename T>
bool StoreNumber(long long value, void* out, std::size_t capacity) {
  if (capacity < sizeof(T)) return false;
  const T v = T(value);
  std::memcpy(out, &v, sizeof v);
  return true;
}

}  // namespace

TfrmMainServer::TfrmMainServer(TfrmQuillVane& core, QWidget* parent)
    : QWidget(parent, Qt::Window), core_(core) {
  setObjectName("frmMainServer");
  setWindowTitle("VarnoWorld");
  // There is no maximise button, which fits a window whose width is fixed and whose height may
  // only range from 489 to 774.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedWidth(642);
  setMinimumHeight(489);
  setMaximumHeight(774);
  resize(642, 489);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(palette);
  setAutoFillBackground(true);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 640, 352);
  Image1->setPixmap(LobbyBackgroundPicture());
  Banner = new QLabel(this);
  Banner->setObjectName("Banner");
  Banner->setGeometry(167, 3, 468, 60);
  Banner->hide();
  RoomImage = new QLabel(this);
  RoomImage->setObjectName("RoomImage");
  RoomImage->setGeometry(0, 212, 160, 118);

  RoomList1 = new QComboBox(this);
  RoomList1->setObjectName("RoomList1");
  RoomList1->setGeometry(8, 184, 145, 20);
  RoomList1->setItemDelegate(new TRoomItems(RoomList1));
  // The 0 stored with each name marks the room as available until SetRoomItem says otherwise.
  for (const char* name : kRoomNames) RoomList1->addItem(QString::fromUtf8(name), 0);
  RoomList1->setToolTip("Select an item from this menu to move to a different room on the server.");
  // The activated signal comes only from the user's choice. SelectRoom can therefore move the
  // chooser to the current room without asking the core to change rooms again.
  connect(RoomList1, &QComboBox::activated, this, [this](int i) { core_.RoomList1Change(i); });

  gQSvPlayerListHandle = MakeList(this, "gQSvPlayerListHandle", QRect(164, 72, 163, 256),
                                  {{"", 17}, {"Name", 90}, {"Rank", 40}}, kPlayerCellCount);
  // The seven visible columns take 19 + 180 + 19 + 19 + 19 + 25 + 20 = 301 of the 314 pixels, so a
  // wider column soon brings a horizontal scroll bar.
  gQSvGameListHandle = MakeList(
      this, "gQSvGameListHandle", QRect(327, 72, 314, 256),
      {{"", 19}, {"Game", 180}, {"", 19}, {"", 19}, {"", 19}, {"", 25}, {"Password", 20}},
      kGameCellCount);
  // The delegate calls back into this window while painting, so PlayerRowColour must work for
  // whatever row is on screen.
  gQSvPlayerListHandle->setItemDelegate(
      new TRowColours(gQSvPlayerListHandle, [this](int row) { return PlayerRowColour(row); }));
  connect(gQSvPlayerListHandle, &QTreeWidget::itemDoubleClicked, this,
          [this] { gQSvPlayerListHandleDblClick(); });
  gQSvGameListHandle->setItemDelegate(
      new TRowColours(gQSvGameListHandle, [this](int row) { return GameRowColour(row); }));

  gQSvTypeTEHandle = new QLineEdit(this);
  gQSvTypeTEHandle->setObjectName("gQSvTypeTEHandle");
  gQSvTypeTEHandle->setGeometry(164, 331, 312, 21);
  // Enter on an empty line does nothing; the check stands here, before ProcessChatLine is called.
  new TEditKeys(gQSvTypeTEHandle, [this] {
    if (!gQSvTypeTEHandle->text().isEmpty()) ProcessChatLine();
  });

  MessageBox1 = new QPlainTextEdit(this);
  MessageBox1->setObjectName("MessageBox1");
  MessageBox1->setGeometry(0, 352, 641, 137);
  MessageBox1->setReadOnly(true);
  MessageBox1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MessageBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  HelpButton = MakeSpeedButton(this, "HelpButton", "Help", QRect(0, 330, 76, 22),
                               "Click here for more help.");
  ForumButton = MakeSpeedButton(this, "ForumButton", "Forums", QRect(76, 330, 87, 22),
                                "Opens the game forums in your web browser");
  JoinButton = MakeSpeedButton(this, "JoinButton", "Join", QRect(548, 330, 45, 22),
                               "Joins the currently selected game");
  HostButton = MakeSpeedButton(this, "HostButton", "Host", QRect(593, 330, 47, 22),
                               "Host a game for others to join");
  // No game is selected yet; later selection changes go to gQSvGameListHandleChange, connected
  // below.
  JoinButton->setEnabled(false);
  connect(JoinButton, &QToolButton::clicked, this, &TfrmMainServer::JoinButtonClick);
  connect(HostButton, &QToolButton::clicked, this, &TfrmMainServer::HostButtonClick);
  connect(gQSvGameListHandle, &QTreeWidget::itemSelectionChanged, this,
          &TfrmMainServer::gQSvGameListHandleChange);
  connect(gQSvGameListHandle, &QTreeWidget::itemDoubleClicked, this,
          [this] { gQSvGameListHandleDblClick(); });
  connect(HelpButton, &QToolButton::clicked, this, &TfrmMainServer::HelpButtonClick);
  connect(ForumButton, &QToolButton::clicked, this, &TfrmMainServer::ForumButtonClick);

  // Filled in room order, because LoadRoomImage uses the room number as the index.
  for (int i = 0; i < kLobbyRoomCount; ++i)
    RoomImageList.push_back(RoomPicture(i, QString::fromUtf8(kRoomNames[i])));
  GameIconList = MakeGameIcons();
  ConnectChatKeys();
  ConnectBanner();
  FormCreate();
}

TfrmMainServer::~TfrmMainServer() {
  // Hiding and destroying the controls sends them events the filters must no longer see.
  delete chatKeys_;
  delete bannerMouse_;
  FormDestroy();
}

// Winsock needs no start or clean-up here.
void TfrmMainServer::FormCreate() {
  // The starting state has no join waiting and no connection. SetLobbyConnected compares with this
  // 0, so the first connection counts as a change and is announced.
  PendingJoinGame = nullptr;
  ClickInProgress = 0;
  LobbyConnected = 0;
}

void TfrmMainServer::FormDestroy() {}

void TfrmMainServer::FormShow() {
  const int current = core_.RoomList.GetCurrentIndex();
  // A negative index means the core has no current room, and the first room is shown instead.
  SelectRoom(current >= 0 ? current : 0);
}

void TfrmMainServer::showEvent(QShowEvent* event) {
  // Runs at every show event, so the chooser returns to the core's current room even if its
  // selection was left elsewhere.
  FormShow();
  QWidget::showEvent(event);
}

void TfrmMainServer::closeEvent(QCloseEvent* event) {
  // Closing the lobby window leaves the lobby.
  event->accept();
  core_.SignOff();
}

// --- The cell reader --------------------------------------------------------------------------

bool TfrmMainServer::GetListCell(void* value, std::size_t capacity, TListCellRef cell,
                                 QTreeWidget* list) {
  // Every refusal in this method comes before anything is written, so on false the caller's buffer
  // is as it was.
  if (!list || !value || capacity == 0) return false;
  if (cell.row < 0 || cell.row >= list->topLevelItemCount()) return false;
  // Column 0 belongs to the icon and is not a cell.
  const int cells = list->columnCount() - 1;
  if (cell.column < 0 || cell.column >= cells) return false;
  const bool games = list == gQSvGameListHandle;
  const TCellType type = games ? GameCellType(cell.column) : PlayerCellType(cell.column);
  // This opens a message box. The row colours are worked out during painting and must therefore
  // ask only for cells that have a type.
  if (type == TCellType::kUnknown) {
    ShowPlainMessage(games ? "Unknown column LGET, gamelist" : "Unknown column LGET, playlist");
    return false;
  }
  const QTreeWidgetItem* item = list->topLevelItem(cell.row);
  if (type == TCellType::kRecord16) {
    // The 16 bytes are raw data, not text, so AddGameListingRow keeps them as item data on column
    // 0 instead of in a cell's text.
    const QByteArray record = item->data(0, Qt::UserRole).toByteArray();
    if (record.size() != 16 || capacity < 16) return false;
    std::memcpy(value, record.constData(), 16);
    return true;
  }
  const QString text = item->text(cell.column + 1);
  if (type == TCellType::kText) {
    const std::string s = ToWindowsText(text);
    // Long text is cut to leave room for the closing zero: a 32-byte buffer takes at most 31
    // characters.
    const std::size_t n = std::min(s.size(), capacity - 1);
    std::memcpy(value, s.data(), n);
    static_cast<char*>(value)[n] = 0;
    return true;
  }
  long long number = 0;
  if (!CellNumber(text, number)) return false;
  switch (type) {
    case TCellType::kByte:
      return StoreNumber<std::uint8_t>(number, value, capacity);
    case TCellType::kU16:
      return StoreNumber<std::uint16_t>(number, value, capacity);
    case TCellType::kI32:
      return StoreNumber<std::int32_t>(number, value, capacity);
    // Only kU32 is left by now, as text, records and unknown cells have returned above.
    default:
      return StoreNumber<std::uint32_t>(number, value, capacity);
  }
}

bool TfrmMainServer::IsGameJoinable(int row) {
  std::uint8_t joinable = 0;
  // An unreadable cell is reported and counts as not joinable. Code that runs while painting reads
  // the cell directly instead, to avoid the message.
  if (!GetListCell(&joinable, 1, MakeListCellRef(kGameJoinable, row), gQSvGameListHandle)) {
    core_.ShowServerMessage("Error getting game joinability status");
    return false;
  }
  return joinable != 0;
}

bool TfrmMainServer::IsGameObservable(int row) {
  // With observers switched off no game is observable, whatever its row says, and the cell is not
  // read.
  if (!core_.ObserversAllowed) return false;
  std::uint8_t observable = 0;
  if (!GetListCell(&observable, 1, MakeListCellRef(kGameObservable, row), gQSvGameListHandle)) {
    ShowPlainMessage("Error getting game observability status");
    return false;
  }
  return observable != 0;
}

bool TfrmMainServer::IsGameOfThisApplication(int row) {
  std::uint32_t code = 0;
  if (!GetListCell(&code, 4, MakeListCellRef(kGameCreatorCode, row), gQSvGameListHandle)) {
    core_.ShowServerMessage("Error getting game creator code");
    return false;
  }
  return code == core_.LobbyCreatorCode;
}

bool TfrmMainServer::GetGameAvailability(int row, bool& isCurrentGame) {
  std::int32_t host = 0;
  if (!GetListCell(&host, 4, MakeListCellRef(kGameHostId, row), gQSvGameListHandle)) {
    core_.ShowServerMessage("Error getting game host id number");
    isCurrentGame = false;
    return false;
  }
  // Set on both paths, so the caller may use it even when the result is false. A game counts as
  // available if it can be joined or watched.
  isCurrentGame = host == core_.CurrentHostId;
  return IsGameJoinable(row) || IsGameObservable(row);
}

// Searches from the top and leaves row untouched when it returns false. One unreadable id ends the
// search, after a message, even if the player stands further down.
bool TfrmMainServer::FindPlayerRow(NSpPlayerID playerId, int& row) {
  for (int i = 0; i < gQSvPlayerListHandle->topLevelItemCount(); ++i) {
    std::uint32_t id = 0;
    if (!GetListCell(&id, 4, MakeListCellRef(kPlayerId, i), gQSvPlayerListHandle)) {
      core_.ShowServerMessage("Error getting player id number");
      return false;
    }
    if (NSpPlayerID(id) == playerId) {
      row = i;
      return true;
    }
  }
  return false;
}

bool TfrmMainServer::IsPlayerBusy(int row) {
  std::uint8_t busy = 0;
  if (!GetListCell(&busy, 1, MakeListCellRef(kPlayerBusy, row), gQSvPlayerListHandle)) {
    core_.ShowServerMessage("Error getting player busy status");
    return false;
  }
  return busy != 0;
}

bool TfrmMainServer::IsPlayerInGroup(NSpPlayerID playerId, NSpGroupID groupId) const {
  NSpGroupInfoPtr info = nullptr;
  // Without a game, or when the group cannot be read, the player counts as no member.
  if (!core_.LobbyGame || NSpGroup_GetInfo(core_.LobbyGame, groupId, &info) != 0) return false;
  bool in = false;
  for (std::uint32_t i = 0; i < info->playerCount; ++i) in = in || info->players[i] == playerId;
  // The group information is on loan from the library and is released on the one path that
  // obtained it, which is why the loop does not return early.
  NSpGroup_ReleaseInfo(core_.LobbyGame, info);
  return in;
}

bool TfrmMainServer::GetPlayerGameCreator(NSpPlayerID playerId, std::uint32_t& creatorCode) const {
  // Each game type has its own group, numbered downwards: type 0 is kFirstGameTypeGroup, type 1
  // the id one below it. The first group holding the player decides, and creatorCode stays
  // unchanged if none does.
  for (int k = 0; k < core_.GameTypeCodeCount; ++k)
    if (IsPlayerInGroup(playerId, kFirstGameTypeGroup - k)) {
      creatorCode = core_.GameTypeCodes[k];
      return true;
    }
  return false;
}

// --- Player rows ------------------------------------------------------------------------------

void TfrmMainServer::WriteCell(QTreeWidget* list, int row, int column, const QString& text) {
  // A row that does not exist is ignored.
  if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setText(column + 1, text);
}

void TfrmMainServer::AddPlayerRow(const TLobbyPlayerRecord& record) {
  // A full list drops the player silently, with no row and no signal.
  if (gQSvPlayerListHandle->topLevelItemCount() >= kMaxListRows) return;
  auto* item = new QTreeWidgetItem;
  // The empty row goes in first because WriteCell finds its item by row number; the new one is
  // always last.
  gQSvPlayerListHandle->addTopLevelItem(item);
  const int row = gQSvPlayerListHandle->topLevelItemCount() - 1;
  WriteCell(gQSvPlayerListHandle, row, kPlayerPoints, QString::number(record.points));
  WriteCell(gQSvPlayerListHandle, row, kPlayerId, QString::number(record.playerId));
  WriteCell(gQSvPlayerListHandle, row, kPlayerJoinTime, QString::number(record.madeAt));
  WriteCell(gQSvPlayerListHandle, row, kPlayerBusy, QString::number(record.busy));
  WriteCell(gQSvPlayerListHandle, row, kPlayerCreatorCode, QString::number(record.creatorCode));
  // "--" stays for guests and for players whose information cannot be read. Others show "?" while
  // the rank is unknown, "NR" for rank 0, and otherwise the number.
  QString rank = "--";
  NSpPlayerInfoPtr info = nullptr;
  if (core_.LobbyGame && NSpPlayer_GetInfo(core_.LobbyGame, record.playerId, &info) == 0) {
    if (info->type != NSpPlayerType(kGuestPlayerType))
      rank = !record.rankKnown ? "?" : record.rank == 0 ? "NR" : QString::number(record.rank);
    NSpPlayer_ReleaseInfo(core_.LobbyGame, info);
  }
  WriteCell(gQSvPlayerListHandle, row, kPlayerRank, rank);
  item->setTextAlignment(kPlayerRank + 1, Qt::AlignRight | Qt::AlignVCenter);
  char name[32];
  StrCopy(record.name, name, sizeof name);
  WriteCell(gQSvPlayerListHandle, row, kPlayerName, FromWindowsText(name));
  int type = 0;
  if (core_.FindGameTypeIndex(record.creatorCode, type)) item->setIcon(0, GameIconList[type]);
  // Sent once every cell is filled, so a listener that reads the row finds it complete.
  emit playerListChanged();
}

void TfrmMainServer::RemovePlayerRow(NSpPlayerID playerId, bool disconnected) {
  int row = 0;
  if (!FindPlayerRow(playerId, row)) return;
  char name[32];
  // The name is read before the row goes, because the farewell line below needs it and takes it
  // from nowhere else.
  if (!GetListCell(name, sizeof name, MakeListCellRef(kPlayerName, row), gQSvPlayerListHandle)) {
    core_.ShowServerMessage("Error getting player's name for list removal");
    return;
  }
  // Taking the item out of the list hands over its ownership, so it must be deleted here.
  delete gQSvPlayerListHandle->takeTopLevelItem(row);
  emit playerListChanged();
  core_.PlayLobbySound(31766);
  // For this player's own row the sound is played, but no farewell is written and the room list is
  // not refreshed.
  if (core_.LobbyGame && playerId == NSpPlayer_GetMyID(core_.LobbyGame)) return;
  AppendChatText(std::string("*** ") + name +
                     (disconnected ? " has disconnected. ***" : " has left the room. ***"),
                 true);
  core_.RefreshRoomList();
}

void TfrmMainServer::SetPlayerBusyMark(NSpPlayerID playerId, bool busy) {
  int row = 0;
  if (!FindPlayerRow(playerId, row)) return;
  WriteCell(gQSvPlayerListHandle, row, kPlayerBusy, busy ? "1" : "0");
  // The busy cell affects the colour of the whole row, so the list is redrawn rather than that one
  // cell.
  gQSvPlayerListHandle->viewport()->update();
  emit playerListChanged();
}

void TfrmMainServer::SetPlayerPoints(NSpPlayerID sender, std::uint32_t points) {
  int row = 0;
  // Shown as a signed number: 4294967295 is written as "-1", and GetListCell turns that back into
  // 4294967295.
  if (FindPlayerRow(sender, row))
    WriteCell(gQSvPlayerListHandle, row, kPlayerPoints, QString::number(std::int32_t(points)));
}

void TfrmMainServer::SetPlayerRank(const TLobbyStandingMessage& standing) {
  const NSpPlayerID me = core_.LobbyGame ? NSpPlayer_GetMyID(core_.LobbyGame) : 0;
  NSpPlayerID key = standing.header.from;
  // This player's own message coming back is ignored; the player's standing is taken only from the
  // host, below.
  if (key == me) return;
  if (key == kNSpHostID) {
    // A standing from the host is about this player. MyRow takes it at once, whether or not the
    // player has a row yet.
    key = me;
    core_.MyRow.points = std::int32_t(standing.points);
    core_.MyRow.rank = standing.rank;
  }
  int row = 0;
  if (FindPlayerRow(key, row)) {
    WriteCell(gQSvPlayerListHandle, row, kPlayerPoints,
              QString::number(std::int32_t(standing.points)));
    WriteCell(gQSvPlayerListHandle, row, kPlayerRank,
              standing.rank == 0 ? QString("NR") : QString::number(standing.rank));
    // The new standing is passed on to the current room's group, and only after the row shows it.
    if (key == me) core_.SendPlayerStanding(core_.RoomList.GetCurrentGroupId());
    return;
  }
  // No row has this id yet, so the standing is kept by the core instead of being lost.
  core_.QueuePendingStanding(standing);
}

void TfrmMainServer::ClearPlayerList() {
  gQSvPlayerListHandle->clear();
  emit playerListChanged();
}

void TfrmMainServer::ClearLobbyLists() {
  gQSvGameListHandle->clear();
  emit gameListChanged();
  ClearPlayerList();
}

QColor TfrmMainServer::PlayerRowColour(int row) {
  std::uint32_t id = 0;
  if (!GetListCell(&id, 4, MakeListCellRef(kPlayerId, row), gQSvPlayerListHandle))
    return palette().color(QPalette::Text);
  QRgb colour = 0;
  const bool admiral = IsPlayerInGroup(NSpPlayerID(id), kAdmiralGroup);
  // Captain comes before admiral: a member of both groups is drawn in the captain's colour.
  if (IsPlayerInGroup(NSpPlayerID(id), kCaptainGroup))
    colour = kCaptainColour;
  else if (admiral)
    colour = kAdmiralColour;
  std::uint8_t busy = 0;
  // The colour is tested as well as the group, so a busy player in both groups gets the pale
  // captain red 0xBFBFFF, not the pale admiral colour.
  if (GetListCell(&busy, 1, MakeListCellRef(kPlayerBusy, row), gQSvPlayerListHandle) && busy == 1)
    colour = admiral && colour == kAdmiralColour ? kBusyAdmiralColour : colour | kBusyShade;
  return LibraryColour(colour);
}

QColor TfrmMainServer::GameRowColour(int row) {
  // Drawing must not open a dialog: an unreadable row is simply drawn grey.
  std::uint8_t joinable = 0;
  const bool open =
      GetListCell(&joinable, 1, MakeListCellRef(kGameJoinable, row), gQSvGameListHandle) &&
      joinable != 0;
  return LibraryColour(open ? 0 : kBusyShade);
}

// --- Game rows --------------------------------------------------------------------------------

bool TfrmMainServer::FindGameListingRow(std::int32_t hostId, int& row) {
  for (int i = 0; i < gQSvGameListHandle->topLevelItemCount(); ++i) {
    std::int32_t id = 0;
    // Unlike FindPlayerRow, an unreadable id ends this search without a message.
    if (!GetListCell(&id, 4, MakeListCellRef(kGameHostId, i), gQSvGameListHandle)) return false;
    if (id == hostId) {
      row = i;
      return true;
    }
  }
  return false;
}

void TfrmMainServer::SetSeatCells(int row, const TLobbyGameRecord& record) {
  QTreeWidgetItem* item = gQSvGameListHandle->topLevelItem(row);
  if (!item) return;
  const int humans = std::min<int>(record.humanSeats, 4);
  // At most four seats are drawn, and humans come first. With 3 humans and 3 computers, computers
  // becomes min(3, 4 - 3) = 1, so three human icons are followed by one computer.
  const int computers = std::min<int>(record.computerSeats, 4 - humans);
  for (int seat = 0; seat < 4; ++seat) {
    const int column = kGameSeat1 + seat + 1;
    item->setText(column, QString());
    // Seats that are not taken get an empty icon, which clears what an earlier update left there.
    item->setIcon(column, seat < humans               ? GameIconList[kHumanSeatImage]
                          : seat < humans + computers ? GameIconList[kComputerSeatImage]
                                                      : QIcon());
  }
  item->setText(kGameLock + 1, QString());
  item->setIcon(kGameLock + 1, record.passwordRequired ? GameIconList[kLockImage] : QIcon());
}

void TfrmMainServer::AddGameListingRow(const TLobbyGameRecord& record) {
  if (gQSvGameListHandle->topLevelItemCount() >= kMaxListRows) return;
  auto* item = new QTreeWidgetItem;
  gQSvGameListHandle->addTopLevelItem(item);
  const int row = gQSvGameListHandle->topLevelItemCount() - 1;
  auto cell = [&](int column, const QString& text) {
    WriteCell(gQSvGameListHandle, row, column, text);
  };
  // Room for dotted IPv4 text of 15 characters and its closing zero.
  char address[16];
  StrCopy(record.hostAddress, address, sizeof address);
  cell(kGamePasswordRequired, QString::number(record.passwordRequired ? 1 : 0));
  cell(kGameHostAddress, QString::fromLatin1(address));
  cell(kGameHostPort, QString::number(record.hostPort));
  cell(kGameHostId, QString::number(record.hostId));
  cell(kGameJoinable, QString::number(record.joinable ? 1 : 0));
  cell(kGameObservable, QString::number(record.observable ? 1 : 0));
  // A count above 32767 is written as a negative number; reading the cell as 16 unsigned bits
  // restores it.
  cell(kGameHumanSeats, QString::number(std::int16_t(record.humanSeats)));
  cell(kGameComputerSeats, QString::number(std::int16_t(record.computerSeats)));
  item->setData(0, Qt::UserRole,
                QByteArray(reinterpret_cast<const char*>(record.publicAddress), 16));
  cell(kGameTranslated, QString::number(record.translated ? 1 : 0));
  cell(kGameCreatorCode, QString::number(record.creatorCode));
  char typeName[32];
  // The core's name for the creator code is preferred; the name sent in the record serves only for
  // types the core does not know.
  if (!core_.GetGameTypeName(record.creatorCode, typeName))
    StrCopy(record.gameTypeName, typeName, sizeof typeName);
  cell(kGameTypeName, FromWindowsText(typeName));
  char name[33];
  StrCopy(record.gameName, name, sizeof name);
  cell(kGameName, FromWindowsText(name));
  int type = 0;
  if (core_.FindGameTypeIndex(record.creatorCode, type)) item->setIcon(0, GameIconList[type]);
  SetSeatCells(row, record);
  emit gameListChanged();
}

// Refreshes what changes while a game is listed: whether it can be joined or watched, its seats
// and its icons. The name, address and host cells keep what AddGameListingRow wrote.
void TfrmMainServer::UpdateGameListingRow(const TLobbyGameRecord& record, int row) {
  WriteCell(gQSvGameListHandle, row, kGameJoinable, QString::number(record.joinable ? 1 : 0));
  WriteCell(gQSvGameListHandle, row, kGameObservable, QString::number(record.observable ? 1 : 0));
  WriteCell(gQSvGameListHandle, row, kGameHumanSeats,
            QString::number(std::int16_t(record.humanSeats)));
  WriteCell(gQSvGameListHandle, row, kGameComputerSeats,
            QString::number(std::int16_t(record.computerSeats)));
  SetSeatCells(row, record);
  // The row's colour depends on the joinable cell, so the whole list is redrawn.
  gQSvGameListHandle->viewport()->update();
  emit gameListChanged();
}

void TfrmMainServer::DeleteGameListingRow(int row) {
  // The list gives up the item when it is taken out, and a row out of range yields null, which
  // delete accepts.
  delete gQSvGameListHandle->takeTopLevelItem(row);
  emit gameListChanged();
}

// --- The window -------------------------------------------------------------------------------

void TfrmMainServer::SetLobbyConnected(bool connected) {
  const std::uint8_t now = connected ? 1 : 0;
  // Repeated reports of the same state end here, so connectedChanged marks real changes only.
  if (now == LobbyConnected) return;
  LobbyConnected = now;
  emit connectedChanged(connected);
}

void TfrmMainServer::InvalidateLobby() { update(); }

// Paints at once, whereas InvalidateLobby leaves the painting to the event loop. The new picture
// therefore shows even if the thread is then held up.
void TfrmMainServer::RepaintRoomImage() { RoomImage->repaint(); }

void TfrmMainServer::LoadRoomImage(int room) {
  if (room < 0 || room >= int(RoomImageList.size())) return;
  // Cut to the size of the label, which is 160 by 118.
  RoomImage->setPixmap(RoomImageList[std::size_t(room)].copy(0, 0, 160, 118));
  RepaintRoomImage();
}

void TfrmMainServer::ShowWindow() {
  if (!placed_) {
    placed_ = true;
    // Only the first show places the window; later ones leave it where the user put it. A right
    // edge of 0 is taken to mean that no bounds are stored.
    if (core_.LobbyWindowRect.right == 0) CentreOnOwner(this);
  }
  show();
  raise();
  activateWindow();
}

std::string TfrmMainServer::RoomItemName(int room) const {
  if (room < 0 || room >= kLobbyRoomCount) return {};
  const std::string& taken = core_.RoomNames[room];
  // An empty name in the core means none has been taken over yet, and the built-in one is used.
  return taken.empty() ? kRoomNames[room] : taken;
}

void TfrmMainServer::SetRoomItem(int room, const std::string& text, bool unavailable) {
  if (room < 0 || room >= RoomList1->count()) return;
  RoomList1->setItemText(room, FromWindowsText(text));
  // This value is what TRoomItems reads to draw the text in silver.
  RoomList1->setItemData(room, unavailable ? 1 : 0, Qt::UserRole);
}

void TfrmMainServer::SelectRoom(int room) {
  if (room >= 0 && room < RoomList1->count()) RoomList1->setCurrentIndex(room);
}

void TfrmMainServer::ForumButtonClick() { core_.OpenWebPage(kForumPage); }

void TfrmMainServer::HelpButtonClick() { core_.OpenWebPage(kSupportPage); }

// --- The transcript ---------------------------------------------------------------------------

void TfrmMainServer::AppendChatText(const std::string& text, bool skipWhenCrowded) {
  // In a crowded room such lines are dropped altogether: they reach neither the transcript nor the
  // listeners of lineAppended.
  if (skipWhenCrowded && core_.CurrentRoomPlayerCount() > kCrowdedRoomCount) return;
  QString line = FromWindowsText(text);
  // The pair is replaced first; the other way round, "\r\n" would become two line breaks and leave
  // an empty line.
  line.replace("\r\n", "\n").replace('\r', '\n');
  QScrollBar* bar = MessageBox1->verticalScrollBar();
  // Measured before the text is added, because adding it raises the maximum and the bar would no
  // longer seem to be at the end.
  const bool atEnd = bar->value() >= bar->maximum();
  if (MessageBox1->document()->blockCount() > kTranscriptLines) {
    QTextCursor first(MessageBox1->document()->firstBlock());
    // Selecting up to the start of the next block includes the line break, so no empty line stays
    // at the top.
    first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    first.removeSelectedText();
  }
  if (atEnd) {
    MessageBox1->appendPlainText(line);
    bar->setValue(bar->maximum());
  } else {
    // The user has scrolled back: the view stays where it is.
    const int at = bar->value();
    MessageBox1->appendPlainText(line);
    // Puts back the position in case adding the text moved the view.
    bar->setValue(at);
  }
  emit lineAppended(line);
}
