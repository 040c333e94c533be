#include "platform/win32/win32_settings_storage.h"

#include <shlobj.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_api.h"
#include "settings/settings_file.h"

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

// Written beside the settings file and moved over it once whole, in text
// mode: every '\n' is stored as CR LF.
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

  bool Write(std::string_view text) override {
    std::string stored;
    stored.reserve(text.size() + 8);
    for (const char c : text) {
      if (c == '\n') stored += '\r';
      stored += c;
    }
    DWORD put = 0;
    return WriteFile(file_, stored.data(), static_cast<DWORD>(stored.size()), &put, nullptr) &&
           put == stored.size();
  }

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

std::unique_ptr<SettingsOutput> CreateOutput(const std::wstring& target) {
  std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<FileReplacement>(file, std::move(temporary), target);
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
