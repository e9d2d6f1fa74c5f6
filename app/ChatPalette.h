// SPDX-License-Identifier: MIT
// The floating chat window of a network game, which the user may prefer to the chat area inside
// the main window, and what both share: the emoticon faces, the sending of a typed line and the
// history that keeps at most 1000 lines without moving a view the user scrolled back.
#pragma once

#include <QIcon>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

inline constexpr int kMaxChatHistoryLines = 1000;

// The emoticon faces of the chat buttons: 0 happy, 1 wink, 2 sad, 3 crying; pressed, sunk in.
QIcon ChatFaceIcon(int kind, bool pressed = false);
// The edit's text with the suffix appended is the user's chat line when it is not empty; the
// edit is emptied either way.
void SendChatFromEdit(QLineEdit* edit, const char* suffix);
// A line at the end of a history; the oldest go first beyond 1000, and a history the user
// scrolled back stays where it is.
void AppendChatHistoryLine(QPlainTextEdit* history, const QString& line);

class TfrmChatPalette : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmChatPalette(QWidget* parent = nullptr);

  void SendPaletteChat(QLineEdit* edit, const char* suffix) { SendChatFromEdit(edit, suffix); }
  void AddHistoryLine(const QString& line) { AppendChatHistoryLine(ChatHistory, line); }

  QLineEdit* ChatText;
  QToolButton *HappyButton, *SadButton;
  QPushButton* Send;
  QPlainTextEdit* ChatHistory;

 protected:
  // The window never closes: closing it brings the chat area back (the main window's toggle).
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TfrmChatPalette* frmChatPalette;
