// SPDX-License-Identifier: MIT
// Build-time generator of our default player plug-ins: draws every picture of a character for
// the three seats, synthesizes its voice clips with espeak-ng (cached by content), and writes the
// resource script that the resource compiler turns into the plug-in.
//
// usage: plagen CHARACTER OUTDIR [--cache DIR] [--preview FILE.png]
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/plagen/Figure.h"
#include "tools/plagen/Phrases.h"

namespace {

// Looks up one character, renders it for three seats and gathers the resulting pictures,
// rectangles and texts by resource id in a single Script. AddSeat compares renders pixel by pixel
// to find out which part of the figure an expression or pose changes, and stores that part with a
// mask. Phrases and greetings become VoiceJobs first; Synthesize fills the cache from them, and
// main then copies the cached clips beside the bitmaps. Script::Text has to run last, because it
// lists only what has been collected by then.
struct CharacterInfo {
  const char* key;  // the part of the file name after "pla"
  Character character;
  const char* shortName;  // null: none
  const char* fullName;   // null: not listed among the puppets
  const char* gender;
  const char* frameColor;  // null: none
};

const CharacterInfo kCharacters[] = {
    {"King_Talmo", Character::KingTalmo, "KT", "King Talmo", "male", nullptr},
    {"Zira", Character::Zira, "ZI", "Zira", "female", nullptr},
    {"RodoVudir", Character::RodoVudir, "RV", "Rodo Vudir", "male", nullptr},
    {"Glimlet_Guy", Character::GlimletGuy, "GG", "Glimlet Guy", "male", "38,52,88"},
    {"Glimlet_Gal", Character::GlimletGal, "GA", "Glimlet Gal", "female", "124,46,100"},
    {"Shadow4ce", Character::Shadow, nullptr, nullptr, "private", nullptr},
};

// One seat's drawing: the canvas, where the figure sits in it and where the canvas sits on the
// 618 x 420 table. The right seat is the left one mirrored about the table's middle.
struct SeatLayout {
  // Steps by two between seats, since a picture takes an even id and its mask the odd one after
  // it: the bodies are 5000, 5002 and 5004, their masks 5001, 5003 and 5005.
  int offset;  // added to every per-seat resource id
  FigureView view;
  int left, top;  // body placement on the table
  bool mirrored;
};

// Sides 0 and 2 share one view and differ in placement and mirroring, so a change to sideView
// alters both. Any side other than 0 or 1 gets the mirrored seat.
SeatLayout Seat(int side) {
  FigureView sideView{200, 300, {96, 86}, 44, 0.45, 0.6, 0.7, false, 70};
  FigureView across{168, 165, {84, 50}, 31, 0, 0, 1, false, 22};
  switch (side) {
    case 0:
      return {0, sideView, 1, 31, false};
    case 1:
      return {2, across, 227, 35, false};
    default:
      return {4, sideView, 413, 31, true};
  }
}

// --- files --------------------------------------------------------------------------------------
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 0xff);
  b.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}

// A short write counts as failure, just like a file that cannot be opened.
bool WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
         qint64(bytes.size());
}

// A plain BITMAPINFOHEADER .bmp, bottom-up: 24-bit colour or 8-bit with the grey ramp.
std::vector<std::uint8_t> Bmp(int w, int h, int bits, const std::vector<std::uint8_t>& rows) {
  // BMP rows are padded to a multiple of four bytes: 33 pixels at 24 bits take 99 bytes, so the
  // stride is 100. The rows passed in carry no padding and run from top to bottom.
  const int stride = ((w * bits / 8) + 3) & ~3;
  const int palette = bits == 8 ? 256 * 4 : 0;
  std::vector<std::uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, 14 + 40 + palette + stride * h);
  Put32(b, 0);
  // Offset of the pixels: 54 for 24-bit pictures, 1078 for 8-bit ones, whose 1024-byte palette
  // comes first.
  Put32(b, 14 + 40 + palette);
  Put32(b, 40);
  Put32(b, w);
  Put32(b, h);
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, 0);
  Put32(b, stride * h);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, bits == 8 ? 256 : 0);
  Put32(b, 0);
  if (bits == 8)
    for (int i = 0; i < 256; ++i) Put32(b, (i << 16) | (i << 8) | i);
  const int rowBytes = w * bits / 8;
  // Starts with the last row, because a positive height in the header means bottom-up storage.
  for (int y = h - 1; y >= 0; --y) {
    b.insert(b.end(), rows.begin() + std::ptrdiff_t(y) * rowBytes,
             rows.begin() + std::ptrdiff_t(y + 1) * rowBytes);
    for (int k = rowBytes; k < stride; ++k) b.push_back(0);
  }
  return b;
}

std::vector<std::uint8_t> ColourBmp(const QImage& img) {
  std::vector<std::uint8_t> rows;
  rows.reserve(std::size_t(img.width()) * img.height() * 3);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      // A fully transparent pixel is stored as black whatever colour it carries. Partly
      // transparent ones keep their colour, and the mask holds their alpha.
      const bool clear = qAlpha(p) == 0;
      rows.push_back(clear ? 0 : qBlue(p));
      rows.push_back(clear ? 0 : qGreen(p));
      rows.push_back(clear ? 0 : qRed(p));
    }
  return Bmp(img.width(), img.height(), 24, rows);
}

// The mask of a whole figure: grey 0 is opaque, 255 transparent.
std::vector<std::uint8_t> MaskBmp(const QImage& img) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) rows.push_back(255 - qAlpha(img.pixel(x, y)));
  return Bmp(img.width(), img.height(), 8, rows);
}

// A patch's mask shows only the pixels that differ from the plain body, so the patch can be laid
// straight over the body without doubling the anti-aliased edges.
std::vector<std::uint8_t> PatchMaskBmp(const QImage& patch, const QImage& body, QPoint at) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < patch.height(); ++y)
    for (int x = 0; x < patch.width(); ++x) {
      const QRgb p = patch.pixel(x, y);
      // Colour and alpha must both match to count as the same. The offset is the patch's top left
      // corner in the body, and the whole patch has to lie inside the body image.
      const bool same = p == body.pixel(x + at.x(), y + at.y());
      rows.push_back(same ? 255 : 255 - qAlpha(p));
    }
  return Bmp(patch.width(), patch.height(), 8, rows);
}

// Smallest box around all differing pixels, widened by one pixel and clipped to the image. Both
// images must have the same size, as the second is read at the first one's coordinates.
QRect DiffBox(const QImage& a, const QImage& b) {
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box = box.united(QRect(x, y, 1, 1));
  // Identical images still need a picture that can be stored, so they get a box at the origin,
  // which the widening below turns into 2 x 2 pixels.
  if (box.isNull()) box = QRect(0, 0, 1, 1);
  return box.adjusted(-1, -1, 1, 1).intersected(a.rect());
}

// Puts two equally large frames in one sheet with a transparent row between them. For frames 40
// high the second starts at row 41 and the sheet is 81 high; the source rectangles written in
// AddSeat rely on this gap.
QImage Stack(const QImage& a, const QImage& b) {
  QImage s(a.width(), a.height() * 2 + 1, QImage::Format_ARGB32);
  s.fill(Qt::transparent);
  QPainter p(&s);
  // Copies the alpha as it is instead of blending, so a later comparison with a stacked body still
  // finds equal pixels equal.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(0, 0, a);
  p.drawImage(0, a.height() + 1, b);
  return s;
}

// The order is top, left, bottom, right, with bottom and right exclusive. QRect::bottom() and
// right() are inclusive, which is why callers add 1 to them.
std::string RectString(int top, int left, int bottom, int right) {
  return std::to_string(top) + "," + std::to_string(left) + "," + std::to_string(bottom) + "," +
         std::to_string(right);
}

// --- resource script ----------------------------------------------------------------------------
struct Script {
  std::vector<std::pair<int, std::string>> bitmaps, waves, strings;

  // The bitmap goes to disk at once, while the script keeps only its bare name, so the .rc file
  // has to end up in the same directory.
  void Bitmap(const QString& dir, int id, const std::vector<std::uint8_t>& bytes) {
    const std::string name = "b" + std::to_string(id) + ".bmp";
    WriteFile(dir + "/" + QString::fromStdString(name), bytes);
    bitmaps.emplace_back(id, name);
  }
  void String(int id, const std::string& s) { strings.emplace_back(id, s); }

  std::string Text() const {
    std::string t = "// Generated by plagen.\n#pragma code_page(65001)\n";
    for (auto& [id, f] : bitmaps) t += std::to_string(id) + " BITMAP \"" + f + "\"\n";
    for (auto& [id, f] : waves) t += std::to_string(id) + " WAVE \"" + f + "\"\n";
    t += "STRINGTABLE\nBEGIN\n";
    for (auto& [id, s] : strings) {
      std::string q;
      // A quote inside a resource string is written twice, or it would end the string early.
      for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
      t += "  " + std::to_string(id) + ", \"" + q + "\"\n";
    }
    t += "END\n";
    return t;
  }
};

// --- voices -------------------------------------------------------------------------------------
struct Pcm {
  int rate = 22050;
  std::vector<std::int16_t> samples;
};

// Walks the RIFF chunks until it reaches the samples and accepts only 16-bit mono PCM. The format
// chunk must come before the data; without it the data is passed over and the result is false.
bool ReadWav(const QByteArray& bytes, Pcm& out) {
  const auto* d = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  const std::size_t n = std::size_t(bytes.size());
  auto u32 = [&](std::size_t o) {
    return std::uint32_t(d[o] | d[o + 1] << 8 | d[o + 2] << 16 | d[o + 3] << 24);
  };
  if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return false;
  bool fmt = false;
  for (std::size_t o = 12; o + 8 <= n;) {
    const std::uint32_t size = u32(o + 4);
    const std::size_t body = o + 8;
    if (std::memcmp(d + o, "fmt ", 4) == 0 && body + 16 <= n) {
      if ((d[body] | d[body + 1] << 8) != 1 || (d[body + 2] | d[body + 3] << 8) != 1 ||
          (d[body + 14] | d[body + 15] << 8) != 16)
        return false;
      out.rate = int(u32(body + 4));
      fmt = true;
    } else if (std::memcmp(d + o, "data", 4) == 0 && fmt) {
      // Takes no more than the bytes really present, so a length field larger than the file still
      // yields the samples that are there. An odd last byte is dropped.
      const std::size_t len = std::min<std::size_t>(size, n - body) / 2;
      out.samples.resize(len);
      std::memcpy(out.samples.data(), d + body, len * 2);
      return true;
    }
    // Chunks start at even offsets, so one of odd size is followed by a pad byte that its size
    // does not count.
    o = body + size + (size & 1);
  }
  return false;
}

// Trimmed of its leading and trailing silence, with short fades so nothing clicks.
std::vector<std::uint8_t> CleanWav(Pcm pcm) {
  auto& s = pcm.samples;
  // A clip with no sample of 300 or louder leaves both ends at its end, and the padding then keeps
  // a short piece of the tail. An empty clip becomes a header with no samples.
  std::size_t first = 0, last = s.size();
  while (first < last && std::abs(s[first]) < 300) ++first;
  while (last > first && std::abs(s[last - 1]) < 300) --last;
  // Keeps 20 ms before the first loud sample and 80 ms after the last, so soft starts and endings
  // survive: 441 and 1764 samples at 22050 Hz. Both are cut off at the clip's own bounds.
  const std::size_t pad = std::size_t(pcm.rate) / 50;
  first = first > pad ? first - pad : 0;
  last = std::min(s.size(), last + pad * 4);
  std::vector<std::int16_t> v(s.begin() + std::ptrdiff_t(first), s.begin() + std::ptrdiff_t(last));
  // About 5 ms, or 110 samples at 22050 Hz. Limiting it to half the clip keeps the two fades from
  // overlapping.
  const std::size_t fade = std::min<std::size_t>(v.size() / 2, std::size_t(pcm.rate) / 200);
  for (std::size_t i = 0; i < fade; ++i) {
    v[i] = std::int16_t(v[i] * double(i) / double(fade));
    v[v.size() - 1 - i] = std::int16_t(v[v.size() - 1 - i] * double(i) / double(fade));
  }
  std::vector<std::uint8_t> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put32(b, std::uint32_t(36 + v.size() * 2));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, std::uint32_t(pcm.rate));
  Put32(b, std::uint32_t(pcm.rate * 2));
  Put16(b, 2);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, std::uint32_t(v.size() * 2));
  for (std::int16_t x : v) Put16(b, std::uint16_t(x));
  return b;
}

// The id names the temporary and the final file, so it must be unique within a run. The cache file
// depends on voice and text alone, so two jobs with the same words share one.
struct VoiceJob {
  int id;
  std::string text;
  QString cacheFile;
};

// Synthesizes every clip that the cache does not hold yet, eight at a time.
bool Synthesize(const Voice& voice, std::vector<VoiceJob>& jobs, const QString& tmp) {
  // Points into jobs, which therefore must not grow or be reordered while this runs.
  std::vector<VoiceJob*> todo;
  for (auto& j : jobs)
    if (!QFile::exists(j.cacheFile)) todo.push_back(&j);
  for (std::size_t at = 0; at < todo.size(); at += 8) {
    // A batch has to finish before the next one starts. On an early return the destructors kill
    // the processes still running.
    std::vector<std::unique_ptr<QProcess>> procs;
    for (std::size_t k = at; k < std::min(todo.size(), at + 8); ++k) {
      QStringList args;
      for (const auto& a : voice.args) args << QString::fromStdString(a);
      args << "-w" << tmp + "/" + QString::number(todo[k]->id) + ".wav"
           << QString::fromStdString(todo[k]->text);
      auto p = std::make_unique<QProcess>();
      p->start("espeak-ng", args);
      procs.push_back(std::move(p));
    }
    for (std::size_t k = 0; k < procs.size(); ++k) {
      VoiceJob& j = *todo[at + k];
      // Also catches a program that could not be started, for which the wait returns false. Clips
      // cached before the failure stay, so the next run does not make them again.
      if (!procs[k]->waitForFinished(60000) || procs[k]->exitCode() != 0) {
        std::fprintf(stderr, "plagen: espeak-ng failed on \"%s\"\n", j.text.c_str());
        return false;
      }
      QFile raw(tmp + "/" + QString::number(j.id) + ".wav");
      Pcm pcm;
      if (!raw.open(QIODevice::ReadOnly) || !ReadWav(raw.readAll(), pcm)) {
        std::fprintf(stderr, "plagen: unreadable speech for \"%s\"\n", j.text.c_str());
        return false;
      }
      // written whole and renamed, so a cache shared by parallel builds never holds half a clip
      const QString part =
          j.cacheFile + ".part" + QString::number(QCoreApplication::applicationPid());
      if (!WriteFile(part, CleanWav(pcm))) return false;
      // QFile::rename does not overwrite, so a file that has appeared under this name in the
      // meantime must go first.
      QFile::remove(j.cacheFile);
      QFile::rename(part, j.cacheFile);
    }
  }
  return true;
}

// --- the plug-in --------------------------------------------------------------------------------
void AddSeat(Script& rc, const QString& dir, const CharacterInfo& info, int side) {
  const SeatLayout s = Seat(side);
  const Character c = info.character;
  const int o = s.offset;
  auto render = [&](const FigureState& st) {
    QImage img = RenderFigure(c, st, s.view);
    // Mirroring happens before any comparison, so the boxes found below are already in mirrored
    // coordinates. Only points taken from the view itself, the head and the frame opening, have to
    // be flipped by hand.
    return s.mirrored ? img.mirrored(true, false) : img;
  };
  FigureState plain;
  const QImage body = render(plain);
  FigureState pleased, displeased, look, blink, mouth1, mouth2, pose1, pose2;
  pleased.face = Face::Pleased;
  displeased.face = Face::Displeased;
  look.eyes = Eyes::Look;
  blink.eyes = Eyes::Blink;
  mouth1.mouth = 1;
  mouth2.mouth = 2;
  pose1.pose = 1;
  pose2.pose = 2;
  const int w = body.width(), h = body.height();
  const std::string place = RectString(s.top, s.left, s.top + h, s.left + w);

  rc.Bitmap(dir, 5000 + o, ColourBmp(body));
  rc.Bitmap(dir, 5001 + o, MaskBmp(body));
  rc.String(5000 + o, place);

  // Expressions and poses change part of the figure: they are patches over the body unless
  // they uncover something the body covers, which a patch cannot erase; then whole figures.
  auto uncovers = [&](const QImage& img) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (qAlpha(img.pixel(x, y)) < qAlpha(body.pixel(x, y))) return true;
    return false;
  };
  const QImage faces[2] = {render(pleased), render(displeased)};
  const QImage poses[2] = {render(pose1), render(pose2)};
  // One decision covers both faces, since they share a sheet and a place on the table; the same
  // goes for the two poses.
  const bool wholeFaces = uncovers(faces[0]) || uncovers(faces[1]);
  const bool wholePoses = uncovers(poses[0]) || uncovers(poses[1]);
  // The union of both differences lets either frame fill the same rectangle and still contain
  // everything it changes.
  const QRect faceBox =
      wholeFaces ? body.rect() : DiffBox(faces[0], body).united(DiffBox(faces[1], body));
  const QRect poseBox =
      wholePoses ? body.rect() : DiffBox(poses[0], body).united(DiffBox(poses[1], body));
  auto placeOf = [&](const QRect& box) {
    return RectString(s.top + box.top(), s.left + box.left(), s.top + box.bottom() + 1,
                      s.left + box.right() + 1);
  };
  auto maskOf = [&](const QImage& part, const QRect& box, bool whole) {
    return whole ? MaskBmp(part) : PatchMaskBmp(part, body, box.topLeft());
  };
  {
    const QImage a = faces[0].copy(faceBox), b = faces[1].copy(faceBox);
    const QImage sheet = Stack(a, b);
    // The body is stacked in the same way as the faces, so each frame is compared with the body
    // pixels beneath it. The gap row is equal in both sheets and comes out transparent.
    const QImage under = Stack(body.copy(faceBox), body.copy(faceBox));
    rc.Bitmap(dir, 5100 + o, ColourBmp(sheet));
    rc.Bitmap(dir, 5101 + o, wholeFaces ? MaskBmp(sheet) : PatchMaskBmp(sheet, under, QPoint()));
    rc.String(5100 + o, placeOf(faceBox));
    rc.String(6100 + o, "0,0,1,1");
    // Source rectangles of the two frames within the sheet, not places on the table. With a box 40
    // high they span rows 0 to 40 and 41 to 81, the end being exclusive.
    rc.String(6105 + o, RectString(0, 0, faceBox.height(), faceBox.width()));
    rc.String(6110 + o,
              RectString(faceBox.height() + 1, 0, 2 * faceBox.height() + 1, faceBox.width()));
    if (wholeFaces) rc.String(45100 + o, "1");
  }
  for (int i = 0; i < 2; ++i) {
    const QImage part = poses[i].copy(poseBox);
    rc.Bitmap(dir, 5300 + 10 * i + o, ColourBmp(part));
    rc.Bitmap(dir, 5301 + 10 * i + o, maskOf(part, poseBox, wholePoses));
    if (wholePoses) rc.String(45300 + 10 * i + o, "1");
  }
  // One place serves both poses, because both were cut with the same box.
  rc.String(5300 + o, placeOf(poseBox));

  // eyes and mouth are patches over the body
  auto patch = [&](int id, const QImage& full, QRect box) {
    const QImage part = full.copy(box);
    rc.Bitmap(dir, id, ColourBmp(part));
    rc.Bitmap(dir, id + 1, PatchMaskBmp(part, body, box.topLeft()));
    rc.String(id, RectString(s.top + box.top(), s.left + box.left(), s.top + box.bottom() + 1,
                             s.left + box.right() + 1));
  };
  const QImage lookImg = render(look), blinkImg = render(blink);
  patch(5200 + o, lookImg, DiffBox(lookImg, body));
  patch(5210 + o, blinkImg, DiffBox(blinkImg, body));
  const QImage m1 = render(mouth1), m2 = render(mouth2);
  // Both mouth shapes are cut with one box, so switching frames does not move the picture.
  const QRect mbox = DiffBox(m1, body).united(DiffBox(m2, body));
  const QImage mouths = Stack(m1.copy(mbox), m2.copy(mbox));
  {
    // each frame's mask compares against the body under the same box
    QImage bodyTwice = Stack(body.copy(mbox), body.copy(mbox));
    rc.Bitmap(dir, 5400 + o, ColourBmp(mouths));
    rc.Bitmap(dir, 5401 + o, PatchMaskBmp(mouths, bodyTwice, QPoint(0, 0)));
  }
  rc.String(5400 + o, RectString(s.top + mbox.top(), s.left + mbox.left(),
                                 s.top + mbox.bottom() + 1, s.left + mbox.right() + 1));
  rc.String(6400 + o, RectString(0, 0, mbox.height(), mbox.width()));
  rc.String(6410 + o, RectString(mbox.height() + 1, 0, 2 * mbox.height() + 1, mbox.width()));

  // the head is where the pointer counts; bubbles and hints point just above it
  const double k = s.view.scale;
  double hx = s.view.head.x();
  // In a canvas 200 wide, a head at 96 moves to 104.
  if (s.mirrored) hx = w - hx;
  const double hy = s.view.head.y();
  // For the left seat, a head at 96,86 and a scale of 44 give 68,50,165,143 once the seat's top of
  // 31 and left of 1 are added.
  rc.String(6500 + o, RectString(s.top + int(hy - 1.1 * k), s.left + int(hx - 1.05 * k),
                                 s.top + int(hy + 1.1 * k), s.left + int(hx + 1.05 * k)));
  // Moves the point sideways towards the middle of the table, so the sign is opposite for the two
  // side seats.
  const double towardCentre = side == 0 ? 0.3 : side == 2 ? -0.3 : 0.1;
  const int ax = s.left + int(hx + towardCentre * k * 2);
  const int ay = s.top + int(hy - 0.9 * k);
  // A single point, written as a rectangle without width or height.
  rc.String(6510 + o, RectString(ay, ax, ay, ax));

  // the custom-picture frame and its oval mask
  QRectF opening = FrameOpening(c, s.view);
  if (!opening.isEmpty()) {
    // The old right edge becomes the distance from the left: in a canvas 200 wide, an opening from
    // 60 to 110 ends up from 90 to 140.
    if (s.mirrored) opening.moveLeft(w - opening.right());
    const QRect r = opening.toAlignedRect();
    // Relative to the figure's canvas; unlike the other places, the seat's position is not added.
    rc.String(6600 + o, RectString(r.top(), r.left(), r.bottom() + 1, r.right() + 1));
    QImage oval(r.size(), QImage::Format_ARGB32_Premultiplied);
    oval.fill(Qt::transparent);
    {
      QPainter p(&oval);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      // Moves the oval by whole pixels only, so its fractional position within the rounded
      // rectangle is kept.
      p.drawEllipse(opening.translated(-r.topLeft()));
    }
    rc.Bitmap(dir, 6600 + o, MaskBmp(oval.convertToFormat(QImage::Format_ARGB32)));
  }
}

// The result may have transparent pixels, so main lays it on white before storing it.
QImage Icon(Character c) {
  FigureView v{32, 32, {16, 18.5}, 10.5, 0, 0, 0, true, 0};
  if (c == Character::KingTalmo) v.head = QPointF(16, 19.5), v.scale = 9.5;
  return RenderFigure(c, FigureState{}, v);
}

}  // namespace

// Returns 2 for wrong arguments, and 1 when speech, a copied clip or the script fails.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: plagen CHARACTER OUTDIR [--cache DIR]\n");
    return 2;
  }
  const CharacterInfo* info = nullptr;
  for (const auto& ci : kCharacters)
    if (args[1] == ci.key) info = &ci;
  if (!info) {
    std::fprintf(stderr, "plagen: unknown character %s\n", qPrintable(args[1]));
    return 2;
  }
  const QString dir = args[2];
  QString cache;
  // Stops one short of the end, so a final --cache without a directory is ignored. If the option
  // is repeated, the last one counts.
  for (int i = 3; i + 1 < args.size(); ++i)
    if (args[i] == "--cache") cache = args[i + 1];
  QDir().mkpath(dir);
  if (cache.isEmpty()) cache = dir + "/voices";
  // An unusable cache directory is no error; the clips are then kept below the output directory.
  if (!QDir().mkpath(cache)) cache = dir + "/voices", QDir().mkpath(cache);

  Script rc;
  for (int side = 0; side < 3; ++side) AddSeat(rc, dir, *info, side);
  {
    const QImage icon = Icon(info->character);
    QImage opaque(icon.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    // The temporary painter is gone at the end of this statement, so the drawing is finished
    // before the image is read.
    QPainter(&opaque).drawImage(0, 0, icon);
    rc.Bitmap(dir, 6000, ColourBmp(opaque));
  }
  rc.String(45500, "1");
  // The null checks matter, since a std::string must not be built from a null pointer. The gender
  // has no check and must be set in every row.
  if (info->shortName) rc.String(50500, info->shortName);
  if (info->fullName) rc.String(50501, info->fullName);
  rc.String(50510, info->gender);
  if (info->frameColor) rc.String(36600, info->frameColor);

  // phrases and the clips spoken from them
  const Voice voice = VoiceOf(info->character);
  std::vector<VoiceJob> jobs;
  auto clip = [&](int id, const std::string& text) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Part of the cache key. The key otherwise covers only voice and text, so change this tag when
    // CleanWav changes, or old clips will be reused.
    hash.addData("clip v1");
    // The newline keeps argument boundaries in the hash: "ab","c" and "a","bc" give different
    // keys.
    for (const auto& a : voice.args) hash.addData(QByteArray::fromStdString(a + "\n"));
    hash.addData(QByteArray::fromStdString(text));
    const QString file = cache + "/" + QString::fromLatin1(hash.result().toHex()) + ".wav";
    jobs.push_back({id, text, file});
  };
  for (const PhraseGroup& g : PhrasesOf(info->character))
    for (std::size_t k = 0; k < g.lines.size() && k < 10; ++k) {
      rc.String(55000 + g.group + int(k), g.lines[k]);
      clip(5000 + g.group + int(k), g.lines[k]);
    }
  const auto greetings = GreetingsOf(info->character);
  // Greetings are only spoken; no string is stored for them.
  for (std::size_t k = 0; k < greetings.size() && k < 10; ++k) clip(4970 + int(k), greetings[k]);

  QTemporaryDir tmp;
  if (!tmp.isValid() || !Synthesize(voice, jobs, tmp.path())) return 1;
  for (const VoiceJob& j : jobs) {
    const std::string name = "w" + std::to_string(j.id) + ".wav";
    // QFile::copy refuses to replace a file, so the clip of an earlier build is removed first.
    QFile::remove(dir + "/" + QString::fromStdString(name));
    if (!QFile::copy(j.cacheFile, dir + "/" + QString::fromStdString(name))) {
      std::fprintf(stderr, "plagen: cannot copy %s\n", qPrintable(j.cacheFile));
      return 1;
    }
    rc.waves.emplace_back(j.id, name);
  }

  const std::string text = rc.Text();
  const QString rcPath = dir + "/pla" + info->key + ".rc";
  if (!WriteFile(rcPath, std::vector<std::uint8_t>(text.begin(), text.end()))) return 1;
  return 0;
}
