// SPDX-License-Identifier: MIT
// The icon and banner cache: which pictures to ask the server for, storing and loading them, and
// the banner's link.
#include "lobby/LobbyImages.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/GamehelpersServices.h"
#include "engine/Utilities.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/LobbyText.h"
#include "lobby/Mainserver.h"
#include "lobby/Quillvane.h"
#include "netgame/NetSenders.h"
#include "platform/pictures/ImageFiles.h"

using namespace lobby;

namespace {

// Prefixes under which picture versions are kept in the settings, together with the picture's id.
// Two prefixes keep an icon's version apart from that of a banner with the same id.
constexpr const char* kIconVersion = "IA";
constexpr const char* kBannerVersion = "BA";

// Both ends are included, so 32000 and 32010 pass and 32011 does not.
bool IsBannerId(std::int16_t id) { return id >= kFirstBannerId && id <= kLastBannerId; }

// The error_code form turns a failing lookup into false in place of an exception.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Writes the picture; a file that cannot be written whole is deleted and reported.
void StorePicture(const std::string& path, std::span<const std::uint8_t> bytes) {
  {
    // The stream is tested after close, since buffered bytes may fail only when they are flushed.
    // A failed open ends up in the same branch.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (out) return;
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
  ShowPlainMessage(FromWindowsText("Error writing game server icon: " + path));
}

// The banner's link opens only as a web page or mail address (OpenWebPage); the hand cursor says
// when there is one.
class TBannerMouse : public QObject {
 public:
  // Mouse tracking delivers moves without a pressed button, which the hand cursor needs. The
  // filter is a child of the banner and is deleted with it.
  TBannerMouse(TfrmMainServer& window) : QObject(window.Banner), window_(window) {
    window.Banner->setMouseTracking(true);
    window.Banner->installEventFilter(this);
  }

 protected:
  // Events are watched, not consumed: the base class returns false, so the label still handles
  // them.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_.Banner) {
      if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        window_.BannerMouseMove();
      if (event->type() == QEvent::MouseButtonRelease &&
          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        window_.BannerClick();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TfrmMainServer& window_;
};

}  // namespace

// --- Folders and files --------------------------------------------------------------------------

bool UseFolderIfExists(const std::string& folder, std::string& path) {
  // path is written only on success; callers can rely on its old value after false.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return false;
  path = folder;
  return true;
}

// Icons and banners first resolve the Online folder through a recursive call, which creates it
// when needed, and then add their own name. An unknown kind gives false and leaves path alone.
bool GetLobbyFolder(int kind, std::string& path) {
  std::string folder;
  if (kind == kOnlineFolder) {
    folder = DataFolder() + "/Online";
  } else if (kind == kIconsFolder || kind == kBannersFolder) {
    if (!GetLobbyFolder(kOnlineFolder, folder)) return false;
    folder += kind == kIconsFolder ? "/Icons" : "/Banners";
  } else {
    return false;
  }
  if (UseFolderIfExists(folder, path)) return true;
  std::error_code ec;
  // The error is not looked at: the second existence test decides, which also covers a folder
  // another process has just made.
  std::filesystem::create_directories(folder, ec);
  return UseFolderIfExists(folder, path);
}

std::string LobbyPicturePath(const std::string& folder, int id) {
  return folder + "/" + std::to_string(id) + ".jpg";
}

// The pixels belong to a local TPicture, and the QImage built on them does not own them. The final
// conversion to RGB888 makes a copy, so the returned image outlives this call.
QImage LoadLobbyImageFile(const std::string& path) {
  if (!FileExists(path)) return {};
  const std::size_t dot = path.rfind('.');
  // The ending is taken from the last dot and lower-cased, so "5.JPG" counts as a JPEG; a name
  // without a dot has no ending and gives null.
  const std::string ext = dot == std::string::npos ? std::string() : LowerAscii(path.substr(dot));
  const bool jpeg = ext == ".jpg" || ext == ".jpeg";
  if (!jpeg && ext != ".bmp") return {};
  std::vector<std::uint8_t> bytes;
  TPicture picture;
  std::string error;
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // The size is checked before the buffer is allocated: 131072 bytes pass, 131073 do not and end
  // in the message below.
  bool ok = in && !ec && size <= kMaxLobbyPictureBytes;
  if (ok) {
    bytes.resize(std::size_t(size));
    // A read that delivers fewer bytes than the size promised sets the stream's fail state and so
    // counts as an error.
    ok = bool(in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())));
  }
  // A cached picture must be whole: one cut short is fetched again.
  if (ok) ok = jpeg ? DecodeJpeg(bytes, picture, &error, true) : DecodeBmpFile(bytes, picture, &error);
  if (!ok || picture.Empty()) {
    ShowPlainMessage(FromWindowsText("An error occurred opening the file " + path));
    return {};
  }
  // Our pixels are Format_RGB32's words already.
  return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                picture.height, picture.width * 4, QImage::Format_RGB32)
      .convertToFormat(QImage::Format_RGB888);
}

// --- Requests -----------------------------------------------------------------------------------

namespace {

// Without a game there is nobody to ask and the request is dropped. Icons and banners share the
// layout; only the message type differs.
void RequestPicture(NSpGameReference game, std::int32_t what, std::int16_t id) {
  if (!game) return;
  LobbyMessage m = BuildImageRequest(what, id);
  SendRegisteredMessage(nullptr, game, Header(m), kNSpSendFlag_Registered);
}

}  // namespace

void TfrmQuillVane::RequestGameIcon(NSpGameReference game, std::int16_t id) {
  RequestPicture(game, kLobbyIconRequestMessage, id);
}

void TfrmQuillVane::RequestBanner(NSpGameReference game, std::int16_t id) {
  RequestPicture(game, kLobbyBannerRequestMessage, id);
}

// --- Icons --------------------------------------------------------------------------------------

void TfrmQuillVane::SetGameTypeIcons(const std::vector<GameIcon>& icons) {
  // The position in the list is the game type's number here; entries past kMaxGameTypes are
  // ignored.
  GameTypeCodeCount = std::int32_t(std::min<std::size_t>(icons.size(), kMaxGameTypes));
  for (int i = 0; i < GameTypeCodeCount; ++i) {
    const GameIcon& icon = icons[std::size_t(i)];
    GameTypeCodes[i] = icon.creatorCode;
    // Our own game type also fixes the port for hosting, ten apart per type: with ServerPort 17331
    // and i = 3 it is 17331 + 30 - 7331 = 10030.
    if (icon.creatorCode == LobbyCreatorCode)
      HostingPort = std::uint16_t(ServerPort + 10 * i - 7331);
    GameTypeIcons[i] = icon.iconId;
  }
  // The tables above are filled first, because they must be right even without a folder and
  // because LoadGameIcon searches GameTypeIcons for the id.
  std::string folder;
  if (!GetLobbyFolder(kIconsFolder, folder)) return;
  for (int i = 0; i < GameTypeCodeCount; ++i) {
    const GameIcon& icon = icons[std::size_t(i)];
    if (icon.iconId < 0) continue;  // no file name of ours
    // With version 3 stored, an offer of 3 or less uses the file on disk and an offer of 4 asks
    // for a new one.
    const bool current = FileExists(LobbyPicturePath(folder, icon.iconId)) &&
                         icon.version <= Settings.ReadVersionSetting(kIconVersion, icon.iconId);
    // A file that is current but does not decode is requested too, so a damaged cache repairs
    // itself.
    if (!current || !LoadGameIcon(icon.iconId)) RequestGameIcon(LobbyGame, icon.iconId);
  }
}

void TfrmQuillVane::StoreGameIcon(const ImageData& icon) {
  std::string folder;
  // The id becomes the file name, so a negative one is refused like an oversized picture, before
  // anything is written.
  if (icon.id < 0 || icon.jpeg.size() > kMaxLobbyPictureBytes ||
      !GetLobbyFolder(kIconsFolder, folder))
    return;
  StorePicture(LobbyPicturePath(folder, icon.id), icon.jpeg);
  LoadGameIcon(icon.id);
  // Recorded even when the file could not be written: a missing file is asked for again.
  Settings.WriteVersionSetting(kIconVersion, icon.id, icon.version);
}

// True means that the file was decoded, even if no listed game type uses the id.
bool TfrmQuillVane::LoadGameIcon(std::int16_t id) {
  std::string folder;
  if (!GetLobbyFolder(kIconsFolder, folder)) return false;
  const QImage picture = LoadLobbyImageFile(LobbyPicturePath(folder, id));
  if (picture.isNull()) return false;
  for (int i = 0; i < GameTypeCodeCount; ++i)
    if (GameTypeIcons[i] == id) {
      frmMainServer->ReplaceGameIcon(i, QPixmap::fromImage(picture));
      break;
    }
  return true;
}

// --- Banners ------------------------------------------------------------------------------------

void TfrmQuillVane::HandleBannerOffer(const BannerOffer& offer) {
  std::string folder;
  if (!IsBannerId(offer.bannerId) || !GetLobbyFolder(kBannersFolder, folder)) return;
  // The same version rule as for icons: the file counts as current when the stored version is at
  // least the offered one.
  const bool current = FileExists(LobbyPicturePath(folder, offer.bannerId)) &&
                       Settings.ReadVersionSetting(kBannerVersion, offer.bannerId) >= offer.version;
  // A banner that cannot be loaded keeps the one shown, with its own link, until the new one
  // arrives.
  if (!current || !LoadBanner(offer.bannerId)) {
    RequestBanner(LobbyGame, offer.bannerId);
    return;
  }
  // Picture and link change together; LoadBanner has just replaced the picture.
  StrCopy(offer.link.c_str(), BannerLink, sizeof BannerLink);
  BannerTick = TickCount60();
}

void TfrmQuillVane::StoreBannerImage(const ImageData& banner) {
  std::string folder;
  if (!IsBannerId(banner.id) || banner.jpeg.size() > kMaxLobbyPictureBytes ||
      !GetLobbyFolder(kBannersFolder, folder))
    return;
  StorePicture(LobbyPicturePath(folder, banner.id), banner.jpeg);
  // The version is recorded even if loading failed, but the link is left alone then, so the banner
  // still shown keeps the link that belongs to it.
  const bool loaded = LoadBanner(banner.id);
  Settings.WriteVersionSetting(kBannerVersion, banner.id, banner.version);
  if (!loaded) return;
  StrCopy(banner.link.c_str(), BannerLink, sizeof BannerLink);
  BannerTick = TickCount60();
}

// BannerPicture is replaced only after a successful decode; on false the old picture stays.
bool TfrmQuillVane::LoadBanner(std::int16_t id) {
  std::string folder;
  if (!GetLobbyFolder(kBannersFolder, folder)) return false;
  const QImage picture = LoadLobbyImageFile(LobbyPicturePath(folder, id));
  if (picture.isNull()) return false;
  frmMainServer->BannerPicture = QPixmap::fromImage(picture);
  return true;
}

// --- The window's side --------------------------------------------------------------------------

void TfrmMainServer::ReplaceGameIcon(int type, const QPixmap& picture) {
  if (type < 0 || type >= kMaxGameTypes) return;
  const QIcon icon(picture.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  // The stored icon is scaled to 16 x 16 without keeping its proportions.
  GameIconList[std::size_t(type)] = icon;
  // Rows already listed show the new picture too, as rows of an image list would.
  for (QTreeWidget* list : {gQSvPlayerListHandle, gQSvGameListHandle}) {
    // The two lists keep the creator code in different columns, so the cell to read depends on the
    // list.
    const int codeCell =
        list == gQSvPlayerListHandle ? int(kPlayerCreatorCode) : int(kGameCreatorCode);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      std::uint32_t code = 0;
      int rowType = -1;
      // A row changes only if its creator code can be read and maps to this very type; an unknown
      // code leaves the row's icon alone.
      if (GetListCell(&code, sizeof code, MakeListCellRef(codeCell, row), list) &&
          core_.FindGameTypeIndex(code, rowType) && rowType == type)
        list->topLevelItem(row)->setIcon(0, icon);
    }
  }
  // Sent after both lists are updated, so a receiver finds the new icon in place.
  emit gameIconChanged(type);
}

void TfrmMainServer::ConnectBanner() { bannerMouse_ = new TBannerMouse(*this); }

void TfrmMainServer::BannerMouseMove() {
  Banner->setCursor(core_.BannerLink[0] ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// A banner without a link ignores the click. A nonzero result of OpenWebPage, such as for a
// refused kind of link, is shown to the user as a message.
void TfrmMainServer::BannerClick() {
  if (!core_.BannerLink[0]) return;
  if (core_.OpenWebPage(core_.BannerLink) != 0)
    core_.ShowServerMessage("Sorry, couldn't access URL.");
}
