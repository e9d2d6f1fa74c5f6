// SPDX-License-Identifier: MIT
// The seat puppets: records and loading, layers and redraws, animation, voices and speech.
#include "scene/Players.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <QImage>

#include "engine/Tables.h"
#include "netgame/NetPictures.h"
#include "netgame/NetPlayers.h"
#include "platform/pictures/ImageFiles.h"
#include "platform/waits/Waits.h"
#include "scene/Glimlets.h"
#include "scene/PluginCatalog.h"
#include "scene/Plugins.h"
#include "scene/PuppetConnections.h"

// Keeps one record for each of the seats 2, 3 and 4 and turns it into pictures, sound and speech.
// Loading fills a record from a plug-in library or a folder of JPEGs. The setters change pose,
// expression, mouth or eyes and repaint one rectangle through the scene hooks: clip, erase, table
// behind, puppet, overlays, unclip, present. Animation compares stored due times with the
// 60-per-second tick count, so it advances only when polled. Sound, bubbles and messages go
// through gPuppetHooks, whose defaults here do nothing or give neutral answers.
TPuppetHooks StandalonePuppetHooks() {
  return {
      .seatUsesGlimlet = Standalone([](TSeat) { return false; }),
      .drawGlimletPicture = Standalone([](TSeat) {}),
      .playWaveOnFreeChannel = Standalone([](std::span<const std::uint8_t>, int) { return -1; }),
      .soundChannelIsFree = Standalone([](int) { return true; }),
      .playSound = Standalone([](int) {}),
      .showBubble = Standalone([](TSeat, int, int, const std::string&, std::uint64_t, int) {}),
      .hideBubble = Standalone([](TSeat) {}),
      .mainWindowActive = Standalone([] { return true; }),
      .showMessage = Standalone([](const std::string&) {}),
      .terminate = Standalone([] {}),
      .bubbleDuration = Standalone([] { return 300; }),
      .bubbleSounds = Standalone([] { return false; }),
      .playerPuppetFile = Standalone([] { return std::string(); }),
  };
}
// With these defaults playWaveOnFreeChannel answers -1, so SpeakIfDue skips its talking loop and
// just schedules the next attempt.
TPuppetHooks gPuppetHooks = StandalonePuppetHooks();
TfrmPlayers* frmPlayers = nullptr;

namespace {

// A CE puppet brings pictures only; its voices, phrases and picture frame come from one of these
// two libraries. Gender 2 takes the first, any other value the second.
constexpr const char* kGuyBase = "plaGlimlet_Guy.dll";
constexpr const char* kGalBase = "plaGlimlet_Gal.dll";

// The rectangles and flags of a CE puppet, which brings only pictures.
struct CERect {
  // The id for offset 0; CERectOf adds 2 and 4 for the other two columns.
  std::uint32_t id;
  const char* seat[3];  // o = 0, 2, 4
};
// Strings read top,left,bottom,right: "31,1,366,218" is a rectangle 217 wide and 335 high.
const CERect kCERects[] = {
    {5000, {"31,1,366,218", "35,227,200,395", "31,396,366,613"}},
    {5100, {"31,1,366,218", "35,227,200,395", "31,396,366,613"}},
    {5200, {"31,1,366,218", "35,227,200,395", "31,396,366,613"}},
    {5210, {"31,1,366,218", "35,227,200,395", "31,396,366,613"}},
    {5300, {"31,1,366,218", "0,199,196,402", "31,396,366,613"}},
    {5400, {"31,1,366,218", "83,289,127,322", "31,396,366,613"}},
    {6100, {"0,0,1,1", "0,0,1,1", "0,0,1,1"}},
    {6105, {"0,0,335,217", "0,0,165,168", "0,0,335,217"}},
    {6110, {"336,0,671,217", "166,0,331,168", "336,0,671,217"}},
    {6400, {"0,0,335,217", "0,0,44,33", "0,0,335,217"}},
    {6410, {"336,0,671,217", "45,0,89,33", "336,0,671,217"}},
    {6500, {"33,66,122,153", "35,276,116,339", "33,469,121,548"}},
    {6510, {"59,120,0,1", "56,311,0,0", "59,481,0,0"}},
};

// Answers for a CE puppet what ModuleFlag reads from a plug-in's strings. It is asked only whether
// a layer image is whole, that is, whether it can be drawn without the body beneath it.
bool CEFlag(std::uint32_t id) {
  // 45100, 45200, 45210, 45300, 45310 (each + 0, 2, 4), 45400, 45404 and 45500; not 45402
  for (std::uint32_t base : {45100u, 45200u, 45210u, 45300u, 45310u})
    for (std::uint32_t o : {0u, 2u, 4u})
      if (id == base + o) return true;
  return id == 45400 || id == 45404 || id == 45500;
}

// Id 5302 matches row 5300 at s = 1 and yields left 199, top 0, right 402, bottom 196. An id
// without a row yields an empty rectangle, which the loader replaces by a fallback for the blink
// eyes and the frame.
TRect CERectOf(std::uint32_t id) {
  for (const CERect& r : kCERects)
    for (int s = 0; s < 3; ++s)
      if (id == r.id + std::uint32_t(2 * s)) return ParsePuppetRect(r.seat[s]);
  return {};
}

// A null module reads as an empty string, which the helpers below turn into an empty rectangle or
// a false flag.
std::string String(TModuleHandle m, std::uint32_t id, std::size_t max = 255) {
  std::string s;
  if (m) m->LoadString(id, s, max);
  return s;
}

TRect ModuleRect(TModuleHandle m, std::uint32_t id) { return ParsePuppetRect(String(m, id)); }

bool ModuleFlag(TModuleHandle m, std::uint32_t id) { return SameText(String(m, id), "1"); }

TRect PuppetRectOf(TModuleHandle m, std::uint32_t id, bool ce) {
  return ce ? CERectOf(id) : ModuleRect(m, id);
}
bool PuppetFlagOf(TModuleHandle m, std::uint32_t id, bool ce) {
  return ce ? CEFlag(id) : ModuleFlag(m, id);
}

TRect SizeRect(const TPicture& p) { return {0, 0, p.width, p.height}; }
int Width(const TRect& r) { return r.right - r.left; }
int Height(const TRect& r) { return r.bottom - r.top; }
// Takes the corner from one rectangle and the extent from the other; the right and bottom of place
// are ignored. A place at left 227, top 35 with a size of 100 x 50 ends at right 327, bottom 85.
TRect At(const TRect& place, const TRect& size) {
  return {place.left, place.top, place.left + Width(size), place.top + Height(size)};
}
// An empty operand is left out instead of merged, because a layer without a picture would
// otherwise stretch the dirty rectangle to wherever its corner lies.
TRect Union(const TRect& a, const TRect& b) {
  if (Width(a) <= 0 || Height(a) <= 0) return b;
  if (Width(b) <= 0 || Height(b) <= 0) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}
// The exact tick counts as due, and so does a time of 0.
bool Due(std::uint64_t time) { return TickCount60() >= time; }

// A JPEG has no palette, so the red byte of each pixel serves as the mask index: 0xFF804020 gives
// 0x80. The grey ramp then gives the indexes their meaning.
TMask MaskFromPicture(const TPicture& p) {
  TMask m;
  m.width = p.width;
  m.height = p.height;
  m.indexes.resize(p.pixels.size());
  for (std::size_t i = 0; i < p.pixels.size(); ++i)
    m.indexes[i] = std::uint8_t((p.pixels[i] >> 16) & 0xff);
  m.palette = GreyRampPalette();
  m.hasPalette = true;
  return m;
}

// The error code overload returns an empty path on failure, so composing an error message cannot
// itself throw.
std::string CurrentFolder() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

// Counts bytes, not characters.
std::string Cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// One plug-in picture; false when it is missing or cannot be read.
bool ModulePicture(TModuleHandle m, std::uint32_t id, TPicture& out) {
  out = {};
  return m && DecodeDibPicture(m->Bitmap(id), out);
}
bool ModuleMask(TModuleHandle m, std::uint32_t id, TMask& out) {
  out = {};
  return m && DecodeDibMask(m->Bitmap(id), out);
}

// One CE folder picture; a missing or unreadable file leaves the layer empty.
void FolderPicture(const std::string& folder, std::uint32_t id, TPicture& out) {
  // The loader starts from a copy of the seat's old record, so a file missing from the new folder
  // would otherwise leave the former puppet's layer in place.
  out = {};
  if (auto p = TfrmPlayers::LoadBitmapFromFile(folder + "/" + std::to_string(id) + ".jpg"))
    out = *p;
}
void FolderMask(const std::string& folder, std::uint32_t id, TMask& out) {
  TPicture p;
  FolderPicture(folder, id, p);
  out = p.Empty() ? TMask{} : MaskFromPicture(p);
}

}  // namespace

// Reads "top,left,bottom,right" and returns an empty rectangle when a number or comma is missing.
// Text after the fourth number is ignored.
TRect ParsePuppetRect(const std::string& text) {
  int v[4];
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    std::size_t used = 0;
    // std::stoi throws both for text without digits and for a number outside int; either ends in
    // the empty rectangle.
    try {
      v[i] = std::stoi(text.substr(at), &used);
    } catch (...) {
      return {};
    }
    at += used;
    if (i < 3) {
      if (at >= text.size() || text[at] != ',') return {};
      ++at;
    }
  }
  // TRect runs left, top, right, bottom, so the values are swapped in pairs: "31,1,366,218"
  // becomes {1, 31, 218, 366}.
  return {v[1], v[0], v[3], v[2]};
}

// Playing time of a RIFF wave in sixtieths of a second, found by walking its chunks for the byte
// rate and then the data length. It returns 0 when the header is not RIFF or no data chunk follows
// a usable format chunk.
std::uint64_t WaveTicks(std::span<const std::uint8_t> w) {
  auto u32 = [&](std::size_t o) {
    return std::uint32_t(w[o] | w[o + 1] << 8 | w[o + 2] << 16 | std::uint32_t(w[o + 3]) << 24);
  };
  if (w.size() < 12 || std::memcmp(w.data(), "RIFF", 4) != 0) return 0;
  std::uint32_t byteRate = 0;
  for (std::size_t o = 12; o + 8 <= w.size();) {
    const std::uint32_t size = u32(o + 4);
    // The byte rate sits 8 bytes into the chunk's payload, hence o + 16; the size test makes sure
    // its four bytes are there.
    if (std::memcmp(w.data() + o, "fmt ", 4) == 0 && o + 8 + 12 <= w.size()) byteRate = u32(o + 16);
    if (std::memcmp(w.data() + o, "data", 4) == 0 && byteRate) {
      // A declared length may exceed what the buffer holds, so only bytes really present count.
      const std::uint64_t len = std::min<std::uint64_t>(size, w.size() - o - 8);
      // Rounds up: 1000 bytes at 22050 bytes per second are 2.7 ticks and count as 3.
      return (len * 60 + byteRate - 1) / byteRate;
    }
    if (size > w.size()) break;
    // RIFF pads chunks to an even length: a chunk of 5 bytes moves the offset by 8 + 5 + 1 = 14.
    o += 8 + std::size_t(size) + (size & 1);
  }
  return 0;
}

TfrmPlayers::TfrmPlayers() {
  // -1 matches no wave id, so the first random pick in PlayPuppetSound excludes nothing.
  for (auto& r : PuppetRecords) r.LastWave = -1;
}

// --- Records and loading ------------------------------------------------------------------------

TPuppetRecord* TfrmPlayers::GetPuppetRecord(int seat, std::int16_t* offset) {
  // Every value other than 2 and 3 lands on the record of seat 4, and the result is never null.
  // Callers therefore have to check the seat first, as IsSeatInPlay does.
  const int index = seat == 2 ? 0 : seat == 3 ? 1 : 2;
  // The offset 0, 2 or 4 is added to a layer's resource id; steps of two leave room for each
  // picture and the mask right after it.
  if (offset) *offset = std::int16_t(2 * index);
  return &PuppetRecords[std::size_t(index)];
}

// Returns true on failure, and the seat then keeps its old puppet. On success the record is
// replaced in one move at the end.
bool TfrmPlayers::LoadPuppetPlugIn(std::uint8_t seat, const std::string& identifier, bool quiet) {
  std::int16_t offset = 0;
  TPuppetRecord& seatRecord = *GetPuppetRecord(seat, &offset);
  const std::uint32_t o = std::uint32_t(offset);
  const int side = offset / 2;
  // Everything is read into a fresh record that replaces the seat's only once complete.
  TPuppetRecord r = seatRecord;
  r.Identifier = Cut(identifier, 254);
  r.Talking = 0;
  r.LastWave = -1;
  r.IsCE = IsCEPuppet(identifier);
  TModuleHandle module = nullptr;
  std::string folder;
  auto& catalog = PluginCatalog();
  if (r.IsCE) {
    const std::string name = CENameOf(identifier).substr(3);
    r.FullName = Cut(name, 254);
    // A CE folder has no name strings, so both names come from the identifier, the short one being
    // at most its first four bytes.
    r.ShortName = Cut(name, 4);
    // In a network game the player seated here decides the gender; in a solo game, or without such
    // a player, chance does. The choice also picks the base library and with it the voice.
    const int player = IsSoloGame() ? -1 : NetPlayerIndexOfPosition(seat);
    r.Gender = player >= 0 ? NetPlayerPuppetKind(player) : (Chance(50) ? 1 : 2);
    const char* base = r.Gender == 2 ? kGuyBase : kGalBase;
    module = catalog.Module(base);
    if (!module) {
      char text[512];
      std::snprintf(text, sizeof text,
                    "Could not find the appropriate puppet base to display CE puppet.  Current "
                    "directory is %s.",
                    CurrentFolder().c_str());
      gPuppetHooks.showMessage(text);
      return true;
    }
    folder = catalog.PathOf(identifier);
    if (folder.empty()) return true;
    // Only the entry for this seat's own side is computed; the other two stay -1.
    r.PuppetIds = {-1, -1, -1};
    r.PuppetIds[std::size_t(side)] = ComputePuppetId(std::int16_t(5000 + o), folder);
  } else {
    module = catalog.Module(identifier);
    // A name that is no plug-in of the folder is simply not there; one that is but will not
    // open is damaged.
    if (!module) return catalog.FindPlayerFile(identifier) ? Damaged(identifier, quiet) : true;
    r.ShortName = Cut(String(module, kPupShortName), 31);
    r.FullName = Cut(String(module, kPupFullName), 254);
    r.Gender = PluginGender(module, kPupGender);
    // A library that does not state a usable gender is looked up by the puppet's name instead.
    if (r.Gender == kGenderOther) r.Gender = GetGenderByPuppetName(identifier);
    r.PuppetIds = {0, 0, 0};
  }
  // ResourceModule supplies voices and phrases; for a CE puppet both handles are the base library,
  // not the folder.
  r.PlugInModule = r.ResourceModule = module;

  // pictures: a plug-in must bring every layer, a CE folder may leave any out
  bool complete = true;
  // The read stands left of &&, so the remaining layers are still read after one has failed. For a
  // CE puppet complete stays true, whatever the folder lacks.
  auto picture = [&](std::uint32_t id, TPicture& out) {
    if (r.IsCE)
      FolderPicture(folder, id, out);
    else
      complete = ModulePicture(module, id, out) && complete;
  };
  auto mask = [&](std::uint32_t id, TMask& out) {
    if (r.IsCE)
      FolderMask(folder, id, out);
    else
      complete = ModuleMask(module, id, out) && complete;
  };
  const bool ce = r.IsCE;
  picture(kPupBody + o, r.BodyImage);
  mask(kPupBody + 1 + o, r.BodyMask);
  r.BodyBounds = SizeRect(r.BodyImage);
  r.BodyRect = PuppetRectOf(module, kPupBody + o, ce);
  picture(kPupExpression + o, r.ExpressionSheet);
  mask(kPupExpression + 1 + o, r.ExpressionMask);
  r.ExpressionFrames = {PuppetRectOf(module, kPupExpressionFrame0 + o, ce),
                        PuppetRectOf(module, kPupExpressionFrame1 + o, ce),
                        PuppetRectOf(module, kPupExpressionFrame2 + o, ce)};
  r.ExpressionRect = PuppetRectOf(module, kPupExpression + o, ce);
  // One flag covers the whole expression sheet, so it is copied to every frame.
  r.ExpressionWhole.fill(PuppetFlagOf(module, kPupFlagOffset + kPupExpression + o, ce));
  picture(kPupMouth + o, r.MouthSheet);
  mask(kPupMouth + 1 + o, r.MouthMask);
  r.MouthFrames = {PuppetRectOf(module, kPupMouthFrame1 + o, ce),
                   PuppetRectOf(module, kPupMouthFrame2 + o, ce)};
  r.MouthRect = PuppetRectOf(module, kPupMouth + o, ce);
  r.MouthWhole.fill(PuppetFlagOf(module, kPupFlagOffset + kPupMouth + o, ce));
  picture(kPupLookEyes + o, r.LookEyesImage);
  mask(kPupLookEyes + 1 + o, r.LookEyesMask);
  r.LookEyesBounds = SizeRect(r.LookEyesImage);
  picture(kPupBlinkEyes + o, r.BlinkEyesImage);
  mask(kPupBlinkEyes + 1 + o, r.BlinkEyesMask);
  r.BlinkEyesBounds = SizeRect(r.BlinkEyesImage);
  r.LookEyesRect = PuppetRectOf(module, kPupLookEyes + o, ce);
  r.BlinkEyesRect = PuppetRectOf(module, kPupBlinkEyes + o, ce);
  // A puppet that gives no separate place for the blink patch has it laid where the look patch
  // goes.
  if (r.BlinkEyesRect == TRect{}) r.BlinkEyesRect = r.LookEyesRect;
  r.LookEyesWhole = PuppetFlagOf(module, kPupFlagOffset + kPupLookEyes + o, ce);
  r.BlinkEyesWhole = PuppetFlagOf(module, kPupFlagOffset + kPupBlinkEyes + o, ce);
  picture(kPupPose1 + o, r.PoseImages[0]);
  mask(kPupPose1 + 1 + o, r.PoseMasks[0]);
  picture(kPupPose2 + o, r.PoseImages[1]);
  mask(kPupPose2 + 1 + o, r.PoseMasks[1]);
  // Both poses are drawn with the size of the first, so the second picture is expected to match
  // it.
  r.PoseBounds = SizeRect(r.PoseImages[0]);
  r.PoseRect = PuppetRectOf(module, kPupPose1 + o, ce);
  r.PoseWhole = {PuppetFlagOf(module, kPupFlagOffset + kPupPose1 + o, ce),
                 PuppetFlagOf(module, kPupFlagOffset + kPupPose2 + o, ce)};
  r.HotRect = PuppetRectOf(module, kPupHover + o, ce);
  r.HintRect = PuppetRectOf(module, kPupAnchor + o, ce);
  // Bubbles start out anchored at the hint point.
  r.BubbleAnchorRect = r.HintRect;
  // Nothing has touched the seat's record yet, so returning here leaves the old puppet fully
  // usable.
  if (!complete) return Damaged(identifier, quiet);

  // The record began as a copy, so the former puppet's speech and animation state must be cleared.
  // The idle, speech, blink and mouth due times carry over.
  r.BubbleText.clear();
  for (auto& h : r.SayHistory) h.clear();
  r.BubbleShown = 0;
  r.Pose = 0;
  r.MouthFrame = 0;
  r.Eyes = 0;
  r.Expression = 0;
  r.ExpressionEndTime = 0;
  r.LastSayTime = 0;

  TMask frame;
  // The frame mask is optional and does not count towards completeness; without one
  // DrawGlimletPicture shows the full frame.
  if (ModuleMask(module, kPupFrame + o, frame))
    r.FrameMask = std::move(frame);
  else
    r.FrameMask.reset();
  // a partial or oversized colour string gives what it holds, each part within 0..255
  int rgb[3] = {0, 0, 0};
  const std::string colour = String(module, kPupFrameColor);
  std::sscanf(colour.c_str(), "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]);
  for (int& c : rgb) c = std::clamp(c, 0, 255);
  // Red goes in the lowest byte, the reverse of a picture pixel: "255,128,0" becomes 255 + 256 *
  // 128 = 33023. DrawGlimletPicture swaps it back.
  r.FrameColor = std::uint32_t(rgb[0] + 256 * rgb[1] + 65536 * rgb[2]);
  r.FrameRect = PuppetRectOf(module, kPupFrame + o, ce);
  // A puppet without a usable frame gets one of 70 x 82 pixels at a place chosen by side. From an
  // all-zero rectangle, side 1 yields left 40, top 5, right 110, bottom 87.
  if (Width(r.FrameRect) == 0 || Height(r.FrameRect) == 0) {
    static const int shift[3][2] = {{34, 19}, {40, 5}, {46, 19}};
    r.FrameRect.left += shift[side][0];
    r.FrameRect.top += shift[side][1];
    r.FrameRect.right = r.FrameRect.left + 70;
    r.FrameRect.bottom = r.FrameRect.top + 82;
  }
  r.Alpha = ce ? 1 : PuppetFlagOf(module, kPupAlphaFlag, false);
  // The commit point: everything before it worked on the local record.
  seatRecord = std::move(r);
  return false;
}

// Drops the handles but keeps pictures and identifier. With no module PlayPuppetSound returns -1
// for the seat.
void TfrmPlayers::UnloadPuppetPlugIn(std::uint8_t seat) {
  HideBubble(seat);
  TPuppetRecord& r = *GetPuppetRecord(seat);
  // the catalog keeps the library itself for the rest of the run
  r.PlugInModule = nullptr;
  r.ResourceModule = nullptr;
}

const std::string& TfrmPlayers::GetPuppetPlugInName(int seat) {
  return GetPuppetRecord(seat)->Identifier;
}

std::uint8_t TfrmPlayers::GetSeatPuppetGender(int seat) { return GetPuppetRecord(seat)->Gender; }

// Seats 2 to 4 answer from their record and seat 0 is computed from the player's own puppet. Side
// numbers outside 0 to 2 give -1; other seats, and an own puppet that is not CE, give 0.
std::int32_t TfrmPlayers::GetPuppetId(std::uint8_t seat, int side) {
  if (side < 0 || side > 2) return -1;
  if (seat >= 2 && seat <= 4) return GetPuppetRecord(seat)->PuppetIds[std::size_t(side)];
  if (seat != 0) return 0;
  const std::string own = gPuppetHooks.playerPuppetFile();
  if (!IsCEPuppet(own)) return 0;
  const std::string folder = PluginCatalog().PathOf(own);
  // -3 equals the sum ComputePuppetId returns for a folder with none of its three files.
  return folder.empty() ? -3 : ComputePuppetId(std::int16_t(5000 + 2 * side), folder);
}

// Identifies a CE folder by the summed sizes of three of its pictures, a missing one counting -1:
// sizes 1000 and 200 with one file missing give 1199. Folders with equal sums cannot be told
// apart.
std::int32_t TfrmPlayers::ComputePuppetId(std::int16_t firstId, const std::string& folder) {
  std::int32_t sum = 0;
  for (int id : {int(firstId), firstId + 1, 6000}) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(folder + "/" + std::to_string(id) + ".jpg", ec);
    sum += ec ? -1 : std::int32_t(size);
  }
  return sum;
}

// Returns true on failure. The picture then keeps its dimensions and is filled with the given
// colour, so the caller must size it beforehand to see anything.
bool TfrmPlayers::LoadPuppetIcon(const std::string& identifier, TPicture& picture,
                                 std::uint32_t fill) {
  auto& catalog = PluginCatalog();
  bool failed = true;
  if (IsCEPuppet(identifier)) {
    const std::string folder = catalog.PathOf(identifier);
    if (!folder.empty())
      if (auto p = LoadBitmapFromFile(folder + "/6000.jpg")) picture = *p, failed = false;
  } else {
    TPicture icon;
    if (ModulePicture(catalog.Module(identifier), kPupIcon, icon)) picture = icon, failed = false;
  }
  if (failed) std::fill(picture.pixels.begin(), picture.pixels.end(), 0xff000000u | fill);
  return failed;
}

namespace {

// Without a player plug-in that loads there is no table to play at.
void EndForWantOfPlayerPlugIns(const std::string& name) {
  // The message comes before the terminate hook, so the player learns the reason before the
  // program ends.
  char text[600];
  std::snprintf(text, sizeof text,
                "The player plugin \"%s\" could not be found.  Please make sure it exists in the "
                "installation folder, and try to start %s again.",
                name.c_str(), "Talmo's Ruvezo");
  gPuppetHooks.showMessage(text);
  gPuppetHooks.terminate();
}

}  // namespace

// Returns true in every case so that the loader can report and fail in one statement. The quiet
// flag is for callers that try several puppets and report once themselves.
bool TfrmPlayers::Damaged(const std::string& identifier, bool quiet) {
  if (!quiet)
    gPuppetHooks.showMessage("The player plugin \"" + identifier +
                             "\" is damaged or incomplete, so the puppet was not changed.");
  return true;
}

// Tries the saved puppet, then the fallback, then the catalog in its own order, and returns the
// name that loaded. A replacement is announced in one message; if nothing loads, the program is
// told to end and the result is empty.
std::string TfrmPlayers::LoadSeatAtStartUp(std::uint8_t seat, const std::string& saved,
                                           const char* fallback) {
  auto& catalog = PluginCatalog();
  std::vector<std::string> tried;
  auto tryLoad = [&](const std::string& file) {
    // A name already tried is skipped, so a damaged plug-in is not read again when the catalog
    // loop reaches it.
    for (const std::string& t : tried)
      if (SameText(t, file)) return false;
    tried.push_back(file);
    // Loads quietly, because a failure here is not final while other candidates remain.
    return catalog.FindPlayerFile(file) && !LoadPuppetPlugIn(seat, file, true);
  };
  std::string loaded;
  if (tryLoad(saved)) return saved;
  if (fallback && tryLoad(fallback)) loaded = fallback;
  for (std::size_t i = 0; loaded.empty() && i < catalog.PlayerFiles().size(); ++i)
    if (tryLoad(catalog.PlayerFiles()[i].file)) loaded = catalog.PlayerFiles()[i].file;
  if (loaded.empty()) {
    EndForWantOfPlayerPlugIns(saved);
    return {};
  }
  // Asks the catalog again only to word the message: a file that is listed but did not load must
  // be damaged.
  const bool missing = catalog.FindPlayerFile(saved) == nullptr;
  gPuppetHooks.showMessage("The player plugin \"" + saved + "\" " +
                           (missing ? "could not be found" : "is damaged or incomplete") +
                           ", so \"" + loaded + "\" takes its place.");
  return loaded;
}

// Checks presence only and opens nothing, so the resolved name may still fail to load. A CE folder
// counts as present only where folders are allowed.
void TfrmPlayers::ResolvePuppetPlugIn(std::string& name, const char* fallback,
                                      bool foldersAllowed) {
  auto& catalog = PluginCatalog();
  const bool ce = IsCEPuppet(name);
  const bool present = ce ? foldersAllowed && !catalog.PathOf(name).empty()
                          : catalog.FindPlayerFile(name) != nullptr;
  if (present) return;
  if (fallback) {
    name = fallback;
    // The second round has no fallback and admits no folders, so the recursion ends after one
    // level: either the fallback is present or the first listed plug-in is taken.
    ResolvePuppetPlugIn(name, nullptr, false);
    return;
  }
  if (!catalog.PlayerFiles().empty()) {
    name = catalog.PlayerFiles().front().file;
    return;
  }
  EndForWantOfPlayerPlugIns(name);
}

// A missing file or another extension gives no picture silently, as a CE folder may leave layers
// out. A file that exists but cannot be read is reported.
std::optional<TPicture> TfrmPlayers::LoadBitmapFromFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const std::size_t dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
  if (!SameText(ext, ".jpg") && !SameText(ext, ".jpeg") && !SameText(ext, ".bmp"))
    return std::nullopt;
  TPicture p;
  std::string error;
  if (!ReadImageFile(path, p, &error)) {
    gPuppetHooks.showMessage("An error occurred opening the file " + path);
    return std::nullopt;
  }
  return p;
}

// Style 1 gives the short form and 0 the full name; other styles join both for a network player
// and give the full name otherwise. The result lives in a shared buffer until the next call, so
// copy it before asking for another. A network seat without a player gives an empty string.
const char* TfrmPlayers::GetSeatName(std::uint8_t seat, std::uint8_t style) {
  std::string s;
  if (!IsSoloGame() && GameModeIs(gGameMode, "netg")) {
    const int i = NetPlayerIndexOfPosition(seat);
    if (i >= 0) {
      char name[64], initials[16];
      GetNetPlayerName(i, name, sizeof name);
      GetNetPlayerInitials(i, initials, sizeof initials);
      s = style == 1 ? initials : style == 0 ? name : std::string(name) + " (aka " + initials + ")";
    }
  } else if (gGamePhase == 0) {
    s = "---";
  } else if (seat <= 1) {
    s = "You";
  } else if (seat > 4) {
    s = "eek";
  } else {
    const TPuppetRecord& r = *GetPuppetRecord(seat);
    s = style == 1 ? r.ShortName : r.FullName;
  }
  std::snprintf(gSeatNameBuffer, sizeof gSeatNameBuffer, "%s", s.c_str());
  return gSeatNameBuffer;
}

// --- Drawing ------------------------------------------------------------------------------------

bool TfrmPlayers::IsSeatInPlay(int seat) {
  // The range test also protects the drawing methods, since GetPuppetRecord maps any other number
  // to seat 4. A network game needs a player at the seat; other games need a phase other than 0.
  if (seat < 2 || seat > 4) return false;
  if (GameModeIs(gGameMode, "netg")) return NetPlayerIndexOfPosition(seat) != -1;
  return gGamePhase != 0;
}

void TfrmPlayers::Layer(int seat, const TPicture& image, const TMask& mask, const TRect& dst,
                        const TRect& src) {
  gPuppetSceneHooks.drawMasked(image, mask, GetPuppetRecord(seat)->Alpha, dst, src);
}

// The rectangle string supplies the position and the picture supplies the size, so the body is not
// scaled.
TRect TfrmPlayers::PuppetBodyRect(int seat) {
  const auto& r = *GetPuppetRecord(seat);
  return At(r.BodyRect, r.BodyBounds);
}
TRect TfrmPlayers::PuppetPoseRect(int seat) {
  const auto& r = *GetPuppetRecord(seat);
  return At(r.PoseRect, r.PoseBounds);
}
// Both mouth frames use the size of the first, which keeps the dirty rectangle the same while the
// mouth moves.
TRect TfrmPlayers::PuppetMouthRect(int seat) {
  const auto& r = *GetPuppetRecord(seat);
  return At(r.MouthRect, r.MouthFrames[0]);
}
TRect TfrmPlayers::PuppetExpressionRect(int seat, int e) {
  const auto& r = *GetPuppetRecord(seat);
  return At(r.ExpressionRect, r.ExpressionFrames[std::size_t(std::clamp(e, 0, 2))]);
}
// State 1 has its own patch and place; every other state, and a seat showing a custom picture,
// uses the look patch.
TRect TfrmPlayers::PuppetEyesRect(int seat, int state) {
  const auto& r = *GetPuppetRecord(seat);
  const bool glimlet = gPuppetHooks.seatUsesGlimlet(TSeat(seat));
  if (state == 1 && !glimlet) return At(r.BlinkEyesRect, r.BlinkEyesBounds);
  return At(r.LookEyesRect, r.LookEyesBounds);
}

// The index is zero-based while the record's Pose counts from 1. A missing picture is not whole,
// so the body still gets drawn.
bool TfrmPlayers::PoseIsWhole(int seat, int i) {
  const auto& r = *GetPuppetRecord(seat);
  return i >= 0 && i < 2 && !r.PoseImages[std::size_t(i)].Empty() && r.PoseWhole[std::size_t(i)];
}
bool TfrmPlayers::ExpressionIsWhole(int seat, int e) {
  return e >= 0 && e < 3 && GetPuppetRecord(seat)->ExpressionWhole[std::size_t(e)];
}
bool TfrmPlayers::MouthIsWhole(int seat, int f) {
  return f >= 0 && f < 3 && GetPuppetRecord(seat)->MouthWhole[std::size_t(f)];
}
bool TfrmPlayers::EyesIsWhole(int seat, int state) {
  const auto& r = *GetPuppetRecord(seat);
  return state == 1 ? r.BlinkEyesWhole : r.LookEyesWhole;
}

// Paints the current state without erasing, clipping or presenting. Pose wins over expression,
// expression over mouth, mouth over eyes. An image that is not whole is a patch and needs the body
// under it.
void TfrmPlayers::DrawPuppet(int seat) {
  if (!IsSeatInPlay(seat)) return;
  const auto& r = *GetPuppetRecord(seat);
  if (r.Pose == 1 || r.Pose == 2) {
    if (!PoseIsWhole(seat, r.Pose - 1)) DrawPuppetBody(seat);
    DrawPuppetPose(seat, r.Pose - 1);
  } else if (r.Expression == 1 || r.Expression == 2) {
    if (!ExpressionIsWhole(seat, r.Expression)) DrawPuppetBody(seat);
    DrawPuppetExpression(seat, r.Expression);
  } else if (r.MouthFrame == 1 || r.MouthFrame == 2) {
    if (!MouthIsWhole(seat, r.MouthFrame)) DrawPuppetBody(seat);
    DrawPuppetMouth(seat, r.MouthFrame);
  } else if (r.Eyes == 1 || r.Eyes == 2) {
    if (!EyesIsWhole(seat, r.Eyes)) DrawPuppetBody(seat);
    DrawPuppetEyes(seat, r.Eyes);
  } else {
    DrawPuppetBody(seat);
  }
}

void TfrmPlayers::DrawPuppetBody(int seat) {
  if (!IsSeatInPlay(seat)) return;
  const auto& r = *GetPuppetRecord(seat);
  Layer(seat, r.BodyImage, r.BodyMask, PuppetBodyRect(seat), r.BodyBounds);
  // The player's custom picture belongs to the body, but is left out while the puppet talks.
  if (!r.Talking) gPuppetHooks.drawGlimletPicture(TSeat(seat));
}

void TfrmPlayers::DrawPuppetPose(int seat, int i) {
  if (!IsSeatInPlay(seat) || i < 0 || i > 1) return;
  if (gPuppetHooks.seatUsesGlimlet(TSeat(seat))) return;
  const auto& r = *GetPuppetRecord(seat);
  if (r.PoseImages[std::size_t(i)].Empty()) return;
  Layer(seat, r.PoseImages[std::size_t(i)], r.PoseMasks[std::size_t(i)], PuppetPoseRect(seat),
        r.PoseBounds);
}

void TfrmPlayers::DrawPuppetExpression(int seat, int e) {
  if (!IsSeatInPlay(seat)) return;
  // Expression 0 has no patch of its own to show: the plain body is the neutral face.
  if (e != 1 && e != 2) return DrawPuppetBody(seat);
  const auto& r = *GetPuppetRecord(seat);
  Layer(seat, r.ExpressionSheet, r.ExpressionMask, PuppetExpressionRect(seat, e),
        r.ExpressionFrames[std::size_t(e)]);
}

void TfrmPlayers::DrawPuppetMouth(int seat, int f) {
  if (!IsSeatInPlay(seat)) return;
  if (f != 1 && f != 2) return DrawPuppetExpression(seat, 0);
  const auto& r = *GetPuppetRecord(seat);
  // The frame list holds the two open mouths, so frame 1 is entry 0; the closed mouth is the body
  // itself.
  Layer(seat, r.MouthSheet, r.MouthMask, PuppetMouthRect(seat), r.MouthFrames[std::size_t(f - 1)]);
}

void TfrmPlayers::DrawPuppetEyes(int seat, int state) {
  if (!IsSeatInPlay(seat)) return;
  if (gPuppetHooks.seatUsesGlimlet(TSeat(seat))) state = 0;
  auto& r = *GetPuppetRecord(seat);
  // Unlike the other draw methods this one also writes the state, so a seat with a custom picture
  // ends up with its eyes at 0.
  r.Eyes = std::uint8_t(state);
  if (state == 1)
    Layer(seat, r.BlinkEyesImage, r.BlinkEyesMask, PuppetEyesRect(seat, 1), r.BlinkEyesBounds);
  else if (state == 2)
    Layer(seat, r.LookEyesImage, r.LookEyesMask, PuppetEyesRect(seat, 2), r.LookEyesBounds);
  else
    DrawPuppetExpression(seat, 0);
}

// --- Network players' custom pictures -----------------------------------------------------------

bool TfrmPlayers::SeatUsesGlimlet(TSeat seat) {
  // Needs a network game, a player at the seat with skill 0, and a puppet whose display name
  // contains "Glimlet".
  if (gGameMode != kGameModeNet || !IsSeatInPlay(seat)) return false;
  const int index = NetPlayerIndexOfPosition(seat);
  return index >= 0 && NetPlayerSkill(index) == 0 &&
         GetPuppetDisplayName(GetPuppetRecord(seat)->Identifier).find("Glimlet") !=
             std::string::npos;
}

// The frame is stored relative to the body's corner. With the body at left 227, top 35, a frame of
// 40, 5, 110, 87 lands at 267, 40, 337, 122.
TRect TfrmPlayers::GlimletFrameRect(TSeat seat) {
  const TPuppetRecord& r = *GetPuppetRecord(seat);
  return {r.FrameRect.left + r.BodyRect.left, r.FrameRect.top + r.BodyRect.top,
          r.FrameRect.right + r.BodyRect.left, r.FrameRect.bottom + r.BodyRect.top};
}

// Builds a frame-sized picture in the frame colour, puts the scaled custom picture into it, and
// draws it through the frame mask at the body's place.
void TfrmPlayers::DrawGlimletPicture(TSeat seat) {
  if (!SeatUsesGlimlet(seat)) return;
  const TPicture* picture = GetGlimletPicture(seat);
  if (!picture || picture->Empty()) return;
  const TPuppetRecord& r = *GetPuppetRecord(seat);
  const TRect frame = GlimletFrameRect(seat);
  TPicture framed;
  framed.width = Width(frame);
  framed.height = Height(frame);
  if (framed.Empty()) return;
  const std::uint32_t c = r.FrameColor;  // red + 256 x green + 65536 x blue
  // Turns the stored colour into a pixel with red on top: 33023, which is 0x0080FF, becomes
  // 0xFFFF8000.
  framed.pixels.assign(std::size_t(framed.width) * std::size_t(framed.height),
                       0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
  // Where the fitted picture is smaller than the frame, the frame colour stays visible around it.
  const TRect fit = FitRect({0, 0, picture->width, picture->height},
                            {0, 0, framed.width, framed.height}, kFitNeverGrow);
  if (Width(fit) > 0 && Height(fit) > 0) {
    // This QImage only wraps the pixels, so the picture must stay alive until the scaled copy has
    // been made.
    const QImage source(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width,
                        picture->height, QImage::Format_RGB32);
    // FitRect has already settled the proportions, so Qt is told to fill exactly that size.
    const QImage scaled = source.scaled(Width(fit), Height(fit), Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < scaled.height(); ++y) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(scaled.constScanLine(y));
      for (int x = 0; x < scaled.width(); ++x)
        framed.At(fit.left + x, fit.top + y) = 0xFF000000u | line[x];
    }
  }
  // Without a frame mask of its own the whole frame shows the picture.
  TMask opaque;
  if (!r.FrameMask) {
    opaque.width = framed.width;
    opaque.height = framed.height;
    opaque.indexes.assign(framed.pixels.size(), 0);
    opaque.palette = GreyRampPalette();
    opaque.hasPalette = true;
  }
  const TMask& mask = r.FrameMask ? *r.FrameMask : opaque;
  // The source is limited to what picture and mask both cover, so a mask of another size is not
  // read past its edge.
  gPuppetSceneHooks.drawMasked(framed, mask, r.Alpha, frame,
                               {0, 0, std::min(framed.width, mask.width),
                                std::min(framed.height, mask.height)});
}

// --- Redrawing one puppet -----------------------------------------------------------------------

void TfrmPlayers::RedrawTableBehind(int seat) {
  // Asks for the whole table, but the clip set by the caller limits the work to the dirty
  // rectangle. It must therefore run between Clip and Present.
  TRect all = gPuppetSceneHooks.sceneRect();
  // Leaves out the lowest 19 rows: a scene with bottom 460 is erased down to 441. The maximum
  // keeps a very low scene from giving an inverted rectangle.
  all.bottom = std::max(all.top, all.bottom - 19);
  gPuppetSceneHooks.eraseRect(all);
  gPuppetSceneHooks.drawTableBehind();
  // Seat 3 lies behind the other two, so it is painted first. Its own redraw adds seats 2 and 4
  // afterwards, in RedrawTableOverlays.
  if (seat == 2) DrawPuppet(3), DrawPuppet(4);
  if (seat == 4) DrawPuppet(3), DrawPuppet(2);
}

void TfrmPlayers::RedrawTableOverlays(int seat) {
  if (seat == 3) DrawPuppet(2), DrawPuppet(4);
  gPuppetSceneHooks.drawTableOverlays();
}

// Ends a redraw begun by Clip: what lies over the puppet, then the dirty rectangle on screen.
void TfrmPlayers::Present(int seat, const TRect& dirty, int clip) {
  // The overlays are drawn while the clip still holds, and the screen is updated last, so no
  // half-built puppet becomes visible.
  RedrawTableOverlays(seat);
  gPuppetSceneHooks.popClip(clip);
  gPuppetSceneHooks.presentRect(dirty);
}

// Every redraw of one puppet is limited to its dirty rectangle: nothing outside it changes.
int TfrmPlayers::Clip(const TRect& dirty) { return gPuppetSceneHooks.pushClip(dirty); }

// Shows an expression with no end time, replacing any eyes or mouth patch. SetExpressionFor adds
// the time limit.
void TfrmPlayers::SetExpression(int seat, int e) {
  if (!IsSeatInPlay(seat)) return;
  auto& r = *GetPuppetRecord(seat);
  r.Expression = std::uint8_t(std::clamp(e, 0, 2));
  r.ExpressionEndTime = 0;
  r.Eyes = 0;
  r.MouthFrame = 0;
  // The whole body is repainted, because eyes and mouth patches may have to vanish along with the
  // old expression.
  const TRect d = PuppetBodyRect(seat);
  const int clip = Clip(d);
  gPuppetSceneHooks.eraseRect(d);
  RedrawTableBehind(seat);
  if (r.Expression == 0) {
    DrawPuppetBody(seat);
  } else {
    if (!ExpressionIsWhole(seat, r.Expression)) DrawPuppetBody(seat);
    DrawPuppetExpression(seat, r.Expression);
  }
  Present(seat, d, clip);
}

void TfrmPlayers::SetMouthFrame(int seat, int f) {
  if (!IsSeatInPlay(seat)) return;
  auto& r = *GetPuppetRecord(seat);
  // A CE folder may lack the mouth sheet; the state then stays unchanged and the puppet talks with
  // a still mouth.
  if (r.MouthSheet.width == 0) return;
  const TRect d = PuppetMouthRect(seat);
  r.MouthFrame = std::int16_t(std::clamp(f, 0, 2));
  r.Eyes = 0;
  // A closed mouth is painted as the plain body, so the recorded expression has to go with it.
  if (r.MouthFrame == 0) r.Expression = 0;
  const int clip = Clip(d);
  gPuppetSceneHooks.eraseRect(d);
  RedrawTableBehind(seat);
  if (r.MouthFrame == 0) {
    DrawPuppetExpression(seat, 0);
  } else {
    if (!MouthIsWhole(seat, r.MouthFrame)) DrawPuppetBody(seat);
    DrawPuppetMouth(seat, r.MouthFrame);
  }
  Present(seat, d, clip);
}

// State 1 is the blink, 2 the look, and 0 returns to the plain body, which also drops pose,
// expression and mouth.
void TfrmPlayers::SetEyes(int seat, int state) {
  if (!IsSeatInPlay(seat)) return;
  if (gPuppetHooks.seatUsesGlimlet(TSeat(seat))) state = 0;
  auto& r = *GetPuppetRecord(seat);
  const int before = r.Eyes;
  r.Eyes = std::uint8_t(std::clamp(state, 0, 2));
  if (r.Eyes == 0) r.Expression = 0, r.MouthFrame = 0, r.Pose = 0;
  // The old eyes go too: the blink patch is larger than the look patch.
  TRect d = PuppetEyesRect(seat, r.Eyes);
  if (before != 0) d = Union(d, PuppetEyesRect(seat, before));
  const int clip = Clip(d);
  // A whole image, or eyes already shown, calls for a rebuild from the table up. Only a partial
  // patch going onto a face without eyes patches can be laid straight over the scene, in the last
  // branch.
  if (EyesIsWhole(seat, r.Eyes) || before != 0) {
    // A patch can only be laid over the plain body, so whatever eyes were shown are rebuilt.
    gPuppetSceneHooks.eraseRect(d);
    RedrawTableBehind(seat);
    if (r.Eyes == 0 || !EyesIsWhole(seat, r.Eyes)) DrawPuppetBody(seat);
    if (r.Eyes != 0) DrawPuppetEyes(seat, r.Eyes);
  } else if (r.Eyes == 0) {
    RedrawTableBehind(seat);
    DrawPuppetBody(seat);
  } else {
    DrawPuppetEyes(seat, r.Eyes);
  }
  Present(seat, d, clip);
}

void TfrmPlayers::SetPose(int seat, int p) {
  if (!IsSeatInPlay(seat)) return;
  if (gPuppetHooks.seatUsesGlimlet(TSeat(seat))) return;
  auto& r = *GetPuppetRecord(seat);
  // A pose may reach beyond the body, so both areas are repainted; this also removes the pose when
  // returning to the body.
  const TRect d = Union(PuppetBodyRect(seat), PuppetPoseRect(seat));
  r.Pose = std::int16_t(p);
  r.MouthFrame = 0;
  r.Eyes = 0;
  r.Expression = 0;
  const int clip = Clip(d);
  gPuppetSceneHooks.eraseRect(d);
  RedrawTableBehind(seat);
  if (p == 1 || p == 2) {
    if (!PoseIsWhole(seat, p - 1)) DrawPuppetBody(seat);
    DrawPuppetPose(seat, p - 1);
  } else {
    DrawPuppetBody(seat);
  }
  Present(seat, d, clip);
}

// --- Animation ----------------------------------------------------------------------------------

void TfrmPlayers::StartTalking(int seat) {
  auto& r = *GetPuppetRecord(seat);
  // Set before the repaint below, so that the body is drawn without the custom picture from the
  // first moment of talking.
  r.Talking = 1;
  r.MouthFrame = 0;
  r.NextMouthTime = TickCount60();
  r.NextBlinkTime = TickCount60() + std::uint64_t(RandomRange(10, 80));
  // Phase 1 means the next step shuts the eyes, phase 0 that it opens them.
  r.BlinkPhase = 1;
  r.Eyes = 0;
  SetExpression(seat, 0);
}

void TfrmPlayers::AnimateTalking(int seat) {
  auto& r = *GetPuppetRecord(seat);
  if (Due(r.NextBlinkTime)) {
    SetEyes(seat, r.BlinkPhase == 1 ? 1 : 0);
    r.BlinkPhase = !r.BlinkPhase;
    // The phase has just been flipped, so 0 means the eyes are now shut and reopen after 4 to 12
    // ticks. Otherwise 70 percent of the waits are long and the rest short enough for a double
    // blink.
    const int wait = r.BlinkPhase == 0 ? RandomRange(4, 12)
                     : Chance(70)      ? RandomRange(40, 100)
                                       : RandomRange(5, 15);
    r.NextBlinkTime = TickCount60() + std::uint64_t(wait);
  }
  if (Due(r.NextMouthTime)) {
    // Cycles through closed, frame 1, frame 2 and closed again. This also sets the eyes to 0.
    SetMouthFrame(seat, (r.MouthFrame + 1) % 3);
    r.NextMouthTime = TickCount60() + std::uint64_t(RandomRange(3, 17));
  }
}

void TfrmPlayers::StopTalking(int seat) {
  SetMouthFrame(seat, 0);
  GetPuppetRecord(seat)->Talking = 0;
}

bool TfrmPlayers::IsTalking(int seat) { return GetPuppetRecord(seat)->Talking != 0; }

void TfrmPlayers::ScheduleBlink(int seat) {
  auto& r = *GetPuppetRecord(seat);
  // The first blink comes 1 to about 5.8 seconds from now, at 60 ticks per second.
  r.NextBlinkTime = TickCount60() + std::uint64_t(RandomRange(60, 350));
  r.BlinkPhase = 1;
  r.Eyes = 0;
  if (r.Expression != 0) SetExpression(seat, 0);
}

// Returns true when it changed the eyes. It is the slower counterpart of the blinking in
// AnimateTalking, with usual pauses of 4 to 8 seconds.
bool TfrmPlayers::AnimateBlink(int seat) {
  auto& r = *GetPuppetRecord(seat);
  if (!Due(r.NextBlinkTime)) return false;
  // An expression is taken away first, because the eyes patches are made to lie over the plain
  // body.
  if (r.Expression == 1 || r.Expression == 2) SetExpression(seat, 0);
  SetEyes(seat, r.BlinkPhase == 1 ? 1 : 0);
  r.BlinkPhase = !r.BlinkPhase;
  const int wait = r.BlinkPhase == 0 ? RandomRange(4, 12)
                   : Chance(75)      ? RandomRange(240, 480)
                                     : RandomRange(10, 30);
  r.NextBlinkTime = TickCount60() + std::uint64_t(wait);
  return true;
}

void TfrmPlayers::SetNextIdleTime(int seat, std::int16_t lo, std::int16_t hi) {
  // The maximum matters because a negative wait cast to unsigned would push the time out of reach.
  GetPuppetRecord(seat)->NextIdleTime =
      TickCount60() + std::uint64_t(std::max(0, RandomRange(lo, hi)));
}

void TfrmPlayers::SetNextSpeechTime(int seat, std::int16_t lo, std::int16_t hi) {
  GetPuppetRecord(seat)->NextSpeechTime =
      TickCount60() + std::uint64_t(std::max(0, RandomRange(lo, hi)));
}

// Returns true when the expression was shown, and picks the next idle time only then.
bool TfrmPlayers::IdleExpressionIfDue(int seat, int e, std::int16_t lo, std::int16_t hi) {
  if (!Due(GetPuppetRecord(seat)->NextIdleTime)) return false;
  SetExpression(seat, e);
  SetNextIdleTime(seat, lo, hi);
  return true;
}

void TfrmPlayers::SetExpressionFor(int seat, int e, int ticks) {
  auto& r = *GetPuppetRecord(seat);
  r.Expression = std::uint8_t(std::clamp(e, 0, 2));
  r.ExpressionEndTime = 0;
  r.Eyes = 0;
  r.MouthFrame = 0;
  SetExpression(seat, e);
  // Set after SetExpression, which clears the end time. With 0 ticks the expression stays until
  // something replaces it.
  if (e != 0 && ticks != 0) r.ExpressionEndTime = TickCount60() + std::uint64_t(std::max(0, ticks));
}

bool TfrmPlayers::ExpressionExpired(int seat) {
  auto& r = *GetPuppetRecord(seat);
  // An end time of 0 means no limit. SetExpression clears it, so one expiry is reported once.
  if (r.ExpressionEndTime == 0 || !Due(r.ExpressionEndTime)) return false;
  SetExpression(seat, 0);
  return true;
}

std::uint8_t TfrmPlayers::GetExpression(int seat) { return GetPuppetRecord(seat)->Expression; }

TRect TfrmPlayers::PuppetHotRect(int seat) {
  const TRect h = GetPuppetRecord(seat)->HotRect;
  // A hot rectangle without area falls back to the look eyes, widened by 20 and heightened by 35
  // on each side: 289, 83, 322, 127 becomes 269, 48, 342, 162.
  if (h.top != h.bottom && h.left != h.right) return h;
  TRect e = PuppetEyesRect(seat, 2);
  return {e.left - 20, e.top - 35, e.right + 20, e.bottom + 35};
}

TPuppetPoint TfrmPlayers::PuppetHintPoint(int seat) {
  const TRect h = GetPuppetRecord(seat)->HintRect;
  // A corner at 0, 0 counts as not given; the point then lies in the middle of the hot rectangle,
  // 20 below its top.
  if (h.left != 0 || h.top != 0) return {h.left, h.top};
  const TRect hot = PuppetHotRect(seat);
  return {(hot.left + hot.right) / 2, hot.top + 20};
}

// --- Voices, phrases, bubbles -------------------------------------------------------------------

std::string TfrmPlayers::ownPuppetBase() {
  const std::string own = gPuppetHooks.playerPuppetFile();
  if (!IsCEPuppet(own)) return own;
  return gPersonaGender == 2 ? kGuyBase : kGalBase;
}

// Plays a random wave of the group and returns its channel, or -1 when there is no module, no wave
// or no channel. Seat 0 is the player's own puppet, which has no record and so may repeat itself.
std::int16_t TfrmPlayers::PlayPuppetSound(std::uint8_t seat, std::int16_t group) {
  TModuleHandle module = nullptr;
  int last = -1;
  if (seat == 0) {
    module = PluginCatalog().Module(ownPuppetBase());
  } else {
    module = GetPuppetRecord(seat)->ResourceModule;
    last = GetPuppetRecord(seat)->LastWave;
  }
  if (!module) return -1;
  const int base = kPupVoiceBase + group;
  std::span<const std::uint8_t> wave;
  int k = 0;
  // A group may have gaps, so up to nine draws look for a wave that exists and is not the one
  // played last.
  for (int i = 0; i < 9 && wave.empty(); ++i) {
    k = RandomRange(0, 9);
    if (base + k != last) wave = module->Wave(std::uint32_t(base + k));
  }
  // The last wave may be the group's only one, so a few more draws allow it again.
  if (wave.empty() && last >= base && last <= base + 9)
    for (int i = 0; i < 5 && wave.empty(); ++i) {
      k = RandomRange(0, 9);
      wave = module->Wave(std::uint32_t(base + k));
    }
  if (wave.empty()) {
    // As a last resort the group's first number is tried, since random draws can miss it.
    k = 0;
    wave = module->Wave(std::uint32_t(base));
  }
  if (wave.empty()) return -1;
  const int pan = seat == 4 ? 2 : seat == 2 ? 1 : 3;
  const int channel = gPuppetHooks.playWaveOnFreeChannel(wave, pan);
  // SpeakIfDue reads this right after the call to limit how long it waits.
  lastClipTicks_ = WaveTicks(wave);
  if (seat >= 2 && seat <= 4) GetPuppetRecord(seat)->LastWave = std::int16_t(base + k);
  return std::int16_t(channel);
}

void TfrmPlayers::SayRandomPhrase(std::uint8_t seat, std::int16_t group) {
  TModuleHandle module = GetPuppetRecord(seat)->ResourceModule;
  std::string text;
  // Tries five random numbers of the group, then its first one; if that is empty too, the puppet
  // says nothing.
  for (int i = 0; i < 5 && text.empty(); ++i)
    text = LoadPluginString(module, kPupVoiceBase + group + RandomRange(0, 9));
  if (text.empty()) text = LoadPluginString(module, kPupVoiceBase + group);
  if (!text.empty()) Say(seat, text);
}

// Holds the caller for the length of the clip while the mouth moves. Returns true when the time
// had come, even if no sound could be played.
bool TfrmPlayers::SpeakIfDue(std::uint8_t seat, std::int16_t group, std::int16_t lo,
                             std::int16_t hi) {
  if (TickCount60() < GetPuppetRecord(seat)->NextSpeechTime) return false;
  const int channel = PlayPuppetSound(seat, group);
  if (channel >= 0) {
    StartTalking(seat);
    auto free = [&] { return gPuppetHooks.soundChannelIsFree(channel); };
    // bounded by the clip's own length: a channel that never reports free cannot hang us
    const int maxMs = int(lastClipTicks_ * 1000 / 60) + 500;
    auto step = [&] {
      AnimateTalking(seat);
      return free();
    };
    HoldThreadUntil(step, std::chrono::milliseconds(maxMs));
    StopTalking(seat);
  }
  // Counted from the end of the clip, and set even without a sound, so a silent puppet is not
  // tried again on each poll.
  SetNextSpeechTime(seat, lo, hi);
  return true;
}

void TfrmPlayers::Say(int seat, const std::string& said) {
  if (!IsSeatInPlay(seat)) return;
  if (gPuppetHooks.bubbleSounds()) gPuppetHooks.playSound(9136);
  const std::string text = Cut(said, 255);
  auto& r = *GetPuppetRecord(seat);
  const std::uint64_t now = TickCount60();
  const int duration = gPuppetHooks.bubbleDuration();
  // While the bubble is still fresh, a new phrase joins it on its own line, provided the total
  // stays within 255 bytes: 200 + 1 + 54 just fits. Otherwise it replaces the text.
  if (!r.BubbleText.empty() && r.BubbleShown && now - r.LastSayTime < std::uint64_t(duration) &&
      r.BubbleText.size() + 1 + text.size() <= 255)
    r.BubbleText += "\n" + text;
  else
    r.BubbleText = text;
  r.BubbleShown = 1;
  r.LastSayTime = now;
  // Moves from the oldest entry down, so each is saved before being overwritten; the tenth drops
  // out.
  for (std::size_t i = 9; i > 0; --i) r.SayHistory[i] = std::move(r.SayHistory[i - 1]);
  // The history takes the new phrase alone, not the joined bubble text.
  r.SayHistory[0] = text;
  // Text and history are stored in any case; an inactive main window merely keeps the bubble from
  // being opened.
  if (gPuppetHooks.mainWindowActive()) {
    HideBubble(std::uint8_t(seat));
    if (!r.BubbleText.empty()) ShowBubble(std::uint8_t(seat), r.BubbleText);
  }
}

void TfrmPlayers::ShowBubble(std::uint8_t seat, const std::string& text) {
  if (!IsSeatInPlay(seat)) return;
  const TPuppetPoint p = BubbleAnchor(seat);
  // Passes the time of the last phrase along, so Say has to set it before calling here.
  gPuppetHooks.showBubble(seat, p.x, p.y, text, GetPuppetRecord(seat)->LastSayTime, 0);
}

void TfrmPlayers::HideBubble(std::uint8_t seat) { gPuppetHooks.hideBubble(seat); }

TPuppetPoint TfrmPlayers::BubbleAnchor(std::uint8_t seat) {
  const auto& r = *GetPuppetRecord(seat);
  if (r.BubbleAnchorRect.left != 0 || r.BubbleAnchorRect.top != 0)
    return {r.BubbleAnchorRect.left, r.BubbleAnchorRect.top - 25};
  const TRect body = PuppetBodyRect(seat);
  // Without an anchor the bubble starts at the body's top: near the left edge for seat 2, and 30
  // pixels inside the body's right edge for the others.
  return {seat == 2 ? 5 : body.right - 30, body.top};
}

bool TfrmPlayers::GetChatHistoryLine(int seat, std::int16_t n, char* destination,
                                     std::size_t capacity) {
  if (n < 1 || n > 10 || !destination || capacity == 0) return false;
  const std::string& line = GetPuppetRecord(seat)->SayHistory[std::size_t(n - 1)];
  if (line.empty()) return false;
  // Keeps one byte for the terminator, so a capacity of 64 yields at most 63 bytes of text.
  const std::size_t len = std::min({line.size(), capacity - 1, std::size_t(1023)});
  std::memcpy(destination, line.data(), len);
  destination[len] = 0;
  return true;
}

std::uint32_t TfrmPlayers::ChatColorForSeat(std::uint8_t seat) {
  return seat == 3 ? 0xff0000u : seat == 4 ? 0x008000u : 0x000000u;
}
