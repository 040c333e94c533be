#include "platform/win32/win32_settings_storage.h"

#include <shlobj.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_api.h"

namespace {

class FileInput final : public SettingsInput {
 public:
  explicit FileInput(HANDLE file) : file_(file) {}
  ~FileInput() override { CloseHandle(file_); }
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  std::size_t Read(char* buffer, std::size_t capacity) override {
    DWORD got = 0;
    const DWORD wanted = capacity > 0x10000 ? 0x10000 : static_cast<DWORD>(capacity);
    if (!ReadFile(file_, buffer, wanted, &got, nullptr)) return 0;
    return got;
  }

 private:
  HANDLE file_;
};

// Text mode: every '\n' stored as CR LF.
std::string StoredText(std::string_view text) {
  std::string stored;
  stored.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\n') stored += '\r';
    stored += c;
  }
  return stored;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  DWORD put = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
}

// Written beside the settings file under a name of its own, made
// exclusively, and moved over it once whole.
class FileReplacement final : public SettingsOutput {
 public:
  FileReplacement(HANDLE file, std::wstring temporary, std::wstring target)
      : file_(file), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~FileReplacement() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    if (!committed_) DeleteFileW(temporary_.c_str());
  }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool Write(std::string_view text) override { return WriteAll(file_, StoredText(text)); }

  bool Commit() override {
    const bool flushed = FlushFileBuffers(file_) != FALSE;
    const bool closed = CloseHandle(file_) != FALSE;
    file_ = INVALID_HANDLE_VALUE;
    committed_ = flushed && closed &&
                 MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return committed_;
  }

 private:
  HANDLE file_;
  std::wstring temporary_;
  std::wstring target_;
  bool committed_ = false;
};

// The old file rewritten where it is, through a handle opened for writing:
// for a file that other names (links) must keep seeing, and for one beside
// which no file can be made; or a new file written where it was made. The
// content is held until the commit, so a save that fails before it leaves
// the file untouched, and a file made for it is taken away again.
class InPlaceRewrite final : public SettingsOutput {
 public:
  // `made`: the path of the file if this save made it, else empty.
  explicit InPlaceRewrite(HANDLE file, std::wstring made = {}) : file_(file), made_(std::move(made)) {}
  ~InPlaceRewrite() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    if (!committed_ && !made_.empty()) DeleteFileW(made_.c_str());
  }
  InPlaceRewrite(const InPlaceRewrite&) = delete;
  InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;

  bool Write(std::string_view text) override {
    content_ += StoredText(text);
    return true;
  }

  bool Commit() override {
    const bool written = SetFilePointer(file_, 0, nullptr, FILE_BEGIN) == 0 && WriteAll(file_, content_) &&
                         SetEndOfFile(file_) != FALSE && FlushFileBuffers(file_) != FALSE;
    const bool closed = CloseHandle(file_) != FALSE;
    file_ = INVALID_HANDLE_VALUE;
    committed_ = written && closed;
    return committed_;
  }

 private:
  HANDLE file_;
  std::wstring made_;
  std::string content_;
  bool committed_ = false;
};

std::unique_ptr<SettingsInput> OpenInput(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<FileInput>(file);
}

// An empty file of its own beside `target`.
std::unique_ptr<SettingsOutput> CreateBeside(const std::wstring& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(GetTickCount() + static_cast<DWORD>(attempt)) + L".new";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) return std::make_unique<FileReplacement>(file, temporary, target);
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
  }
  return nullptr;
}

using GetFinalPathNameByHandleWFunction = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

// The path of the file that `file` is open on, every symbolic link and
// junction on the way followed; empty where the system cannot say
// (GetFinalPathNameByHandleW came with Windows Vista, so it is looked up).
std::wstring FinalPathOf(HANDLE file) {
  static const auto getFinalPath = reinterpret_cast<GetFinalPathNameByHandleWFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
  if (getFinalPath == nullptr) return {};
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = getFinalPath(file, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);  // the length it needs, its terminating 0 counted
  }
}

// The new content for the settings file at `target`, or none where it cannot
// be written: a file that cannot be opened for writing, or anything that is
// not a file on a disk (a folder, a device, a pipe). A link is followed: the
// file it leads to is the one replaced, through a new file beside it, and a
// link that leads nowhere yet makes its target.
std::unique_ptr<SettingsOutput> CreateOutput(const std::wstring& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return nullptr;
    // Made through its name, so that a link whose target does not exist yet
    // (which Wine does not even list) makes its target and stays.
    HANDLE made = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) return nullptr;
    const bool ours = GetLastError() != ERROR_ALREADY_EXISTS;
    if (GetFileType(made) != FILE_TYPE_DISK) {
      CloseHandle(made);
      return nullptr;
    }
    const std::wstring finalPath = FinalPathOf(made);
    return std::make_unique<InPlaceRewrite>(made, ours ? (finalPath.empty() ? target : finalPath) : std::wstring());
  }
  // A read-only file is one that cannot be opened for writing, also where the
  // system would let a privileged user write it (Wine run as root).
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) return nullptr;
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    CloseHandle(file);
    return nullptr;
  }
  // A second hard link keeps showing the file only if the file itself is
  // rewritten; so does a link whose target the system cannot name.
  const std::wstring finalPath = FinalPathOf(file);
  const bool replaceable = information.nNumberOfLinks == 1 &&
                           (!finalPath.empty() || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0);
  if (replaceable) {
    if (auto replacement = CreateBeside(finalPath.empty() ? target : finalPath)) {
      CloseHandle(file);
      return replacement;
    }
  }
  return std::make_unique<InPlaceRewrite>(file);
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

Win32SettingsStorage::Win32SettingsStorage(std::wstring userFolder) : userFolder_(std::move(userFolder)) {}

std::wstring Win32SettingsStorage::DefaultUserFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return {};
  return std::wstring(folder) + L"\\GlimmerDash";
}

std::unique_ptr<SettingsInput> Win32SettingsStorage::OpenForReading() {
  const std::wstring name = WideFromUtf8(kSettingsFileName);
  if (!userFolder_.empty()) {
    const std::wstring userFile = userFolder_ + L"\\" + name;
    if (FileExists(userFile)) return OpenInput(userFile);
  }
  return OpenInput(name);
}

std::unique_ptr<SettingsOutput> Win32SettingsStorage::CreateReplacement() {
  const std::wstring name = WideFromUtf8(kSettingsFileName);
  if (userFolder_.empty()) return CreateOutput(name);
  const std::wstring userFile = userFolder_ + L"\\" + name;
  if (FileExists(userFile)) return CreateOutput(userFile);
  if (auto output = CreateOutput(name)) return output;
  CreateDirectoryW(userFolder_.c_str(), nullptr);
  return CreateOutput(userFile);
}
