// SPDX-License-Identifier: MIT
// Cartoon figures of our default player plug-ins, drawn with QPainter in any state and view.
// Used only by the plug-in generator at build time.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

enum class Character { KingTalmo, Zira, RodoVudir, GlimletGuy, GlimletGal, Shadow };

enum class Face { Plain, Pleased, Displeased };
enum class Eyes { Open, Blink, Look };

struct FigureState {
  Face face = Face::Plain;
  Eyes eyes = Eyes::Open;
  int mouth = 0;  // 0 closed, 1 half open, 2 wide open
  int pose = 0;   // 0 none, 1 hand raised, 2 hand high
};

// Where and how large a figure is drawn: the head's centre in pixels, pixels per head radius,
// and how far the figure turns towards the table's centre (-1 left .. 1 right).
struct FigureView {
  int width = 0;
  int height = 0;
  QPointF head;
  double scale = 40;
  double turn = 0;
  double glanceX = 0, glanceY = 0;  // where the look eyes glance, in eye radii
  bool icon = false;                // a portrait on a coloured disc, for the puppet's icon
  double fadeRows = 0;              // rows at the bottom that fade out into the table
};

// The figure as straight (not premultiplied) ARGB.
QImage RenderFigure(Character c, const FigureState& s, const FigureView& v);

// The custom-picture hosts' empty frame opening, in the view's pixels (empty for others).
QRectF FrameOpening(Character c, const FigureView& v);
