// Saves by users who are not root: where they may save, and what a saved
// file keeps of its owner, group, mode and attributes.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "reliability/child_process.h"
#include "reliability/settings_file_fixture.h"
#include "support/saver_settings.h"

namespace {

using namespace settings_faults;

// SET as a user who is not root, against what may stand in the file's
// place: the save fails exactly where opening the file for writing would,
// and nothing else makes it fail; the file written keeps its owner, group,
// mode and extended attributes (its access control list among them).
enum class Way { kEither, kReplaced, kInPlace };

struct SaveCase {
  const char* name;
  // Arranges the files as root; gives the folder whose "Y-GD.ini" is saved,
  // or an empty path where this file system cannot hold what is arranged.
  fs::path (*arrange)(const fs::path& directory);
  bool saved;           // else the failure box, and every file as it was
  const char* written;  // the file that then holds the new content
  Way way = Way::kEither;
  Identity who = {};
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

// Everything of a file that a save may change.
struct FileState {
  std::string content;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  ino_t inode = 0;
  std::map<std::string, std::string> attributes;
  bool operator==(const FileState& other) const {
    return content == other.content && uid == other.uid && gid == other.gid && mode == other.mode &&
           inode == other.inode && attributes == other.attributes;
  }
};

std::ostream& operator<<(std::ostream& out, const FileState& f) {
  out << f.uid << ":" << f.gid << " " << std::oct << f.mode << std::dec << " inode " << f.inode << " [";
  for (const auto& [name, value] : f.attributes) out << name << " (" << value.size() << " bytes) ";
  return out << "] " << f.content.size() << " bytes";
}

FileState StateOf(const fs::path& file) {
  FileState state;
  state.content = Content(file);
  struct stat status {};
  ::lstat(file.c_str(), &status);
  state.uid = status.st_uid;
  state.gid = status.st_gid;
  state.mode = status.st_mode & 07777;
  state.inode = status.st_ino;
  std::string names(65536, '\0');
  const ssize_t size = ::llistxattr(file.c_str(), names.data(), names.size());
  for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size); at = names.find('\0', at) + 1) {
    const std::string name = names.c_str() + at;
    std::string value(65536, '\0');
    const ssize_t got = ::lgetxattr(file.c_str(), name.c_str(), value.data(), value.size());
    value.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    state.attributes[name] = value;
  }
  return state;
}

std::map<fs::path, FileState> RegularFiles(const fs::path& directory) {
  std::map<fs::path, FileState> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (!entry.is_symlink() && entry.is_regular_file()) files[entry.path()] = StateOf(entry.path());
  }
  return files;
}

void OwnedBy(const fs::path& path, uid_t uid, gid_t gid, fs::perms mode) {
  ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0);
  if (!fs::is_symlink(path)) fs::permissions(path, mode);
}

void OwnedByTheUser(const fs::path& path, fs::perms mode) { OwnedBy(path, kNobody, kNobody, mode); }

// A user attribute and an access list that lets one more user read and
// write the file; false where the file system keeps neither.
bool GiveAttributesAndAcl(const fs::path& file, uid_t alsoFor) {
  const std::string note = "kept";
  if (::setxattr(file.c_str(), "user.glimmerdash.note", note.data(), note.size(), 0) != 0) return false;
  // The kernel's form of an access list: a version, then (tag, permissions, id) entries by tag.
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  const std::uint32_t version = 2;
  const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 6, alsoFor}, {0x04, 6, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
  std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
  acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
  return ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
}

fs::path ReadOnlyFile(const fs::path& directory) {
  Write(directory / "Y-GD.ini", kOldFile);
  OwnedByTheUser(directory / "Y-GD.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  return directory;
}

fs::path FileOfModeNone(const fs::path& directory) {
  Write(directory / "Y-GD.ini", kOldFile);
  OwnedByTheUser(directory / "Y-GD.ini", fs::perms::none);
  return directory;
}

// root's 0755 folder; the saving user may not make files in it.
fs::path LockedFolder(const fs::path& directory) {
  const fs::path locked = directory / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  return locked;
}

fs::path WritableFileInALockedFolder(const fs::path& directory) {
  const fs::path locked = LockedFolder(directory);
  Write(locked / "Y-GD.ini", kOldFile);
  OwnedByTheUser(locked / "Y-GD.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  return locked;
}

fs::path NoFileInALockedFolder(const fs::path& directory) { return LockedFolder(directory); }

fs::path LinkIntoALockedFolder(const fs::path& directory) {
  WritableFileInALockedFolder(directory);
  fs::create_symlink("locked/Y-GD.ini", directory / "Y-GD.ini");
  OwnedByTheUser(directory / "Y-GD.ini", fs::perms::none);
  return directory;
}

fs::path LinkToARootFile(const fs::path& directory) {
  Write(directory / "root.ini", kOldFile);
  fs::permissions(directory / "root.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  fs::create_symlink("root.ini", directory / "Y-GD.ini");
  return directory;
}

// The user's own file in the user's own folder, with an attribute and an
// access list: replaced whole, and the new file has them too.
fs::path OwnFileWithAttributes(const fs::path& directory) {
  const fs::path own = directory / "own";
  fs::create_directory(own);
  OwnedByTheUser(own, fs::perms::owner_all);
  Write(own / "Y-GD.ini", kOldFile);
  OwnedByTheUser(own / "Y-GD.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  return GiveAttributesAndAcl(own / "Y-GD.ini", 1001) ? own : fs::path();
}

constexpr uid_t kFileOwner = 1001;
constexpr uid_t kGroupMember = 1002;
constexpr gid_t kSharedGroup = 50;

// A folder and file a group shares (1001:50, 0775 and 0660), saved by
// another member of the group: the file stays its owner's.
fs::path SharedFileInAGroupFolder(const fs::path& directory) {
  const fs::path shared = directory / "shared";
  fs::create_directory(shared);
  OwnedBy(shared, kFileOwner, kSharedGroup,
          fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec);
  Write(shared / "Y-GD.ini", kOldFile);
  OwnedBy(shared / "Y-GD.ini", kFileOwner, kSharedGroup,
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write);
  return shared;
}

fs::path SharedFileWithAttributes(const fs::path& directory) {
  const fs::path shared = SharedFileInAGroupFolder(directory);
  return GiveAttributesAndAcl(shared / "Y-GD.ini", 1003) ? shared : fs::path();
}

// A world-writable file of root's in a sticky folder (1777): the user may
// write it, though not rename over it.
fs::path RootFileInAStickyFolder(const fs::path& directory) {
  const fs::path sticky = directory / "sticky";
  fs::create_directory(sticky);
  fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
  Write(sticky / "Y-GD.ini", kOldFile);
  fs::permissions(sticky / "Y-GD.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                           fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  return sticky;
}

class SaveAsAUser : public SettingsFileFaults, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveAsAUser, FailsOnlyWhereTheFileCannotBeOpenedForWritingAndKeepsWhatTheFileHad) {
  const SaveCase& c = GetParam();
  const fs::path folder = c.arrange(directory);
  if (folder.empty()) GTEST_SKIP() << "this file system keeps no extended attributes or access lists";
  std::map<fs::path, FileState> before = RegularFiles(directory);
  const int status = RunInChild([&] {
    if (!BecomeUnprivileged(c.who)) return kCannotArrange;
    return SaveFailed(folder) != c.saved ? kAsExpected : kWrongOutcome;
  });
  ASSERT_FALSE(ExitedWith(status, kCannotArrange)) << "cannot take the user's identity";
  EXPECT_TRUE(ExitedWith(status, kAsExpected)) << (c.saved ? "the save failed" : "the save did not fail");
  std::map<fs::path, FileState> after = RegularFiles(directory);
  if (c.saved) {
    const fs::path written = directory / c.written;
    FileState expected = before[written];
    expected.content = kSavedDefaults;
    if (c.way != Way::kInPlace) expected.inode = after[written].inode;
    EXPECT_EQ(after[written], expected);
    if (c.way == Way::kReplaced) {
      EXPECT_NE(after[written].inode, before[written].inode) << "rewritten in place";
    }
    before.erase(written);
    after.erase(written);
  }
  EXPECT_EQ(after, before) << "files other than the settings file changed, came or went";
}

const Identity kGroupMemberIdentity{kGroupMember, kGroupMember, {kSharedGroup}};

INSTANTIATE_TEST_SUITE_P(
    Each, SaveAsAUser,
    ::testing::Values(
        SaveCase{"ReadOnlyFile", ReadOnlyFile, false, nullptr},
        SaveCase{"FileOfModeNone", FileOfModeNone, false, nullptr},
        SaveCase{"WritableFileInALockedFolder", WritableFileInALockedFolder, true, "locked/Y-GD.ini", Way::kInPlace},
        SaveCase{"NoFileInALockedFolder", NoFileInALockedFolder, false, nullptr},
        SaveCase{"LinkIntoALockedFolder", LinkIntoALockedFolder, true, "locked/Y-GD.ini", Way::kInPlace},
        SaveCase{"LinkToARootFile", LinkToARootFile, false, nullptr},
        SaveCase{"OwnFileWithAttributes", OwnFileWithAttributes, true, "own/Y-GD.ini", Way::kReplaced},
        SaveCase{"SharedFileInAGroupFolder", SharedFileInAGroupFolder, true, "shared/Y-GD.ini", Way::kInPlace,
                 kGroupMemberIdentity},
        SaveCase{"SharedFileWithAttributes", SharedFileWithAttributes, true, "shared/Y-GD.ini", Way::kInPlace,
                 kGroupMemberIdentity},
        SaveCase{"RootFileInAStickyFolder", RootFileInAStickyFolder, true, "sticky/Y-GD.ini", Way::kInPlace}),
    [](const ::testing::TestParamInfo<SaveCase>& param) { return std::string(param.param.name); });

}  // namespace
