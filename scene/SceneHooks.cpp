// SPDX-License-Identifier: MIT
// Default behaviour of the scene's hooks.
#include "scene/SceneHooks.h"
#include "platform/resources/Windows1252.h"

#include <QApplication>
#include <QMessageBox>

TSceneHooks gSceneHooks;

void SceneMessage(const std::string& text) {
  if (gSceneHooks.showMessage) {
    gSceneHooks.showMessage(text);
    return;
  }
  QMessageBox::warning(nullptr, QStringLiteral("Talmo's Ruvezo"),
                       QString::fromStdString(Windows1252ToUtf8(text)));
}

void SceneTrace(const std::string& text) {
  if (gSceneHooks.trace) gSceneHooks.trace(text);
}
