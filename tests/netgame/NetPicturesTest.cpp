// SPDX-License-Identifier: MIT
// The players' pictures at a network table: custom pictures received, kept by player and sent to
// newcomers; a CE puppet fetched chunk by chunk into the cache, and served from the own folder;
// chunks that answer no request of ours writing nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "netgame/NetPictures.h"
#include "netgame/NetRoster.h"
#include "tests/netgame/CEPuppetFixture.h"
#include "tests/netgame/CEPuppetOwner.h"
#include "tests/netgame/NetTableTestSupport.h"

using namespace nettable;
using namespace cefixture;
namespace fs = std::filesystem;

namespace {

// Runs a real host table in one process with bare peers and gives each test its own folder for the
// picture cache. A test seats a joiner, lets the peer send raw messages, and then reads the
// recording services, the cache folder and the peer's log to see what the host did. Since the host
// works through messages only while a test waits, a check that nothing happened has to come after
// a Fence, or it could pass before the message was even handled.
class NetPictures : public NetTable {
 protected:
  void SetUp() override {
    NetTable::SetUp();
    // Process id and test name together keep parallel runs and neighbouring tests out of each
    // other's files. The folder is emptied first because a run that crashed never reached
    // TearDown.
    folder_ = fs::temp_directory_path() /
              ("ruvezo-netpictures-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "cache");
    services.cacheFolder = (folder_ / "cache").string();
  }
  void TearDown() override {
    NetTable::TearDown();
    fs::remove_all(folder_);
  }

  // A joiner seated at this machine's table with the puppet its profile names.
  Peer& SeatJoiner(InetPort port, const char* name, const char* puppet) {
    // Checks here are EXPECT, not ASSERT, because a gtest ASSERT returns without a value and this
    // method must return a reference.
    Peer& peer = Joiner(port, name);
    EXPECT_TRUE(Until([&] { return peer.Id() != 0 && FindNetPlayer(peer.Id()) >= 0; }, {&peer}));
    TPlayerProfile p;
    p.id = peer.Id();
    std::strcpy(p.initials, "PE");
    std::strcpy(p.puppet, puppet);
    p.newJoin = 1;
    // Counted before the profile goes out, so that a list the peer already had cannot be mistaken
    // for the answer to it.
    const int lists = peer.Count(kPlayerListMessage);
    SendFrom(peer, BuildPlayerProfileMessage(1, p), 1);
    EXPECT_TRUE(Until([&] { return peer.Count(kPlayerListMessage) > lists; }, {&peer}));
    return peer;
  }

  std::vector<TCEPuppetRequest> Requests(const Peer& peer) const {
    return cefixture::Requests(peer.log);
  }
  std::vector<TCEPuppetChunk> Chunks(const Peer& peer) const {
    return Received<TCEPuppetChunk>(peer.log, kPlayerCEPuppetMessage, ReadCEPuppetMessage);
  }

  // Every message the peer sent before this one has been handled.
  void Fence(Peer& peer, std::vector<Peer*> peers) {
    // The peer must be seated already, since its index is used unchecked. The ready flag is
    // cleared first; a flag left from an earlier Fence would end the wait at once. The ready
    // message is the last one sent, so once it has set the flag the earlier ones are done. Every
    // peer in the test that may have traffic belongs in the list passed on to Until.
    const int index = FindNetPlayer(peer.Id());
    SetNetPlayerReady(index, 0);
    SendFrom(peer, BuildHeaderOnlyMessage(kPlayerReadyMessage, 1), 1);
    ASSERT_TRUE(Until([&] { return NetPlayerReady(index) == 1; }, peers));
  }

  // A view into the message's own bytes, usable only while that log entry stays where it is.
  static const NSpMessageHeader* Header(const Msg& m) {
    return reinterpret_cast<const NSpMessageHeader*>(m.bytes.data());
  }

  fs::path folder_;
};

// --- Custom pictures -----------------------------------------------------------------------------

TEST_F(NetPictures, KeysGiveEachPlayerOneSlotAndAFifthNone) {
  ClearGlimletPictures();
  AddGlimletPictureKey(5);
  // A key added twice takes one slot, so 5, 6, 7 and 8 fill all four and 9 finds none left.
  AddGlimletPictureKey(5);
  AddGlimletPictureKey(6);
  AddGlimletPictureKey(7);
  AddGlimletPictureKey(8);
  AddGlimletPictureKey(9);
  std::vector<std::int32_t> keys;
  for (const TGlimletPictureSlot& s : gGlimletPictures) keys.push_back(s.key);
  EXPECT_EQ(keys, (std::vector<std::int32_t>{5, 6, 7, 8}));
  // Removing 6 empties the second slot without moving the others, and 9 then lands in exactly that
  // place.
  RemoveGlimletPictureKey(6);
  AddGlimletPictureKey(9);
  EXPECT_EQ(gGlimletPictures[1].key, 9);
  // The slots are global, so keys left here would be seen by whichever test runs next in the
  // process.
  ClearGlimletPictures();
}

TEST_F(NetPictures, AReceivedPictureIsKeptForItsSenderUntilHeSendsNone) {
  const InetPort port = HostHere();
  Peer& bob = SeatJoiner(port, "Bob", "Glimlet Guy");
  // Pictures are looked up by seat while messages come from a player id, so the id is turned into
  // an index and the index into a seat.
  const TSeat seat = TSeat(PositionOfNetPlayerIndex(FindNetPlayer(bob.Id())));
  services.glimletSeats = {seat};
  const std::vector<std::uint8_t> good = Jpeg(40, 50, 0x3366CC);
  std::vector<std::uint8_t> cut = Jpeg(40, 50, 0x3366CC);
  cut.resize(cut.size() * 2 / 3);  // a scan cut short decodes only with a warning

  struct Case {
    const char* what;
    TPeerMessage message;
    bool shown;
  };
  TPeerMessage twoChunks = BuildGlimletImageMessage(1, good);
  twoChunks[42 + 1] = 2;  // announces a second chunk that never comes
  // The order matters: a good picture precedes each bad one, so a null afterwards proves that the
  // bad message took the old picture away, not merely that none was ever there.
  const Case cases[] = {
      {"a picture", BuildGlimletImageMessage(1, good), true},
      {"none", BuildGlimletImageMessage(1, {}), false},
      {"again", BuildGlimletImageMessage(1, good), true},
      {"a damaged one", BuildGlimletImageMessage(1, cut), false},
      {"again", BuildGlimletImageMessage(1, good), true},
      {"two chunks announced", twoChunks, false},
      {"again", BuildGlimletImageMessage(1, good), true},
      {"a giant one", BuildGlimletImageMessage(1, Jpeg(257, 10, 0x3366CC)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A sound is played for each of these messages, even for one that leaves no picture, so a
    // longer sound list is the sign that the message has been handled.
    const std::size_t sounds = services.sounds.size();
    SendFrom(bob, c.message, 1);
    ASSERT_TRUE(Until([&] { return services.sounds.size() > sounds; }, {&bob}));
    EXPECT_EQ(services.sounds.back(), 9141);
    const TPicture* shown = GetGlimletPicture(seat);
    ASSERT_EQ(shown != nullptr, c.shown);
    if (shown) {
      EXPECT_EQ(shown->width, 40);
      EXPECT_EQ(shown->height, 50);
    }
  }
  // Only a human in play has a picture: the own seat and an empty one never.
  EXPECT_EQ(GetGlimletPicture(1), nullptr);
  EXPECT_EQ(GetGlimletPicture(4), nullptr);
}

TEST_F(NetPictures, TheHostSendsItsPictureToANewcomerAfterTheRules) {
  services.myGlimlet = Jpeg(16, 20, 0x808080);
  const InetPort port = HostHere();
  Peer& bob = SeatJoiner(port, "Bob", "Zira");
  // The picture is the last message expected, so once it is here the log already holds everything
  // that should come before it.
  ASSERT_TRUE(Until([&] { return bob.Count(kGlimletImageMessage) == 1; }, {&bob}));
  std::vector<std::int32_t> order;
  for (const Msg& m : bob.log)
    if (m.what > 0) order.push_back(m.what);
  EXPECT_EQ(order, (std::vector<std::int32_t>{kPlayerListMessage, kLocationMessage, kRulesMessage,
                                              kGlimletImageMessage}));
  TGlimletImage image;
  ASSERT_TRUE(ReadGlimletImageMessage(Header(*bob.Find(kGlimletImageMessage)), &image));
  ASSERT_TRUE(image.hasPicture);
  EXPECT_EQ(std::vector<std::uint8_t>(image.jpeg.begin(), image.jpeg.end()), services.myGlimlet);
  // Whoever leaves takes his slot with him.
  const std::int32_t id = bob.Id();
  // Only the id, copied beforehand, is used from here on; the slot must be gone as soon as the
  // player is.
  bob.Dispose();
  ASSERT_TRUE(Until([&] { return FindNetPlayer(id) < 0; }));
  for (const TGlimletPictureSlot& s : gGlimletPictures) EXPECT_NE(s.key, id);
}

// --- CE puppets: the requester -------------------------------------------------------------------

TEST_F(NetPictures, AMissingCEPuppetIsFetchedChunkByChunkAndCachedByteForByte) {
  const std::map<int, std::vector<std::uint8_t>> images = MakeCEPuppetFolder(folder_ / "bob");
  // Makes the puppet count as missing on this machine, which is what starts the requests.
  services.ceFound = false;
  const InetPort port = HostHere();
  Peer& bob = SeatJoiner(port, "Bob", "CE Bob");
  const int index = FindNetPlayer(bob.Id());
  const TSeat seat = TSeat(PositionOfNetPlayerIndex(index));
  // The three seats other than the own one map to sides 0 to 2: seat 2 gives side 0, seat 3 gives
  // side 1.
  const std::uint32_t side = seat - 2;

  // Bob answers every request as an owner would, until the set is done.
  std::size_t answered = 0;
  // Used as the wait condition, so it runs again and again: each time it answers only the requests
  // that have arrived since the last call, and it ends the wait when the arrival sound shows the
  // set is whole.
  auto owner = [&] {
    const std::vector<TCEPuppetRequest> asked = Requests(bob);
    for (; answered < asked.size(); ++answered) SendFrom(bob, ChunkFor(asked[answered], images), 1);
    return !services.sounds.empty();
  };
  ASSERT_TRUE(Until(owner, {&bob}));
  EXPECT_EQ(services.sounds, std::vector<int>{9141});

  const std::vector<TCEPuppetRequest> asked = Requests(bob);
  ASSERT_FALSE(asked.empty());
  // No transfer is known yet at the first request, so it carries stamp 0; the owner's chunks bring
  // the stamp that later requests repeat.
  EXPECT_EQ(asked[0].stamp, 0u);
  for (const TCEPuppetRequest& q : asked) EXPECT_EQ(q.side, side);
  // One request per chunk, in order; the later ones echo the owner's stamp.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> order;
  for (const TCEPuppetRequest& q : asked) order.push_back({q.imageIndex, q.chunkIndex});
  std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
  for (std::uint32_t i = 0; i < 11; ++i) {
    const std::size_t bytes = images.at(CEPuppetImageId(i, side)).size();
    // An image of 3072 bytes with chunks of 1536 expects k = 0 and 1; at k = 2 the offset equals
    // the size, so an exact multiple asks for no empty last chunk.
    for (std::uint32_t k = 0; k * kCEChunkSize < bytes; ++k) expected.push_back({i, k});
  }
  EXPECT_EQ(order, expected);
  EXPECT_EQ(asked.back().stamp, 7u);

  for (std::uint32_t i = 0; i < 11; ++i) {
    const std::int32_t id = CEPuppetImageId(i, side);
    SCOPED_TRACE(id);
    EXPECT_EQ(ReadAll(CEImageFile(services.cacheFolder, id)), images.at(id));
  }
  for (const auto& [s, i] : services.cacheAsked) {
    EXPECT_EQ(s, seat);
    EXPECT_EQ(i, index);
  }
  // The completed set refreshed the puppets, and nothing more is asked for.
  const int loads = services.puppetLoads;
  // Gives the host time to send a surplus request before the count is compared.
  Fence(bob, {&bob});
  EXPECT_GT(loads, 1);
  EXPECT_EQ(bob.Count(kPlayerWantsCEPuppetMessage), int(asked.size()));
}

TEST_F(NetPictures, ChunksThatAnswerNoRequestOfOursWriteNothing) {
  const std::map<int, std::vector<std::uint8_t>> images = MakeCEPuppetFolder(folder_ / "cora");
  services.ceFound = false;
  const InetPort port = HostHere();
  Peer& bob = SeatJoiner(port, "Bob", "Zira");  // no request of ours is outstanding with him
  Peer& cora = SeatJoiner(port, "Cora", "CE Cora");
  ASSERT_EQ(PositionOfNetPlayerIndex(FindNetPlayer(cora.Id())), 3);  // side 1: image 5002 first
  ASSERT_TRUE(Until([&] { return cora.Count(kPlayerWantsCEPuppetMessage) == 1; }, {&bob, &cora}));
  // The first of 5002's two chunks is taken; the second is asked for.
  SendFrom(cora, ChunkFor(Requests(cora)[0], images), 1);
  ASSERT_TRUE(Until([&] { return cora.Count(kPlayerWantsCEPuppetMessage) == 2; }, {&cora}));
  const TCEPuppetRequest second = Requests(cora)[1];
  ASSERT_EQ(second.imageIndex, 0u);
  ASSERT_EQ(second.chunkIndex, 1u);
  const std::vector<std::string> before = Listing(services.cacheFolder);
  ASSERT_EQ(before, std::vector<std::string>{"5002.jpg.0"});

  const std::vector<std::uint8_t>& image = images.at(5002);
  // Unchanged, it builds the right answer to the outstanding request: the second half of 5002,
  // bytes 1536 to 3071 of 3072. Each case alters it in one respect, so a refusal can be put down
  // to that alone.
  auto chunk = [&](auto change) {
    TCEPuppetChunk c;
    c.stamp = 7;
    c.side = 1;
    c.imageIndex = 0;
    c.imageId = 5002;
    c.totalLength = 3072;
    c.chunkIndex = 1;
    c.bytes = std::span(image).subspan(1536);
    change(c);
    return BuildCEPuppetMessage(1, c);
  };
  TPeerMessage tooLong = chunk([](TCEPuppetChunk&) {});
  tooLong.resize(72 + kCEChunkSize + 1);
  // The length in the header is raised along with the buffer, so the message agrees with itself
  // and only the chunk's size, one byte over the limit, is wrong.
  PeerHeader(tooLong)->messageLen = std::uint32_t(tooLong.size());
  struct Case {
    const char* what;
    TPeerMessage message;
    Peer* from;
  };
  // The chunk starts at offset 1 * 1536 and carries 1536 bytes, ending at 3072. A total of 2000
  // lies inside that range and a total of 1000 before its start, so the two cases reach different
  // bounds. The last case is the correct chunk itself, wrong only in coming from Bob.
  const Case cases[] = {
      {"longer than a chunk", tooLong, &cora},
      {"past its total", chunk([](TCEPuppetChunk& c) { c.totalLength = 2000; }), &cora},
      {"an offset past the total", chunk([](TCEPuppetChunk& c) { c.totalLength = 1000; }), &cora},
      {"a chunk not asked for", chunk([](TCEPuppetChunk& c) { c.chunkIndex = 2; }), &cora},
      {"another side's image id", chunk([](TCEPuppetChunk& c) { c.imageId = 5000; }), &cora},
      {"6000 out of turn", chunk([](TCEPuppetChunk& c) { c.imageId = 6000; }), &cora},
      {"an image not asked for",
       chunk([](TCEPuppetChunk& c) { c.imageIndex = 1, c.imageId = 5003; }), &cora},
      {"another side", chunk([](TCEPuppetChunk& c) { c.side = 0, c.imageId = 5000; }), &cora},
      {"no bytes", chunk([](TCEPuppetChunk& c) { c.bytes = {}; }), &cora},
      {"over a megabyte", chunk([](TCEPuppetChunk& c) { c.totalLength = (1u << 20) + 1536; }),
       &cora},
      {"more claimed at the end", chunk([](TCEPuppetChunk& c) { c.flags = kCEChunkMoreInImage; }),
       &cora},
      {"the set's end too early", chunk([](TCEPuppetChunk& c) { c.flags = kCEChunkLastOfSet; }),
       &cora},
      {"no request outstanding", chunk([](TCEPuppetChunk&) {}), &bob},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendFrom(*c.from, c.message, 1);
    Fence(*c.from, {&bob, &cora});
    // Refusal means no file, no further request and no sound. The outstanding request survives
    // each case too, or the correct chunk after the loop would not be taken.
    EXPECT_EQ(Listing(services.cacheFolder), before);
    EXPECT_EQ(cora.Count(kPlayerWantsCEPuppetMessage), 2);
    EXPECT_TRUE(services.sounds.empty());
  }
  // The chunk that was asked for is taken, and the image made.
  SendFrom(cora, ChunkFor(second, images), 1);
  // The third request shows that the host has moved on to the next image, so 5002 is finished by
  // then; its chunk files stay beside the joined image.
  ASSERT_TRUE(Until([&] { return cora.Count(kPlayerWantsCEPuppetMessage) == 3; }, {&cora}));
  EXPECT_EQ(Listing(services.cacheFolder),
            (std::vector<std::string>{"5002.jpg", "5002.jpg.0", "5002.jpg.1"}));
  EXPECT_EQ(ReadAll(CEImageFile(services.cacheFolder, 5002)), image);
}

TEST_F(NetPictures, ADamagedImageIsNeverCachedNorItsSetCountedWholeAndStaleChunksNeverJoined) {
  const std::map<int, std::vector<std::uint8_t>> images = MakeCEPuppetFolder(folder_ / "bob");
  services.ceFound = false;
  const InetPort port = HostHere();
  Peer& bob = SeatJoiner(port, "Bob", "CE Bob");
  ASSERT_TRUE(Until([&] { return bob.Count(kPlayerWantsCEPuppetMessage) == 1; }, {&bob}));
  const TCEPuppetRequest first = Requests(bob)[0];
  ASSERT_EQ(first.side, 0u);
  // 5000 fits one chunk; a second chunk file is left from an earlier, longer image of that id.
  WriteAll(fs::path(services.cacheFolder) / "5000.jpg.1", std::vector<std::uint8_t>(500, 0x55));
  std::map<int, std::vector<std::uint8_t>> damaged = images;
  // Cut before it is split into chunks, so the shortened image arrives as a complete transfer and
  // only its contents are bad.
  damaged[5000].resize(damaged[5000].size() * 2 / 3);
  SendFrom(bob, ChunkFor(first, damaged), 1);
  ASSERT_TRUE(Until([&] { return bob.Count(kPlayerWantsCEPuppetMessage) == 2; }, {&bob}));
  EXPECT_FALSE(fs::exists(CEImageFile(services.cacheFolder, 5000)));
  EXPECT_EQ(Requests(bob)[1].imageIndex, 1u);  // the chain goes on
  // To the set's end: without its first layer the set does not count as cached, so the puppet
  // is not refreshed from it and no arrival is sounded.
  const int loads = services.puppetLoads;
  // Subtracting one keeps an exact multiple right: 3072 bytes give 3071 / 1536 = 1, the second
  // chunk, not a third.
  const std::uint32_t lastChunk = std::uint32_t((images.at(6000).size() - 1) / kCEChunkSize);
  // Request 0 was already answered with the damaged image, so answering resumes at the next one.
  std::size_t answered = 1;
  bool ended = false;
  auto owner = [&] {
    const std::vector<TCEPuppetRequest> asked = Requests(bob);
    for (; answered < asked.size(); ++answered) {
      SendFrom(bob, ChunkFor(asked[answered], images), 1);
      // No sound will come for an incomplete set, so the wait ends on having sent the last chunk
      // of the last image, and the Fence that follows makes sure it was handled.
      ended = asked[answered].imageIndex == 10u && asked[answered].chunkIndex == lastChunk;
    }
    return ended;
  };
  ASSERT_TRUE(Until(owner, {&bob}));
  Fence(bob, {&bob});
  // Image 6000 arrived undamaged yet is kept out because 5000 is missing, while 5001, already
  // joined, stays.
  EXPECT_FALSE(fs::exists(CEImageFile(services.cacheFolder, 6000)));
  EXPECT_TRUE(fs::exists(CEImageFile(services.cacheFolder, 5001)));
  EXPECT_TRUE(services.sounds.empty());
  EXPECT_EQ(services.puppetLoads, loads);
  // Asked again, the image is cached whole, the old chunk left out.
  const int asked = bob.Count(kPlayerWantsCEPuppetMessage);
  // Forgets the finished chain, so that the update finds the set still incomplete and asks again
  // from 5000. That new request sits at index asked, after the old ones in the log.
  ResetCEPuppetRequests();
  UpdateNetPlayerPuppets();
  ASSERT_TRUE(Until([&] { return bob.Count(kPlayerWantsCEPuppetMessage) == asked + 1; }, {&bob}));
  SendFrom(bob, ChunkFor(Requests(bob)[std::size_t(asked)], images), 1);
  ASSERT_TRUE(Until([&] { return bob.Count(kPlayerWantsCEPuppetMessage) == asked + 2; }, {&bob}));
  EXPECT_EQ(ReadAll(CEImageFile(services.cacheFolder, 5000)), images.at(5000));
}

// --- CE puppets: the owner -----------------------------------------------------------------------

TEST_F(NetPictures, TheOwnerAnswersEachRequestWithOneChunkOfItsOwnImage) {
  const std::map<int, std::vector<std::uint8_t>> images = MakeCEPuppetFolder(folder_ / "own");
  services.ownCEFolder = (folder_ / "own").string();
  const InetPort port = HostHere();
  Peer& bob = SeatJoiner(port, "Bob", "Zira");
  struct Case {
    TCEPuppetRequest request;
    bool answered;
    std::uint32_t flags = 0, bytes = 0, total = 0;
    std::int32_t id = 0;
  };
  // 5002 is 3072 bytes: two whole chunks, the second without the flag for more.
  const Case cases[] = {
      {{0, 1, 0, 0}, true, kCEChunkMoreInImage, 1536, 3072, 5002},
      {{55, 1, 0, 1}, true, 0, 1536, 3072, 5002},
      {{55, 1, 0, 2}, false},  // past the end
      {{55, 0, 6, 2}, true, 0, 4000 - 3072, 4000, 5300},
      {{55, 2, 10, 0}, true, kCEChunkLastOfSet, std::uint32_t(images.at(6000).size()),
       std::uint32_t(images.at(6000).size()), 6000},
      {{55, 2, 11, 0}, false},           // no such image
      {{55, 0, 0, 0x40000000u}, false},  // an offset only 64 bits hold
  };
  // Bob's log keeps all earlier chunks, so the count is compared with a running total, which an
  // unanswered request leaves as it is.
  int answers = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.request.imageIndex) + "/" + std::to_string(c.request.chunkIndex));
    SendFrom(bob, BuildWantCEPuppetMessage(1, c.request), 1);
    Fence(bob, {&bob});
    if (c.answered) ++answers;
    ASSERT_TRUE(Until([&] { return bob.Count(kPlayerCEPuppetMessage) == answers; }, {&bob}));
    if (!c.answered) continue;
    const TCEPuppetChunk got = Chunks(bob).back();
    EXPECT_EQ(got.flags, c.flags);
    EXPECT_EQ(got.bytes.size(), c.bytes);
    EXPECT_EQ(got.totalLength, c.total);
    EXPECT_EQ(got.imageId, c.id);
    EXPECT_EQ(got.side, c.request.side);
    EXPECT_EQ(got.chunkIndex, c.request.chunkIndex);
    const std::vector<std::uint8_t>& image = images.at(c.id);
    EXPECT_TRUE(std::equal(got.bytes.begin(), got.bytes.end(),
                           image.begin() + std::ptrdiff_t(c.request.chunkIndex) * kCEChunkSize));
    // Only the first chunk of the first image opens a transfer. Any other request gets its own
    // stamp back, even for chunk 0 of a later image.
    if (c.request.imageIndex == 0 && c.request.chunkIndex == 0)
      EXPECT_NE(got.stamp, 0u);  // the owner stamps a new transfer
    else
      EXPECT_EQ(got.stamp, 55u);
  }
  // Without a CE puppet of its own the owner answers nothing.
  services.ownCEFolder.clear();
  SendFrom(bob, BuildWantCEPuppetMessage(1, {0, 0, 0, 0}), 1);
  Fence(bob, {&bob});
  EXPECT_EQ(bob.Count(kPlayerCEPuppetMessage), answers);
}

}  // namespace
