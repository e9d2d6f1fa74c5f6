// SPDX-License-Identifier: MIT
// Program services that need no window: help pages, folders and the player summary.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <filesystem>

#include <unistd.h>

#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "netgame/NetPlayers.h"

namespace fs = std::filesystem;

// Topics 10 and -1 lie just outside the 0 to 9 range that the next test walks. Both must give the
// contents page, so a bad topic number still names a page.
TEST(Services, HelpTopicsNameTheirPages) {
  EXPECT_EQ(HelpPage(kHelpContents), "index.html");
  EXPECT_EQ(HelpPage(kHelpRules), "pgs/rules.htm");
  EXPECT_EQ(HelpPage(kHelpPuppet), "pgs/puppet.htm");
  EXPECT_EQ(HelpPage(10), "index.html");
  EXPECT_EQ(HelpPage(-1), "index.html");
}

TEST(Services, HelpPagesAreInstalledBesideTheProgram) {
  std::string folder;
  // An assertion, because the loop below has no folder to look in if this fails. The program
  // folder is printed to show where the search began.
  ASSERT_TRUE(TfrmGameHelpers::GetFolder(FolderKind("HELP"), folder)) << ProgramFolder();
  for (int topic = 0; topic <= 9; ++topic)
    EXPECT_TRUE(fs::exists(folder + "/" + HelpPage(topic))) << HelpPage(topic);
}

// Offscreen no program can show a page, as on a desktop without a browser: the user is told
// which page could not be opened.
TEST(Services, APageThatCannotBeOpenedIsNamed) {
  // QApplication keeps references to argc and argv, so they must outlive this test. The object is
  // made only when none exists, since Qt allows one per process.
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  QString shown;
  QTimer closer;
  // ShowHelp blocks in the message box's own event loop, so only a timer can reach the box. The
  // text is copied before the close. If no box appears, shown stays empty and the checks fail.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->close();
    }
  });
  closer.start(10);
  TfrmGameHelpers::ShowHelp(kHelpRules);
  EXPECT_TRUE(shown.contains("pgs/rules.htm")) << shown.toStdString();
  // Emptied so the next check sees only what the second box said.
  shown.clear();
  EXPECT_FALSE(OpenPage(QUrl("https://varno.example/support")));
  EXPECT_TRUE(shown.contains("https://varno.example/support")) << shown.toStdString();
}

TEST(Services, PictureCacheFolderIsCreatedOnFirstUse) {
  const fs::path data = fs::temp_directory_path() / ("ruvezo-data-" + std::to_string(::getpid()));
  // Leftovers of an earlier run would hide a folder that is no longer created.
  fs::remove_all(data);
  ::setenv("RUVEZO_DATA", data.c_str(), 1);
  std::string path;
  ASSERT_TRUE(TfrmGameHelpers::GetFolder(FolderKind("CEPC"), path));
  EXPECT_EQ(path, (data / "Plug Ins" / "Cache").string());
  EXPECT_TRUE(fs::is_directory(data / "Plug Ins"));
  EXPECT_FALSE(TfrmGameHelpers::GetFolder(FolderKind("MUSI"), path));  // not shipped, never created
  EXPECT_FALSE(TfrmGameHelpers::GetFolder(FolderKind("XXXX"), path));

  // The entry is a directory, so GetFolderFile has to accept more than plain files.
  fs::create_directories(data / "Plug Ins" / "CE Bob");
  EXPECT_TRUE(TfrmGameHelpers::GetFolderFile(FolderKind("PLUG"), "CE Bob", path));
  EXPECT_EQ(path, (data / "Plug Ins" / "CE Bob").string());
  EXPECT_FALSE(TfrmGameHelpers::GetFolderFile(FolderKind("PLUG"), "Nobody", path));
  // A name is an entry of the folder, never a way out of it.
  EXPECT_FALSE(TfrmGameHelpers::GetFolderFile(FolderKind("PLUG"), "../Plug Ins", path));
  // Both names lead to folders that exist, so testing for existence alone would accept them. The
  // name itself must be refused.
  EXPECT_FALSE(TfrmGameHelpers::GetFolderFile(FolderKind("PLUG"), "..", path));
  ::unsetenv("RUVEZO_DATA");
  fs::remove_all(data);
}

TEST(Services, PlayerSummaryHasFourSeatsAsSeenHere) {
  // All seats are reset, not just the three used, so that seat 3 is really empty.
  for (int i = 0; i < kMaxNetPlayers; ++i) InitNetPlayer(i);
  gNetPlayerCount = 3;
  gMyNetPlayerIndex = 1;
  SetNetPlayerName(0, "Host");
  SetNetPlayerName(1, "Me");
  SetNetPlayerName(2, "Robot");
  // A skill of 3 is what makes this player count as not human in the summary.
  SetNetPlayerSkill(2, 3);
  auto summary = TfrmGameHelpers::BuildPlayerSummary();
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->count, 4);
  // Entries start at the local player and go round the table: with index 1, entry i is player (1 +
  // i) % 4, giving 1, 2, 3, 0. The empty seat 3 keeps its place, so the count is 4 with three
  // players.
  EXPECT_STREQ(summary->entries[0].name, "Me");
  EXPECT_EQ(summary->entries[0].human, 1);
  EXPECT_STREQ(summary->entries[1].name, "Robot");
  EXPECT_EQ(summary->entries[1].human, 0);
  EXPECT_STREQ(summary->entries[2].name, "");  // an empty seat
  EXPECT_EQ(summary->entries[2].human, 0);
  EXPECT_STREQ(summary->entries[3].name, "Host");
  // by value: the packed entries' 32-bit fields are misaligned
  for (const auto& entry : summary->entries) EXPECT_EQ(int{entry.score}, 0);
  // These globals outlive the test, so later ones would otherwise find three players.
  gNetPlayerCount = 0;
  gMyNetPlayerIndex = 0;
}
