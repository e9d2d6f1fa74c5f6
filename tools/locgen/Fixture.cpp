// SPDX-License-Identifier: MIT
// The scene tests' fixture locations.
#include "tools/locgen/Fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include "tools/locgen/Files.h"

namespace locgen {
namespace {

// Follows the order of Box rather than that of At: At(104, 5, 10, 14) comes out as 104,5,118,15.
QString RectString(const Box& b) {
  return QStringLiteral("%1,%2,%3,%4").arg(b.top).arg(b.left).arg(b.bottom).arg(b.right);
}

QImage TableImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, fixture::FixtureTableColour(x, y));
  return image;
}

QImage Solid(int w, int h, std::uint32_t colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

struct FixtureKind {
  const char* name;  // plug-in file name without ".dll"
  int tableW, tableH;
  std::vector<int> views;
  const char* displayName;  // string 50501, or null
  bool bidPanel;
};

// Writes one plug-in's pictures first and its .rc last, under names that begin with kind.name. A
// false return leaves the files already written in place.
bool WriteFixture(const QDir& out, const FixtureKind& kind) {
  const auto sprites = fixture::Sprites();
  int sheetH = 0;
  // PackSheet sets sheetH, so the sheet and the mask can only be sized after it.
  const auto placed = PackSheet(sprites, fixture::kSheetW, &sheetH);
  QImage sheet(fixture::kSheetW, sheetH, QImage::Format_RGB32);
  sheet.fill(0xFF000000u);
  // Transparent gutters (mask 255) and opaque sprites (mask 0).
  std::vector<std::uint8_t> mask(std::size_t(fixture::kSheetW) * sheetH, 255);
  QPainter p(&sheet);
  for (const Sprite& s : sprites) {
    // Only sprites with pixels of their own are painted here. 851 and 852 lie inside 850, which
    // already clears their part of the mask.
    if (s.alias || s.inside) continue;
    const Box& b = placed.at(s.id);
    p.fillRect(b.left, b.top, b.Width(), b.Height(), QColor::fromRgb(fixture::FixtureColour(s.id)));
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) mask[std::size_t(y) * fixture::kSheetW + x] = 0;
  }
  // The prompt's buttons sit inside it in their own colours.
  for (int id : {851, 852}) {
    // Painted after the loop so that 850's fill can't cover them; 851 lands 12 below and 2 right
    // of 850's corner.
    const Box& b = placed.at(id);
    p.fillRect(b.left, b.top, b.Width(), b.Height(), QColor::fromRgb(fixture::FixtureColour(id)));
  }
  // Drawing has to be finished before the sheet is saved.
  p.end();
  std::vector<std::uint32_t> ramp(256);
  // Index i becomes grey i, so mask byte 255 maps to 0x00FFFFFF and 0 to black.
  for (std::uint32_t i = 0; i < 256; ++i) ramp[i] = (i << 16) | (i << 8) | i;

  const QString prefix = QString::fromLatin1(kind.name) + "_";
  auto file = [&](const char* leaf) { return prefix + leaf; };
  bool ok =
      WritePictureBmp(TableImage(kind.tableW, kind.tableH), out.filePath(file("table.bmp"))) &&
      WritePictureBmp(sheet, out.filePath(file("sheet.bmp"))) &&
      WriteIndexedBmp(fixture::kSheetW, sheetH, mask, ramp, out.filePath(file("mask.bmp")));
  // Once ok is false the short circuit skips the remaining files.
  for (int id : kind.views)
    ok = ok && WritePictureBmp(Solid(20, 10, fixture::FixtureViewColour(id)),
                               out.filePath(prefix + QString("view%1.bmp").arg(id)));
  if (kind.bidPanel) {
    // The panel's mask is opaque but for its last column, so the masking shows.
    std::vector<std::uint8_t> panelMask(fixture::kPanelW * fixture::kPanelH, 0);
    // With a 50 wide panel this sets x 49 of each row.
    for (int y = 0; y < fixture::kPanelH; ++y)
      panelMask[y * fixture::kPanelW + fixture::kPanelW - 1] = 255;
    ok = ok &&
         WritePictureBmp(Solid(fixture::kPanelW, fixture::kPanelH, fixture::kBidPanelColour),
                         out.filePath(file("bid.bmp"))) &&
         WritePictureBmp(Solid(fixture::kPanelW, fixture::kPanelH, fixture::kBidPanelLitColour),
                         out.filePath(file("bidlit.bmp"))) &&
         WriteIndexedBmp(fixture::kPanelW, fixture::kPanelH, panelMask, ramp,
                         out.filePath(file("bidmask.bmp"))) &&
         WriteWave(std::vector<float>(220, 0.25f), 22050, out.filePath(file("w4000.wav")));
  }
  if (!ok) return false;

  // The script is written only once the files it names have been written.
  QFile rc(out.filePath(QString::fromLatin1(kind.name) + ".rc"));
  if (!rc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
  QTextStream s(&rc);
  s << "#pragma code_page(65001)\n"
    << "127 BITMAP \"" << file("table.bmp") << "\"\n"
    << "129 BITMAP \"" << file("sheet.bmp") << "\"\n"
    << "130 BITMAP \"" << file("mask.bmp") << "\"\n";
  for (int id : kind.views) s << id << " BITMAP \"" << prefix << "view" << id << ".bmp\"\n";
  if (kind.bidPanel)
    s << "4000 BITMAP \"" << file("bid.bmp") << "\"\n4001 BITMAP \"" << file("bidlit.bmp")
      << "\"\n4002 BITMAP \"" << file("bidmask.bmp") << "\"\n4000 WAVE \"" << file("w4000.wav")
      << "\"\n";
  s << "STRINGTABLE\nBEGIN\n";
  // A null name leaves string 50501 out altogether, as for locSingle.
  if (kind.displayName) s << "  50501, " << RcString(kind.displayName) << "\n";
  if (!kind.views.empty()) s << "  151, \"First View\"\n";
  for (const auto& place : fixture::Places())
    s << "  " << place.id << ", \"" << RectString(place.box) << "\"\n";
  // placed holds the inside sprites as well, so 851 and 852 get strings too, and the map yields
  // the ids in ascending order.
  for (const auto& [id, box] : placed) s << "  " << id << ", \"" << RectString(box) << "\"\n";
  s << "END\n";
  // QTextStream buffers its output; without the flush a failed write could go unnoticed by the
  // check below.
  s.flush();
  return rc.error() == QFile::NoError;
}

}  // namespace

bool GenerateFixtures(const QDir& out) {
  // Three cases: a room with views, a name and the bid panel; a wide one with no views; and one
  // with a single view and no name.
  const FixtureKind kinds[] = {
      {"locFix_Room", fixture::kTableW, fixture::kTableH, {151, 152, 154}, "Fixture Room", true},
      {"fixViewless", fixture::kWideTableW, fixture::kWideTableH, {}, "Viewless Hall", false},
      {"locSingle", fixture::kTableW, fixture::kTableH, {151}, nullptr, false},
  };
  for (const FixtureKind& kind : kinds)
    if (!WriteFixture(out, kind)) return false;
  return true;
}

}  // namespace locgen
