// SPDX-License-Identifier: MIT
// The settings store: registry semantics, the file round trip, atomic saves and damaged files.
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kGameKey = "Software\\Quillvane\\Ruvezo\\1.0";

// Each test gets a folder of its own, named after the process and the test, so parallel runs don't
// meet. The settings path lies one level deeper in a folder that SetUp doesn't create, so a test
// that saves without WriteFile also needs Save to create it.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("ruvezo-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a crashed run with the same process id may have left behind.
    fs::remove_all(folder_);
    path_ = (folder_ / "config" / "settings").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  void WriteFile(const std::string& text) {
    fs::create_directories(fs::path(path_).parent_path());
    // Binary mode keeps line ends and high bytes as the test wrote them.
    std::ofstream(path_, std::ios::binary) << text;
  }
  // A file that can't be opened gives an empty string, not an error.
  std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  fs::path folder_;
  std::string path_;
};

}  // namespace

TEST_F(SettingsStoreTest, MissingFileAndKeysGiveNothingWithoutCreating) {
  TSettingsStore store(path_);
  // A missing file is the normal first start and no damage, so loading succeeds without a problem
  // to report.
  EXPECT_TRUE(store.Load());
  EXPECT_FALSE(store.TakeProblem());
  TSettingsKey key(store);
  // The second argument says whether a missing key may be created; without it the open fails and
  // leaves the store as it was.
  EXPECT_FALSE(key.Open(kGameKey, false));
  EXPECT_FALSE(key.IsOpen());
  EXPECT_FALSE(key.ValueExists("150"));
  EXPECT_FALSE(key.WriteBool("150", false));  // a closed key takes no writes
  EXPECT_FALSE(store.KeyExists(kGameKey));
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(SettingsStoreTest, TypedValuesRoundTripThroughTheFile) {
  // The 37 is the length after the escapes are resolved, so text and number must change together.
  const std::string awkward = std::string("quote\" back\\ tab\t newline\n high\xE9\xFF end", 37);
  {
    TSettingsStore store(path_);
    ASSERT_TRUE(store.Load());
    TSettingsKey key(store);
    ASSERT_TRUE(key.Open(kGameKey, true));
    // Both numbers have their top bit set: as 32 bits, -120 is 0xFFFFFF88. A mistake with the sign
    // in the file would show in one of them.
    EXPECT_TRUE(key.WriteInteger("109", -120));
    EXPECT_TRUE(key.WriteDword("big", 0xFFFFFFFFu));
    EXPECT_TRUE(key.WriteBool("150", false));
    EXPECT_TRUE(key.WriteString("20002", awkward));
    EXPECT_TRUE(key.WriteString("empty", ""));
    EXPECT_TRUE(key.WriteBinary("22000", {0x00, 0x7F, 0xFF}));
    EXPECT_TRUE(key.WriteString("odd \"name\"\\", "x"));
    // Opening another name moves the same key object over; the values written before stay in the
    // store.
    ASSERT_TRUE(key.Open("21003", true));  // an empty key survives too
    std::string error;
    ASSERT_TRUE(store.Save(&error)) << error;
  }
  // A second store on the same path, with the first one gone, so what is read below can only come
  // from the file.
  TSettingsStore store(path_);
  ASSERT_TRUE(store.Load()) << store.TakeProblem().value_or("");
  TSettingsKey key(store);
  ASSERT_TRUE(key.Open(kGameKey, false));
  std::int32_t handicap = 0;
  EXPECT_TRUE(key.ReadInteger("109", handicap));
  EXPECT_EQ(handicap, -120);
  std::uint32_t big = 0;
  EXPECT_TRUE(key.ReadDword("big", big));
  EXPECT_EQ(big, 0xFFFFFFFFu);
  // Starts as the opposite of the stored value, so a read that reports success without setting it
  // would be noticed.
  bool firstRun = true;
  EXPECT_TRUE(key.ReadBool("150", firstRun));
  EXPECT_FALSE(firstRun);
  std::string text;
  EXPECT_TRUE(key.ReadString("20002", text));
  EXPECT_EQ(text, awkward);
  // The variable still holds the awkward text, so the empty value has to overwrite it.
  EXPECT_TRUE(key.ReadString("empty", text));
  EXPECT_EQ(text, "");
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(key.ReadBinary("22000", bytes));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0x7F, 0xFF}));
  EXPECT_TRUE(key.ValueExists("odd \"name\"\\"));
  EXPECT_TRUE(key.Open("21003", false));
  EXPECT_TRUE(key.ValueNames().empty());
}

TEST_F(SettingsStoreTest, WrongTypeReadsFailSoCallersUseTheirDefault) {
  TSettingsStore store(path_);
  TSettingsKey key(store);
  ASSERT_TRUE(key.Open(kGameKey, true));
  key.WriteString("102", "500");
  key.WriteDword("399", 7);
  // The outputs start with values that must survive the failed reads. A caller can thus put its
  // default in first and ignore the result. The text "500" is not converted to a number either.
  std::int32_t number = 42;
  std::string text = "kept";
  EXPECT_FALSE(key.ReadInteger("102", number));
  EXPECT_FALSE(key.ReadString("399", text));
  EXPECT_EQ(number, 42);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(key.KindOf("102"), TSettingKind::String);
  EXPECT_EQ(key.KindOf("nothing"), std::nullopt);
}

TEST_F(SettingsStoreTest, ValuesKeepTheirStoredOrderAndNamesIgnoreCase) {
  TSettingsStore store(path_);
  TSettingsKey key(store);
  ASSERT_TRUE(key.Open("21003", true));
  // Sorted as text these would come out as 0, 1, 10, 2, and sorted as numbers as 0, 1, 2, 10, so
  // neither sorting can pass for the stored order.
  for (const char* name : {"2", "0", "10", "1"}) key.WriteString(name, name);
  key.WriteString("0", "rewritten");  // in place, not moved to the end
  EXPECT_EQ(key.ValueNames(), (std::vector<std::string>{"2", "0", "10", "1"}));
  EXPECT_TRUE(key.DeleteValue("10"));
  EXPECT_FALSE(key.DeleteValue("10"));
  EXPECT_EQ(key.ValueNames(), (std::vector<std::string>{"2", "0", "1"}));

  ASSERT_TRUE(key.Open("Software\\Quillvane\\Glimlets\\1.0", true));
  key.WriteString("Name", "a");
  std::string text;
  EXPECT_TRUE(key.ReadString("NAME", text));
  // Slashes separate key parts just as backslashes do, and case doesn't matter.
  EXPECT_TRUE(key.Open("software/QUILLVANE/glimlets/1.0", false));
  // Replaces the value stored as "Name", which keeps its first spelling.
  key.WriteString("name", "b");
  EXPECT_EQ(key.ValueNames(), std::vector<std::string>{"Name"});
}

TEST_F(SettingsStoreTest, DeletingAKeyTakesItsValuesAndSubkeys) {
  TSettingsStore store(path_);
  TSettingsKey key(store);
  ASSERT_TRUE(key.Open(kGameKey, true));
  key.WriteBool("150", false);
  ASSERT_TRUE(key.Open("21003", true));
  key.WriteString("0", "song");
  EXPECT_TRUE(store.KeyExists("Software\\Quillvane"));  // implied parent
  // The game key lies two levels below this one and goes with it, while 21003 is a separate
  // top-level key and stays.
  EXPECT_TRUE(store.DeleteKey("Software\\Quillvane"));
  EXPECT_FALSE(store.KeyExists(kGameKey));
  EXPECT_TRUE(store.KeyExists("21003"));
  EXPECT_TRUE(store.DeleteKey("21003"));
  EXPECT_FALSE(key.IsOpen());  // the open key went with it
  EXPECT_FALSE(key.WriteString("1", "lost"));
  ASSERT_TRUE(key.Open("21003", true));
  // The new key starts empty: neither the deleted song nor the write to the closed key comes back.
  EXPECT_TRUE(key.ValueNames().empty());
}

TEST_F(SettingsStoreTest, InvalidKeyNamesAreRefused) {
  TSettingsStore store(path_);
  TSettingsKey key(store);
  // In order: no name, a separator alone, an empty part in the middle, an empty part at the end, a
  // control character and a byte outside ASCII. Creation is allowed in the call, so the name is
  // what makes it fail.
  for (const char* name : {"", "\\", "a\\\\b", "a\\", "tab\there", "caf\xE9"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(key.Open(name, true));
  }
  EXPECT_TRUE(key.Open("\\Software\\x", true));  // a leading separator names the same key
  EXPECT_TRUE(store.KeyExists("Software\\x"));
}

TEST_F(SettingsStoreTest, SaveIsPrivateAndLeavesNoTemporaryFiles) {
  TSettingsStore store(path_);
  TSettingsKey key(store);
  ASSERT_TRUE(key.Open(kGameKey, true));
  key.WriteString("20006", "protected");
  ASSERT_TRUE(store.Save());
  // The second save has to replace an existing file, which the first did not.
  ASSERT_TRUE(store.Save());
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  // Read and write for the owner and nothing for anyone else.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  int files = 0;
  // A temporary file left by either save would show up here as a second entry.
  for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path())) {
    ++files;
    EXPECT_EQ(entry.path().string(), path_);
  }
  EXPECT_EQ(files, 1);
}

TEST_F(SettingsStoreTest, UnwritableFolderIsReportedNotIgnored) {
  // Root passes the permission checks, so the save would succeed and the test would fail for no
  // reason.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  fs::create_directories(fs::path(path_).parent_path());
  // Without the write right the folder can be entered and listed, but no file can be created in
  // it.
  fs::permissions(fs::path(path_).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  TSettingsStore store(path_);
  std::string error;
  EXPECT_FALSE(store.Save(&error));
  EXPECT_NE(error.find(path_), std::string::npos) << error;
  // Restored so that TearDown can remove whatever the folder holds. The checks above are EXPECT
  // and not ASSERT, so this line is reached even when they fail.
  fs::permissions(fs::path(path_).parent_path(), fs::perms::owner_all);
}

// Each case damages one line of a file holding two good values, a=1 and b="x", around it.
TEST_F(SettingsStoreTest, OneBadLineCostsOnlyItsOwnValue) {
  struct DamageCase {
    const char* what;
    const char* bad;    // the damaged line, between the two good values
    const char* where;  // the line the report names
  };
  const DamageCase kCases[] = {
      {"short number", "\"1\"=dword:1", "line 4: a number"},
      {"unknown type", "\"1\"=float:1", "line 4: a value has no known type"},
      {"unterminated text", "\"1\"=string:\"abc", "line 4: a text value"},
      {"bad escape", "\"1\"=string:\"\\q\"", "line 4: a text value"},
      {"odd binary", "\"1\"=binary:abc", "line 4: a binary value"},
      {"unquoted name", "1=dword:00000001", "line 4: a value name"},
      {"cut short", "\"1", "line 4: a value name"},
  };
  for (const DamageCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Without this, the copy set aside by the previous case would still hold the name .damaged,
    // and the next copy would get another one.
    fs::remove_all(folder_);
    const std::string text = std::string("RUVEZO-SETTINGS 1\n[k]\n\"a\"=dword:00000001\n") +
                             c.bad + "\n\"b\"=string:\"x\"\n";
    WriteFile(text);
    TSettingsStore store(path_);
    EXPECT_FALSE(store.Load());
    const auto problem = store.TakeProblem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.where), std::string::npos) << *problem;
    EXPECT_NE(problem->find(path_ + ".damaged"), std::string::npos) << *problem;
    // The problem is handed over once; a second call finds nothing.
    EXPECT_FALSE(store.TakeProblem());
    EXPECT_EQ(ReadFile(path_ + ".damaged"), text);
    // The original stays until a save replaces it.
    EXPECT_EQ(ReadFile(path_), text);
    TSettingsKey key(store);
    ASSERT_TRUE(key.Open("k", false));
    std::uint32_t a = 0;
    std::string b;
    EXPECT_TRUE(key.ReadDword("a", a));
    EXPECT_EQ(a, 1u);
    EXPECT_TRUE(key.ReadString("b", b));
    EXPECT_EQ(b, "x");
    // The damaged value is left out entirely instead of being kept with some default.
    EXPECT_EQ(key.ValueNames(), (std::vector<std::string>{"a", "b"}));
    // The save writes what could be read, which drops the bad line for good; the copy under
    // .damaged still has it.
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(TSettingsStore(path_).Load()) << "the saved file is whole again";
  }
}

TEST_F(SettingsStoreTest, DamagedKeysHeadersAndForeignFilesAreReportedWithWhatCouldBeRead) {
  struct DamageCase {
    const char* what;
    const char* text;
    const char* where;
    bool keepsA;  // "a"=1 in key "k" still reads
  };
  // A damaged first line doesn't stop the reading, so the value behind it still counts. Values
  // below a damaged key are reported and dropped rather than added to another key. An empty file
  // is damage, unlike a missing one.
  const DamageCase kCases[] = {
      {"foreign file", "hello\n", "line 1: not a settings file", false},
      {"damaged header", "RUVEZO-SETTINGX 1\n[k]\n\"a\"=dword:00000001\n", "line 1: not a", true},
      {"value outside a key", "RUVEZO-SETTINGS 1\n\"1\"=dword:00000001\n[k]\n\"a\"=dword:00000001\n",
       "line 2: a value stands outside any key", true},
      {"bad key and its values",
       "RUVEZO-SETTINGS 1\n[a\\\\b]\n\"z\"=dword:00000001\n[k]\n\"a\"=dword:00000001\n",
       "line 2: a key name is damaged; line 3: a value under a damaged key", true},
      {"empty file", "", "the file is empty", false},
  };
  for (const DamageCase& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    WriteFile(c.text);
    TSettingsStore store(path_);
    EXPECT_FALSE(store.Load());
    const auto problem = store.TakeProblem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.where), std::string::npos) << *problem;
    EXPECT_EQ(ReadFile(path_ + ".damaged"), c.text);
    TSettingsKey key(store);
    std::uint32_t a = 0;
    // The chain stops at the first failure, so a missing key k gives false, as the cases that keep
    // nothing expect.
    EXPECT_EQ(key.Open("k", false) && key.ReadDword("a", a) && a == 1, c.keepsA);
    EXPECT_FALSE(store.KeyExists("a\\\\b"));
  }
  // Hundreds of bad lines are counted, not listed one by one.
  std::string many = "RUVEZO-SETTINGS 1\n[k]\n";
  // The report lists the first 5 lines and sums up the others: 300 - 5 = 295.
  for (int i = 0; i < 300; ++i) many += "junk\n";
  // The folder is not cleared here, so the copy from the last case above still occupies the name
  // .damaged.
  WriteFile(many);
  TSettingsStore store(path_);
  EXPECT_FALSE(store.Load());
  const auto problem = store.TakeProblem();
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("and 295 more lines"), std::string::npos) << *problem;
  EXPECT_LT(problem->size(), 1000u);
  // A second damaged file does not overwrite the first one kept aside.
  EXPECT_EQ(ReadFile(path_ + ".damaged.1"), many);
}

TEST_F(SettingsStoreTest, AValueOrKeyNamedTwiceKeepsTheLastAndIsWrittenOnce) {
  // Both the key and the value come back in another case. That is no damage: the later number 3
  // wins, but it goes into the place and the spelling of the first.
  WriteFile(
      "RUVEZO-SETTINGS 1\n[k]\n\"a\"=dword:00000001\n\"b\"=dword:00000002\n[K]\n"
      "\"A\"=dword:00000003\n");
  TSettingsStore store(path_);
  EXPECT_TRUE(store.Load()) << store.TakeProblem().value_or("");
  TSettingsKey key(store);
  ASSERT_TRUE(key.Open("k", false));
  std::uint32_t a = 0;
  EXPECT_TRUE(key.ReadDword("a", a));
  EXPECT_EQ(a, 3u);
  EXPECT_EQ(key.ValueNames(), (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(store.Save());
  const std::string saved = ReadFile(path_);
  EXPECT_EQ(saved.find("[K]"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("\"A\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"a\"=dword:00000003"), std::string::npos) << saved;
}

TEST_F(SettingsStoreTest, AFolderAtThePathIsReportedAsAFolderAndLeftAlone) {
  // Creates the settings path itself as a folder, not just its parent.
  fs::create_directories(path_);
  TSettingsStore store(path_);
  EXPECT_FALSE(store.Load());
  const auto problem = store.TakeProblem();
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("is a folder, not a file"), std::string::npos) << *problem;
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_FALSE(fs::exists(path_ + ".damaged"));
  std::string error;
  EXPECT_FALSE(store.Save(&error));
  EXPECT_NE(error.find(path_), std::string::npos) << error;
}

TEST_F(SettingsStoreTest, FileWrittenByHandIsRead) {
  // Covers what an editor may leave: Windows line ends, a comment before the header, a blank line
  // and an escape for a plain letter. 0x12C is 300, and \x41 is A.
  WriteFile(
      "# comment\r\nRUVEZO-SETTINGS 1\r\n\r\n[Software\\Quillvane\\Ruvezo\\1.0]\r\n"
      "\"102\"=dword:0000012C\r\n\"20002\"=string:\"Ann \\x41\"\r\n");
  TSettingsStore store(path_);
  ASSERT_TRUE(store.Load()) << store.TakeProblem().value_or("");
  TSettingsKey key(store);
  ASSERT_TRUE(key.Open(kGameKey, false));
  std::int32_t target = 0;
  EXPECT_TRUE(key.ReadInteger("102", target));
  EXPECT_EQ(target, 300);
  std::string name;
  EXPECT_TRUE(key.ReadString("20002", name));
  EXPECT_EQ(name, "Ann A");
}

// Takes the sources away one by one, from the strongest to the weakest: the program's own variable
// names the file itself, while the other two name a folder to which the rest of the path is added.
TEST(SettingsPath, EnvironmentChoosesTheFile) {
  const char* saved = std::getenv("RUVEZO_SETTINGS");
  // Copied because the pointer from getenv may no longer hold the old text once the variable is
  // set.
  const std::string keep = saved ? saved : "";
  ::setenv("RUVEZO_SETTINGS", "/tmp/elsewhere/s", 1);
  EXPECT_EQ(TSettingsStore::DefaultPath(), "/tmp/elsewhere/s");
  ::unsetenv("RUVEZO_SETTINGS");
  ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(TSettingsStore::DefaultPath(), "/tmp/xdg/ruvezo/settings");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/tmp/home", 1);
  EXPECT_EQ(TSettingsStore::DefaultPath(), "/tmp/home/.config/ruvezo/settings");
  if (saved) ::setenv("RUVEZO_SETTINGS", keep.c_str(), 1);
}
