// SPDX-License-Identifier: MIT
// Location plug-in generator: draws a location's art from its layout table and writes the
// bitmaps, WAVEs and the .rc that the resource compiler turns into the plug-in.
//   locgen titanic OUTDIR [--preview]
//   locgen fixture OUTDIR       (the small flat-coloured locations the scene tests load)
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

#include "plugins/locTitanic/Layout.h"
#include "tools/locgen/Files.h"
#include "tools/locgen/Fixture.h"
#include "tools/locgen/TitanicArt.h"

namespace {

using locgen::Box;

QString RectString(const Box& b) {
  return QStringLiteral("%1,%2,%3,%4").arg(b.top).arg(b.left).arg(b.bottom).arg(b.right);
}

bool Fail(const QString& what) {
  std::fprintf(stderr, "locgen: %s\n", qPrintable(what));
  return false;
}

// Sheet and mask from the sprites: colours kept unpremultiplied, alpha becomes the mask.
QImage BuildSheet(const std::vector<locgen::Sprite>& sprites, const std::map<int, Box>& placed,
                  int height) {
  QImage sheet(titanic::kSheetWidth, height, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::transparent);
  QPainter p(&sheet);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const locgen::Sprite& s : sprites) {
    if (s.alias || s.inside) continue;
    const Box& b = placed.at(s.id);
    p.drawImage(b.left, b.top, titanic_art::SheetSprite(s.id, s.width, s.height));
  }
  p.end();
  return sheet.convertToFormat(QImage::Format_ARGB32);
}

// What a mid-trick table looks like, for looking at while working on the art.
void WritePreview(const QDir& out, const QImage& table, const QImage& view, const QImage& sheet,
                  const std::map<int, Box>& placed, const QImage& panel) {
  QImage scene = table.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&scene);
  auto places = titanic::Places();
  auto place = [&](int id) {
    for (auto& pl : places)
      if (pl.id == id) return pl.box;
    return Box{};
  };
  auto sprite = [&](int id, int x, int y) {
    const Box& b = placed.at(id);
    p.drawImage(QPoint(x, y), sheet, QRect(b.left, b.top, b.Width(), b.Height()));
  };
  p.drawImage(place(529).left, place(529).top, view);
  // The suit and rank images cover the whole card, like the blank below them.
  const int playedIds[5] = {0, 510, 513, 516, 519};
  const int cards[5][2] = {{0, 0}, {1, 10}, {0, 12}, {3, 4}, {2, 8}};
  for (int seat = 1; seat <= 4; ++seat) {
    const Box c = place(playedIds[seat]);
    sprite(titanic::kSeatBase[seat], c.left, c.top);
    sprite(titanic::kSeatBase[seat] + 1 + cards[seat][0], c.left, c.top);
    sprite(titanic::kSeatBase[seat] + 5 + cards[seat][1], c.left, c.top);
  }
  const int piles[5] = {0, 527, 524, 525, 526};
  const int counts[5] = {0, 537, 534, 535, 536};
  for (int seat = 1; seat <= 4; ++seat) {
    const Box b = place(piles[seat]);
    sprite(titanic::kSeatBase[seat] - 1, b.left, b.top);
    sprite(855 + seat + 1, b.left + place(counts[seat]).left, b.top + place(counts[seat]).top);
  }
  sprite(600, place(503).left, place(503).top);
  sprite(602, place(507).left, place(507).top);
  const Box hand = place(501);
  for (int slot = 0; slot < 13; ++slot) {
    const int x = hand.left + slot * titanic::kHandStep;
    sprite(690, x, hand.top);
    sprite(691 + slot % 4, x, hand.top);
    sprite(695 + slot, x, hand.top);
  }
  p.end();
  scene.save(out.filePath("preview.png"));
  QImage bidding = table.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter q(&bidding);
  q.drawImage(place(552).left, place(552).top, panel);
  const Box pr = place(528);
  const Box prompt = placed.at(850);
  q.drawImage(QPoint(pr.left, pr.top - 100), sheet,
              QRect(prompt.left, prompt.top, prompt.Width(), prompt.Height()));
  const Box pad = placed.at(604);
  q.drawImage(QPoint(10, 100), sheet, QRect(pad.left, pad.top, pad.Width(), pad.Height()));
  q.end();
  bidding.save(out.filePath("preview-panels.png"));
  // Passing: three cards chosen, the button ready.
  QImage passing = table.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter r(&passing);
  auto draw = [&](int id, int x, int y) {
    const Box& b = placed.at(id);
    r.drawImage(QPoint(x, y), sheet, QRect(b.left, b.top, b.Width(), b.Height()));
  };
  const Box row = place(554);
  for (int n = 0; n < 3; ++n)
    for (int id : {690, 691 + n, 695 + 12 - n})
      draw(id, row.left + n * titanic::kHandStep, row.top);
  draw(606, place(553).left, place(553).top);
  for (int slot = 0; slot < 10; ++slot)
    for (int id : {690, 691 + slot % 4, 695 + slot})
      draw(id, place(501).left + slot * titanic::kHandStep, place(501).top);
  draw(600, place(503).left, place(503).top);
  r.end();
  passing.save(out.filePath("preview-passing.png"));
  sheet.save(out.filePath("sheet.png"));
  // The whole deck in both sizes, put together as the table does, and the same twice as large.
  const int handW = placed.at(690).Width(), handH = placed.at(690).Height();
  const int playedH = placed.at(610).Height();
  QImage deck(13 * (handW + 4) + 4, 4 * (handH + 4) + 4 * (playedH + 4) + 8,
              QImage::Format_ARGB32_Premultiplied);
  deck.fill(QColor(26, 104, 64));
  QPainter d(&deck);
  auto layer = [&](int id, int x, int y) {
    const Box& b = placed.at(id);
    d.drawImage(QPoint(x, y), sheet, QRect(b.left, b.top, b.Width(), b.Height()));
  };
  for (int suit = 0; suit < 4; ++suit)
    for (int rank = 0; rank < 13; ++rank) {
      const int x = 4 + rank * (handW + 4), y = 4 + suit * (handH + 4);
      for (int id : {690, 691 + suit, 695 + rank}) layer(id, x, y);
      const int py = 4 * (handH + 4) + 8 + suit * (playedH + 4);
      for (int id : {610, 611 + suit, 615 + rank}) layer(id, x, py);
    }
  d.end();
  deck.save(out.filePath("deck.png"));
  const QRect courts(4 + 9 * (handW + 4), 4, 4 * (handW + 4), 2 * (handH + 4));
  deck.copy(courts)
      .scaled(courts.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
      .save(out.filePath("courts-large.png"));
  const QRect numerals(4, 4, 5 * (handW + 4), 2 * (handH + 4));
  deck.copy(numerals.translated(4 * (handW + 4), 0))
      .scaled(numerals.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
      .save(out.filePath("numerals-large.png"));
}

bool GenerateTitanic(const QDir& out, bool preview) {
  using namespace titanic;
  const auto sprites = Sprites();
  int sheetHeight = 0;
  const auto placed = locgen::PackSheet(sprites, kSheetWidth, &sheetHeight);
  const QImage sheet = BuildSheet(sprites, placed, sheetHeight);
  const QImage table = titanic_art::Table();
  const QImage panel = titanic_art::BidPanel(false);
  const QImage lit = titanic_art::BidPanel(true);
  const QImage views[2] = {titanic_art::View(151), titanic_art::View(152)};
  bool ok = locgen::WritePictureBmp(table, out.filePath("table.bmp")) &&
            locgen::WritePictureBmp(sheet, out.filePath("sheet.bmp")) &&
            locgen::WriteMaskBmp(sheet, out.filePath("sheetmask.bmp")) &&
            locgen::WritePictureBmp(views[0], out.filePath("view151.bmp")) &&
            locgen::WritePictureBmp(views[1], out.filePath("view152.bmp")) &&
            locgen::WritePictureBmp(panel, out.filePath("bidpanel.bmp")) &&
            locgen::WritePictureBmp(lit, out.filePath("bidpanel_lit.bmp")) &&
            locgen::WriteMaskBmp(panel, out.filePath("bidpanel_mask.bmp"));
  constexpr int kRate = 22050;
  for (int id : {4000, 4010, 4020})
    ok = ok && locgen::WriteWave(titanic_art::Sound(id, kRate), kRate,
                                 out.filePath(QStringLiteral("sound%1.wav").arg(id)));
  if (!ok) return Fail("cannot write the art into " + out.path());

  QFile rc(out.filePath("locTitanic.rc"));
  if (!rc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    return Fail("cannot write " + rc.fileName());
  QTextStream s(&rc);
  s << "// Generated by locgen from plugins/locTitanic/Layout.h; do not edit.\n"
    << "#pragma code_page(65001)\n"
    << "127 BITMAP \"table.bmp\"\n129 BITMAP \"sheet.bmp\"\n130 BITMAP \"sheetmask.bmp\"\n"
    << "151 BITMAP \"view151.bmp\"\n152 BITMAP \"view152.bmp\"\n"
    << "4000 BITMAP \"bidpanel.bmp\"\n4001 BITMAP \"bidpanel_lit.bmp\"\n"
    << "4002 BITMAP \"bidpanel_mask.bmp\"\n"
    << "4000 WAVE \"sound4000.wav\"\n4010 WAVE \"sound4010.wav\"\n4020 WAVE \"sound4020.wav\"\n"
    << "STRINGTABLE\nBEGIN\n"
    << "  50501, " << locgen::RcString("Titanic") << "\n"
    << "  151, " << locgen::RcString("Atlantic Sunset") << "\n"
    << "  152, " << locgen::RcString("Starlit Night") << "\n";
  for (const auto& place : Places())
    s << "  " << place.id << ", \"" << RectString(place.box) << "\"\n";
  for (const auto& [id, box] : placed) s << "  " << id << ", \"" << RectString(box) << "\"\n";
  s << "END\n";
  s.flush();
  if (preview) WritePreview(out, table, views[0], sheet, placed, lit);
  return rc.error() == QFile::NoError;
}

}  // namespace

int main(int argc, char** argv) {
  // The generator only draws into images: no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: locgen titanic|fixture OUTDIR [--preview]\n");
    return 2;
  }
  const QString which = QString::fromLocal8Bit(argv[1]);
  QDir out(QString::fromLocal8Bit(argv[2]));
  if (!out.mkpath(".")) return Fail("cannot create " + out.path()), 1;
  const bool preview = argc > 3 && QString::fromLocal8Bit(argv[3]) == "--preview";
  bool ok = false;
  if (which == "titanic")
    ok = GenerateTitanic(out, preview);
  else if (which == "fixture")
    ok = locgen::GenerateFixtures(out);
  else
    Fail("unknown location " + which);
  return ok ? 0 : 1;
}
