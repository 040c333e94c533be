// The user's "Y-GD.ini" survives every way a save can fail, and no file in
// its place, however hostile, does more than leave the defaults.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_window_system.h"
#include "platform/posix/file_settings_storage.h"
#include "platform/posix/signal_cleanup.h"
#include "reliability/child_process.h"
#include "settings/settings_file.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;
const std::string kOldFile = "//kept\r\nDrawMode=1\r\nStartTime=77\r\nFrameRate=2\r\n";

// Child exit codes.
constexpr int kAsExpected = 0;
constexpr int kWrongOutcome = 1;
constexpr int kCannotArrange = 2;  // the environment does not allow the fault

std::string Content(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }

// Who runs the saver: a user, and the groups they belong to.
struct Identity {
  uid_t uid = kNobody;
  gid_t gid = kNobody;
  std::vector<gid_t> groups;
};

// Root writes into read-only directories and reads unreadable files: the
// child gives up root first, as a user's saver never has it.
bool BecomeUnprivileged(const Identity& who = {}) {
  if (::geteuid() != 0) return who.uid == kNobody && ::geteuid() != 0;
  return ::setgroups(who.groups.size(), who.groups.data()) == 0 && ::setresgid(who.gid, who.gid, who.gid) == 0 &&
         ::setresuid(who.uid, who.uid, who.uid) == 0;
}

void WriteProcFile(const char* path, const std::string& text) {
  std::ofstream(path) << text;
}

// Mounts of our own; without root, inside a user namespace where we are root.
bool EnterOwnMountNamespace() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0) return ::unshare(CLONE_NEWNS) == 0;
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  WriteProcFile("/proc/self/setgroups", "deny");
  WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
  WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  return ::geteuid() == 0;
}

// A save as the panel's SET makes it; true when it reported the failure.
bool SaveFailed(const fs::path& directory) {
  FakeClock clock;
  FakeWindowSystem windows(clock);
  FileSettingsStorage storage(directory);
  Settings settings;
  SaveSettings(settings, storage, windows);
  return windows.messageBoxes.size() == 1 && windows.messageBoxes[0].text == "設定が書き込めなかったです(/_;)";
}

Settings Loaded(const fs::path& directory) {
  FileSettingsStorage storage(directory);
  Settings settings;
  LoadSettings(settings, storage);
  return settings;
}

bool IsDefault(const Settings& s) { return s.DrawMode == 0 && s.StartTime == 30 && s.FrameRate == 0; }

std::size_t EntriesIn(const fs::path& directory) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
}

class SettingsFileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "glimmerdash-faults-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    fs::permissions(directory, fs::perms::all);  // reachable by the unprivileged child
    file = directory / "Y-GD.ini";
  }
  void TearDown() override {
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(file)) fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(directory);
  }

  fs::path directory;
  fs::path file;
};

TEST_F(SettingsFileFaults, SaveIntoAReadOnlyDirectoryKeepsTheOldFile) {
  Write(file, kOldFile);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read |
                            fs::perms::group_read);
  fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                 fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  const int status = RunInChild([&] {
    if (!BecomeUnprivileged()) return kCannotArrange;
    return SaveFailed(directory) ? kAsExpected : kWrongOutcome;
  });
  ASSERT_FALSE(ExitedWith(status, kCannotArrange)) << "cannot give up root";
  EXPECT_TRUE(ExitedWith(status, kAsExpected));
  EXPECT_EQ(Content(file), kOldFile);
  EXPECT_EQ(EntriesIn(directory), 1u);
}

TEST_F(SettingsFileFaults, AnUnreadableFileLeavesTheDefaults) {
  Write(file, "DrawMode=1\nStartTime=50\n");
  fs::permissions(file, fs::perms::none);
  const int status = RunInChild([&] {
    if (!BecomeUnprivileged()) return kCannotArrange;
    return IsDefault(Loaded(directory)) ? kAsExpected : kWrongOutcome;
  });
  ASSERT_FALSE(ExitedWith(status, kCannotArrange)) << "cannot give up root";
  EXPECT_TRUE(ExitedWith(status, kAsExpected));
}

// A small tmpfs of its own, filled up: the disk is really full, for the
// temporary file and for any growth of the old one.
TEST_F(SettingsFileFaults, SaveOntoAFullDiskKeepsTheOldFile) {
  const int status = RunInChild([&] {
    if (!EnterOwnMountNamespace()) return kCannotArrange;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotArrange;
    if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=64k") != 0) return kCannotArrange;
    Write(file, kOldFile);
    // Fill every block that is left.
    const int filler = ::open((directory / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    while (::write(filler, block.data(), 1) > 0) {
    }
    ::close(filler);
    const bool reported = SaveFailed(directory);
    const bool kept = Content(file) == kOldFile;
    const bool noLeftovers = EntriesIn(directory) == 2;
    return reported && kept && noLeftovers ? kAsExpected : kWrongOutcome;
  });
  if (ExitedWith(status, kCannotArrange)) GTEST_SKIP() << "no mount namespace for a small tmpfs here";
  EXPECT_TRUE(ExitedWith(status, kAsExpected));
}

// A file with a second name is rewritten in place; when the full disk cannot
// take the new bytes, that too is reported.
TEST_F(SettingsFileFaults, AnInPlaceRewriteOntoAFullDiskIsReported) {
  const int status = RunInChild([&] {
    if (!EnterOwnMountNamespace()) return kCannotArrange;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotArrange;
    if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=64k") != 0) return kCannotArrange;
    Write(file, "");
    if (::link(file.c_str(), (directory / "other.ini").c_str()) != 0) return kCannotArrange;
    const int filler = ::open((directory / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);
    const bool reported = SaveFailed(directory);
    return reported && EntriesIn(directory) == 3 ? kAsExpected : kWrongOutcome;
  });
  if (ExitedWith(status, kCannotArrange)) GTEST_SKIP() << "no mount namespace for a small tmpfs here";
  EXPECT_TRUE(ExitedWith(status, kAsExpected));
}

// No byte may be written (ulimit -f 0): the write fails, as on a full disk,
// rather than the file-size signal ending the program with a temporary left.
TEST_F(SettingsFileFaults, SaveBeyondTheFileSizeLimitIsReportedAndLeavesNothing) {
  Write(file, kOldFile);
  const int status = RunInChild([&] {
    RemoveLeftoversOnTerminationSignals();
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_FSIZE, &none) != 0) return kCannotArrange;
    return SaveFailed(directory) ? kAsExpected : kWrongOutcome;
  });
  ASSERT_FALSE(ExitedWith(status, kCannotArrange)) << "cannot lower the file-size limit";
  EXPECT_TRUE(ExitedWith(status, kAsExpected)) << "wait status " << status;
  EXPECT_EQ(Content(file), kOldFile);
  EXPECT_EQ(EntriesIn(directory), 1u);
}

// The write stops for good half way through one of the seven lines: the
// process is killed inside SaveSettings.
class KilledMidWrite final : public SettingsStorage {
 public:
  KilledMidWrite(SettingsStorage& real, int fatalWrite) : real_(real), fatalWrite_(fatalWrite) {}
  std::unique_ptr<SettingsInput> OpenForReading() override { return real_.OpenForReading(); }
  std::unique_ptr<SettingsOutput> CreateReplacement() override {
    return std::make_unique<Output>(real_.CreateReplacement(), fatalWrite_);
  }

 private:
  class Output final : public SettingsOutput {
   public:
    Output(std::unique_ptr<SettingsOutput> real, int fatalWrite) : real_(std::move(real)), left_(fatalWrite) {}
    bool Write(std::string_view text) override {
      if (--left_ == 0) {
        real_->Write(text.substr(0, text.size() / 2));
        ::kill(::getpid(), SIGKILL);
      }
      return real_->Write(text);
    }
    bool Commit() override {
      if (left_ > 0) ::kill(::getpid(), SIGKILL);  // between the last write and the rename
      return real_->Commit();
    }

   private:
    std::unique_ptr<SettingsOutput> real_;
    int left_;
  };
  SettingsStorage& real_;
  int fatalWrite_;
};

TEST_F(SettingsFileFaults, ASaveKilledHalfWayKeepsTheOldFile) {
  for (int fatalWrite = 1; fatalWrite <= 8; ++fatalWrite) {  // 8: killed just before the rename
    SCOPED_TRACE(fatalWrite);
    Write(file, kOldFile);
    const int status = RunInChild([&] {
      FakeClock clock;
      FakeWindowSystem windows(clock);
      FileSettingsStorage real(directory);
      KilledMidWrite storage(real, fatalWrite);
      SaveSettings(Settings{}, storage, windows);
      return kWrongOutcome;  // not reached
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(Content(file), kOldFile);
    const Settings next = Loaded(directory);
    EXPECT_EQ(next.DrawMode, 1);
    EXPECT_EQ(next.StartTime, 77);
    EXPECT_EQ(next.FrameRate, 2);
  }
}

// What can stand in the file's place: each leaves the defaults.
struct HostileFile {
  const char* name;
  void (*make)(const fs::path& file);
};

void MakeDirectory(const fs::path& file) {
  fs::create_directory(file);
  Write(file / "DrawMode=1", "StartTime=50\n");
}

void MakeBinaryJunk(const fs::path& file) {
  std::string junk(1 << 20, '\0');
  std::uint32_t state = 1;
  for (char& c : junk) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
    if (c == '=') c = '\x80';  // no byte is a setting's "="
  }
  Write(file, junk);
}

void MakeFifo(const fs::path& file) { ::mkfifo(file.c_str(), 0666); }

void MakeDanglingLink(const fs::path& file) { fs::create_symlink(file.parent_path() / "absent", file); }

class HostileSettingsFile : public SettingsFileFaults, public ::testing::WithParamInterface<HostileFile> {};

TEST_P(HostileSettingsFile, LeavesTheDefaults) {
  GetParam().make(file);
  EXPECT_TRUE(IsDefault(Loaded(directory)));
}

INSTANTIATE_TEST_SUITE_P(Each, HostileSettingsFile,
                         ::testing::Values(HostileFile{"Directory", MakeDirectory},
                                           HostileFile{"BinaryJunk", MakeBinaryJunk},
                                           HostileFile{"Fifo", MakeFifo},
                                           HostileFile{"DanglingLink", MakeDanglingLink}),
                         [](const ::testing::TestParamInfo<HostileFile>& param) { return std::string(param.param.name); });

// 100 MB of real lines: no more than the read limit is read, through a fixed
// buffer, so memory does not grow with the file; a setting beyond the limit
// is as if absent.
TEST_F(SettingsFileFaults, AHugeFileIsReadOnlyUpToTheLimitInBoundedMemory) {
  std::string block;
  while (block.size() < (1u << 20)) block += "DrawMode=1\n//padding padding padding padding\nFrameRate=9\n";
  {
    std::ofstream out(file, std::ios::binary);
    out << "StartTime=12\n";
    for (int i = 0; i < 100; ++i) out << block;
    out << "StartTime=40\nDrawMode=7\n";
  }
  ASSERT_GE(fs::file_size(file), 100u << 20);
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  const Settings loaded = Loaded(directory);
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_EQ(loaded.StartTime, 12);  // the 40 lies beyond the limit
  EXPECT_EQ(loaded.DrawMode, 1);    // nor does the 7 count
  EXPECT_EQ(loaded.FrameRate, 0);   // 9 is out of range
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "peak resident size grew in KiB";
}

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

const std::string kSavedDefaults =
    "//Yuzo_pak's - GlimmerDash Option Datafile\n"
    "///////////////////////////////////////////////////\n"
    "DrawMode=0\nStartTime=30\nFrameRate=0\n"
    "\n//FrameRate (0 1/30Sec (1 1/15Sec (2 1/10Sec\n"
    "\n//Default:0,30,0\n";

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
  OwnedBy(shared, kFileOwner, kSharedGroup, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                                                fs::perms::others_exec);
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
