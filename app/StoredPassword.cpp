// SPDX-License-Identifier: MIT
// libsodium secret box: "sbx1:" then base64 of nonce, tag and ciphertext.
#include "app/StoredPassword.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Seals a password into printable text and opens it again, with a random key kept in its own file.
// ProtectPassword and UnprotectPassword both get the key from LoadKey, but only the former lets it
// create a missing one, since a new key could not open an old value. The sealed bytes are nonce,
// then tag, then ciphertext, and both functions must agree on that order. Stored text without the
// prefix passes through unchanged.
constexpr std::string_view kPrefix = "sbx1:";

// Goes on after short reads and interrupted calls, and fails if the file ends before size bytes.
// The extra read must then find the end of the file, so a longer file fails too.
bool ReadAll(int fd, unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  unsigned char extra;
  return ::read(fd, &extra, 1) == 0;  // a key file of another size is not ours
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads the key, or makes one when create is set and there is none.
bool LoadKey(const std::string& path, bool create,
             unsigned char (&key)[crypto_secretbox_KEYBYTES]) {
  if (sodium_init() < 0) return false;
  // O_NOFOLLOW makes the open fail when the path's last part is a symbolic link; that error is not
  // ENOENT, so no key is made either.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    struct stat info {};
    // A key others could read protects nothing; it is not used.
    const bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                        info.st_uid == ::geteuid() && (info.st_mode & 077) == 0 &&
                        ReadAll(fd, key, sizeof key);
    ::close(fd);
    return usable;
  }
  // Only a missing file leads to a new key. With any other error, such as denied permission, a key
  // may exist, and replacing it would make the stored password unreadable.
  if (!create || errno != ENOENT) return false;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // The key is written under a temporary name and linked into place once complete, so a
  // half-written key never appears under the final name.
  const std::string temp = path + ".new";
  ::unlink(temp.c_str());
  // Owner-only permissions, which the check above demands at the next load.
  fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  crypto_secretbox_keygen(key);
  const bool written = WriteAll(fd, key, sizeof key) && ::fsync(fd) == 0;
  ::close(fd);
  // link() fails when another start made the key first; that key is then the one to use.
  const bool placed = written && ::link(temp.c_str(), path.c_str()) == 0;
  ::unlink(temp.c_str());
  if (placed) return true;
  // Passing false for create keeps this second call from making a key, so it cannot recurse
  // further.
  return written && LoadKey(path, false, key);
}

}  // namespace

std::string PasswordKeyPath(const std::string& settingsPath) {
  const std::filesystem::path folder = std::filesystem::path(settingsPath).parent_path();
  return (folder.empty() ? std::filesystem::path("password.key") : folder / "password.key")
      .string();
}

bool IsProtectedPassword(std::string_view stored) { return stored.starts_with(kPrefix); }

std::string ProtectPassword(std::string_view password, const std::string& keyPath) {
  unsigned char key[crypto_secretbox_KEYBYTES];
  if (!LoadKey(keyPath, true, key)) return {};
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                 password.size());
  // A fresh nonce for each call, so the same password gives a different text every time. It is
  // stored in front because opening needs it.
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                        box.data(), key);
  sodium_memzero(key, sizeof key);
  // For an 8-character password the box holds 24 + 16 + 8 = 48 bytes, which become 64 base64
  // characters, or 69 with the prefix. The encoded length also counts a closing zero, which the
  // resize below drops.
  std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), box.data(), box.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(std::char_traits<char>::length(text.c_str()));
  return std::string(kPrefix) + text;
}

bool UnprotectPassword(std::string_view stored, const std::string& keyPath, std::string& password) {
  password.clear();
  if (!IsProtectedPassword(stored)) {
    password = std::string(stored);
    return true;
  }
  const std::string_view text = stored.substr(kPrefix.size());
  // Base64 decodes to fewer bytes than it has characters, so the text's size is always room
  // enough.
  std::vector<unsigned char> box(text.size());
  std::size_t length = 0;
  if (sodium_init() < 0 ||
      sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    return false;
  unsigned char key[crypto_secretbox_KEYBYTES];
  if (!LoadKey(keyPath, false, key)) return false;
  // Cannot wrap below zero, as anything shorter than nonce and tag was turned away above. Exactly
  // that length gives an empty password.
  const std::size_t clearSize = length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
  std::string clear(clearSize, '\0');
  const bool opened =
      crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                 box.data() + crypto_secretbox_NONCEBYTES,
                                 length - crypto_secretbox_NONCEBYTES, box.data(), key) == 0;
  sodium_memzero(key, sizeof key);
  // Filled only once the tag has matched; after a failure password stays empty from the clear at
  // the top.
  if (opened) password = std::move(clear);
  sodium_memzero(clear.data(), clear.size());
  return opened;
}
