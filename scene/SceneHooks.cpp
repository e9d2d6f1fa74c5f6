// SPDX-License-Identifier: MIT
// The scene's own behaviour for its hooks, when nothing above it is bound.
#include "scene/SceneHooks.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/resources/Windows1252.h"
#include "scene/SoundEffects.h"

// Builds a hook table that works with no application above the scene: messages open a warning box,
// waves go to a free channel, and most other entries do nothing or give neutral answers such as -1
// for the tutor's slot. gSceneHooks starts out as this table. SceneMessage and SceneTrace look
// their hook up at each call, so a replaced hook takes effect from the next one.
TSceneHooks StandaloneSceneHooks() {
  return {
      .showMessage = Standalone([](const std::string& text) {
        QMessageBox::warning(nullptr, QStringLiteral("Talmo's Ruvezo"),
                             QString::fromStdString(Windows1252ToUtf8(text)));
      }),
      .trace = Standalone([](const std::string&) {}),
      .tutorCardSlot = Standalone([] { return -1; }),
      .playWave = Standalone(
          [](std::span<const std::uint8_t> wave, int pan) { PlayWaveOnFreeChannel(wave, pan); }),
      .playSoundOnChannel0 = Standalone([](int) {}),
      .waitTicks = Standalone([](int) {}),
      .gameSpeed = Standalone([] { return 0; }),
      .drawOverTable = Standalone([] {}),
      .terminate = Standalone([] {
        // The quit is queued, so the code that asked for it returns before the event loop acts on
        // it.
        if (QCoreApplication::instance())
          QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                    Qt::QueuedConnection);
      }),
      .showHiddenPicture = Standalone([] { return false; }),
      .setClientWidth = Standalone([](int) {}),
      .mainWindowWidth = Standalone([] { return -1; }),
  };
}

TSceneHooks gSceneHooks = StandaloneSceneHooks();

void SceneMessage(const std::string& text) { gSceneHooks.showMessage(text); }
void SceneTrace(const std::string& text) { gSceneHooks.trace(text); }
