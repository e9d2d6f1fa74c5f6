// SPDX-License-Identifier: MIT
// Title art generator, run at build time.
//   titlegen about OUT.bmp            the About picture (program BITMAP 500)
//   titlegen frames OUTDIR COUNT      the opening movie's frames, frame000.jpg on
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/artkit/BmpWriter.h"
#include "tools/titlegen/TitleArt.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "about") == 0) {
    if (!artkit::WritePictureBmp(titlegen::DrawAboutPicture(), QString::fromLocal8Bit(argv[2]))) {
      std::fprintf(stderr, "titlegen: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "frames") == 0) {
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    QDir().mkpath(folder);
    // The last quarter holds the settled title.
    const int moving = std::max(1, count * 3 / 4);
    for (int i = 0; i < count; ++i) {
      const double t = std::min(1.0, double(i) / moving);
      const QString path = folder + QStringLiteral("/frame%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
      if (!titlegen::DrawTitle(480, 320, t).save(path, "JPEG", 85)) {
        std::fprintf(stderr, "titlegen: cannot write %s\n", qPrintable(path));
        return 1;
      }
    }
    return 0;
  }
  std::fprintf(stderr, "usage: titlegen about OUT.bmp | titlegen frames OUTDIR COUNT\n");
  return 2;
}
