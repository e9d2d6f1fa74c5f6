// SPDX-License-Identifier: MIT
// The floating chat window and the chat helpers it shares with the main window's chat area.
#include "app/ChatPalette.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Main.h"
#include "netgame/NetChat.h"
#include "netgame/Roles.h"
#include "platform/resources/Windows1252.h"

// Draws the emoticon faces, sends typed lines, keeps a bounded chat history and builds the
// floating window that uses all three. Return, the Send button and the face buttons all end in
// SendChatFromEdit, which empties the edit and hands the text to SendChat. The window's own send
// paths first check for a multiplayer network game; without one the typed text stays in the edit.
// SendChatFromEdit adds nothing to the history, which is filled separately through
// AppendChatHistoryLine.
TfrmChatPalette* frmChatPalette = nullptr;

// The faces are drawn rather than shipped.
QIcon ChatFaceIcon(int kind, bool pressed) {
  // The face covers pixels 1 to 17 of the 18, which leaves room for the one-pixel shift of the
  // pressed state.
  QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A pressed face sinks in: a pixel down and to the right, in a deeper shade.
  if (pressed) p.translate(1, 1);
  QRadialGradient shade(7, 6, 11);
  shade.setColorAt(0, pressed ? QColor(235, 215, 90) : QColor(255, 240, 120));
  shade.setColorAt(1, pressed ? QColor(200, 140, 10) : QColor(230, 170, 20));
  p.setBrush(shade);
  p.setPen(QPen(QColor(120, 80, 0), 1));
  p.drawEllipse(QRectF(1, 1, 16, 16));
  p.setBrush(QColor(40, 30, 0));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(5, 5.5, 2.4, 3));
  if (kind == 1) {  // wink
    p.setPen(QPen(QColor(40, 30, 0), 1.3));
    p.drawLine(QPointF(10.2, 7), QPointF(13, 7));
  } else {
    p.drawEllipse(QRectF(10.6, 5.5, 2.4, 3));
  }
  p.setPen(QPen(QColor(60, 30, 0), 1.4));
  p.setBrush(Qt::NoBrush);
  switch (kind) {
    case 0:
    case 1:
      // Angles are sixteenths of a degree, counterclockwise from three o'clock. 200 to 340 degrees
      // is the lower part of the ellipse, a smile; the sad face uses 20 to 160, the upper part.
      p.drawArc(QRectF(4.5, 6.5, 9, 7), 200 * 16, 140 * 16);
      break;
    case 2:
      p.drawArc(QRectF(4.5, 11.5, 9, 5), 20 * 16, 140 * 16);
      break;
    default:  // crying: an open mouth and a tear
      p.setBrush(QColor(90, 20, 10));
      p.drawEllipse(QRectF(7, 11, 4, 4));
      p.setBrush(QColor(90, 170, 255));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(4.2, 9, 2.2, 3.2));
      break;
  }
  return QIcon(QPixmap::fromImage(image));
}

void SendChatFromEdit(QLineEdit* edit, const char* suffix) {
  if (!edit) return;
  // The text is taken before the edit is cleared. "hi" with the suffix ":)" goes out as "hi:)", an
  // empty edit with a suffix sends the suffix alone, and an empty edit without one sends nothing.
  const QString text = edit->text() + (suffix ? QString::fromLatin1(suffix) : QString());
  edit->clear();
  if (!text.isEmpty()) SendChat(Utf8ToWindows1252(text.toStdString()));
}

void AppendChatHistoryLine(QPlainTextEdit* history, const QString& line) {
  if (!history) return;
  QScrollBar* bar = history->verticalScrollBar();
  // Must be read before the document changes, since removing and appending lines can move the
  // scroll bar.
  const bool readingBack = bar->value() < bar->maximum();
  const int kept = bar->value();
  QTextDocument* document = history->document();
  // Makes room before the append: 1000 blocks are cut to 999, and the new line brings them back to
  // 1000.
  while (!document->isEmpty() && document->blockCount() >= kMaxChatHistoryLines) {
    QTextCursor first(document->firstBlock());
    // Selecting up to the start of the next block takes the line break along; without it an empty
    // line would stay and the count would not fall.
    first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    first.removeSelectedText();
  }
  history->appendPlainText(line);
  // A view that was at the end needs no help, as appendPlainText follows the new text by itself.
  if (readingBack) bar->setValue(kept);
}

// Qt::Window makes this a window of its own even with a parent, which still owns and deletes it.
TfrmChatPalette::TfrmChatPalette(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmChatPalette");
  setWindowTitle("Chat");
  setMinimumSize(250, 100);
  ChatText = new QLineEdit(this);
  ChatText->setObjectName("ChatText");
  ChatText->installEventFilter(this);
  // Builds one face button. The lambdas keep the suffix pointer, so the string must outlive the
  // button, as the literals passed below do.
  auto face = [this](const char* name, int kind, const char* suffix) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setFixedSize(19, 20);
    button->setAutoRaise(true);
    button->setIcon(ChatFaceIcon(kind));
    button->setIconSize(QSize(17, 17));
    connect(button, &QToolButton::pressed, button,
            [button, kind] { button->setIcon(ChatFaceIcon(kind, true)); });
    connect(button, &QToolButton::released, this, [this, button, kind, suffix] {
      if (IsMultiplayerNetworkGame()) SendPaletteChat(ChatText, suffix);
      button->setIcon(ChatFaceIcon(kind));
    });
    return button;
  };
  HappyButton = face("HappyButton", 0, ":)");
  SadButton = face("SadButton", 2, ":(");
  Send = new QPushButton("Send", this);
  Send->setObjectName("Send");
  connect(Send, &QPushButton::clicked, this, [this] {
    if (IsMultiplayerNetworkGame()) SendPaletteChat(ChatText, nullptr);
  });
  ChatHistory = new QPlainTextEdit(this);
  ChatHistory->setObjectName("ChatHistory");
  ChatHistory->setReadOnly(true);
  ChatHistory->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* top = new QHBoxLayout;
  top->setSpacing(3);
  top->addWidget(ChatText, 1);
  top->addWidget(HappyButton);
  top->addWidget(SadButton);
  top->addWidget(Send);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(3, 3, 3, 3);
  all->setSpacing(3);
  all->addLayout(top);
  all->addWidget(ChatHistory, 1);
  resize(360, 160);
  setFocusProxy(ChatText);
}

bool TfrmChatPalette::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ChatText && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (IsMultiplayerNetworkGame()) SendPaletteChat(ChatText, nullptr);
      // Swallows the key even when no game is running, so the edit never acts on Return itself.
      return true;
    }
    if (key == Qt::Key_Clear) {
      ChatText->clear();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmChatPalette::closeEvent(QCloseEvent* event) {
  // An accepted close event would let Qt hide the window by itself, without the main window's
  // toggle running.
  event->ignore();
  if (frmmain) frmmain->ShowChatWindow1Click();
}
