// SPDX-License-Identifier: MIT
// Three copies of the real program at one network table on loopback, the social side: a joiner's
// CE puppet that the others lack is fetched, cached byte for byte and shown on each of them; a
// joiner's custom picture shows everywhere until he clears it; a chat line with a smile reaches
// the others and the sender's puppet reacts; the host re-seats the table in the Puppets dialog
// and every copy shows the same table.
#include <gtest/gtest.h>

#include "tests/app/NetworkCopies.h"
#include "tests/netgame/CEPuppetFixture.h"

using namespace netcopies;

namespace {

// The last line of a kind this copy recorded about a player ("puppet: 2 ..." and the like).
std::string Last(const TCopy& copy, const std::string& prefix) {
  std::string last;
  for (const std::string& line : LinesOf(copy.Folder() / "table"))
    if (line.rfind(prefix, 0) == 0) last = line;
  return last;
}

bool Recorded(const TCopy& copy, const std::string& line) {
  for (const std::string& l : LinesOf(copy.Folder() / "table"))
    if (l == line) return true;
  return false;
}

// A CE puppet's image-set id for a side: the sizes of its two images for that side and of 6000.
int PuppetId(const std::map<int, std::vector<std::uint8_t>>& images, int side) {
  return int(images.at(5000 + 2 * side).size() + images.at(5001 + 2 * side).size() +
             images.at(6000).size());
}

// Every image of a side, byte for byte as the owner has them, in the copy's cache.
bool CachedAsOwned(const TCopy& copy, const std::string& sideName, int side,
                   const std::map<int, std::vector<std::uint8_t>>& images) {
  const fs::path cache = copy.Folder() / "data" / "Plug Ins" / "Cache" / "CE Ann" / sideName /
                         ("CE " + std::to_string(PuppetId(images, side)));
  const int ids[] = {5000, 5001, 5100, 5101, 5200, 5201, 5300, 5301, 5310, 5311};
  for (int id : ids)
    if (cefixture::ReadAll(cache / (std::to_string(id + 2 * side) + ".jpg")) !=
        images.at(id + 2 * side))
      return false;
  return cefixture::ReadAll(cache / "6000.jpg") == images.at(6000);
}

std::string Shown(const std::string& sideName, int id) {
  return "puppet: 2 Plug Ins\\Cache\\CE Ann\\" + sideName + "\\CE " + std::to_string(id);
}

}  // namespace

TEST_F(NetworkGame, PuppetsPicturesChatAndTheHostsSeatingReachEveryCopy) {
  TCopy& host = Host("Hana");
  // Ann's own CE puppet lives in her data folder only.
  const auto images = cefixture::MakeCEPuppetFolder(root_ / "Ann" / "data" / "Plug Ins" / "CE Ann");
  TCopy& ann = Join("Ann", false, "\"20004\"=string:\"Plug Ins\\\\CE Ann\"\n");
  ASSERT_TRUE(WaitFor([&] { return host.Players() == "players: 1 Hana, 2 Ann"; }));
  // Ben stands at the table as a custom picture of himself.
  const fs::path picture = root_ / "ben.jpg";
  cefixture::WriteAll(picture, cefixture::Jpeg(40, 50, 0x3060C0));
  TCopy& ben = Join("Ben", false,
                    "\"20004\"=string:\"plaGlimlet_Guy.dll\"\n\"22001\"=string:\"" +
                        picture.string() + "\"\n\"22000\"=dword:00000000\n");
  ASSERT_TRUE(WaitFor([&] {
    return ann.Players() == "players: 1 Hana, 2 Ann, 3 Ben" && ben.Players() == ann.Players();
  }));

  // Hana sees Ann at her left, Ben at his right: each shows the stand-in, fetches that side's
  // images and then shows Ann's puppet from the cache.
  EXPECT_TRUE(WaitFor([&] { return Recorded(host, "puppet: 2 plaShadow4ce.dll"); }));
  ASSERT_TRUE(WaitFor([&] {
    return Last(host, "puppet: 2 ") == Shown("Left", PuppetId(images, 0)) &&
           Last(ben, "puppet: 2 ") == Shown("Right", PuppetId(images, 2));
  }));
  EXPECT_TRUE(CachedAsOwned(host, "Left", 0, images));
  EXPECT_TRUE(CachedAsOwned(ben, "Right", 2, images));
  EXPECT_FALSE(fs::exists(ann.Folder() / "data" / "Plug Ins" / "Cache" / "CE Ann"));

  // Ben's picture shows on both other copies, and his clearing it takes it away there.
  ASSERT_TRUE(WaitFor([&] {
    return Last(host, "picture: 3 ") == "picture: 3 40x50" &&
           Last(ann, "picture: 3 ") == "picture: 3 40x50";
  }));
  ASSERT_TRUE(ben.Choose("Edit1/Preferences1 | ClearGlimletButton, ok"));
  ASSERT_TRUE(WaitFor([&] {
    return Last(host, "picture: 3 ") == "picture: 3 none" &&
           Last(ann, "picture: 3 ") == "picture: 3 none";
  }));

  // Ann smiles: the line reaches everyone and her puppet looks pleased on the other copies.
  ASSERT_TRUE(ann.Choose("chat :)"));
  ASSERT_TRUE(WaitFor([&] {
    return Recorded(host, "chat: <Ann> :)") && Recorded(ben, "chat: <Ann> :)") &&
           Recorded(ann, "chat: <Ann> :)");
  }));
  ASSERT_TRUE(WaitFor([&] {
    return Recorded(host, "reaction: 2 shows 1") && Recorded(ben, "reaction: 2 shows 1");
  }));

  // The host seats Ben at its left and Ann across; every copy shows the new table, and Hana
  // fetches Ann's images for her new side.
  ASSERT_TRUE(host.Choose("Game1/Opponents1 | Name0=Ben, Name1=Ann, OkButton"));
  ASSERT_TRUE(WaitFor([&] {
    return host.Players() == "players: 1 Hana, 3 Ben, 2 Ann" && ann.Players() == host.Players() &&
           ben.Players() == host.Players();
  }));
  ASSERT_TRUE(WaitFor([&] { return Last(host, "puppet: 2 ") == Shown("Across", PuppetId(images, 1)); }));
  EXPECT_TRUE(CachedAsOwned(host, "Across", 1, images));
}
