#include "platform/lock/pam_authenticator.h"

#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

struct PamAuthenticator::Check {
  std::unique_ptr<LockedSecret> password;
  std::atomic<Verdict> verdict{Verdict::None};
};

namespace {

void FreeResponses(pam_response* responses, int count) {
  for (int i = 0; i < count; ++i) {
    if (responses[i].resp) {
      explicit_bzero(responses[i].resp, std::strlen(responses[i].resp));
      std::free(responses[i].resp);
    }
  }
  std::free(responses);
}

// PAM's questions: a hidden prompt gets the password, its messages get no
// answer (and are not shown: what a module says is not ours to log).
// A visible prompt asks for something other than the password, which the lock does not have.
int Converse(int count, const pam_message** messages, pam_response** answers, void* data) {
  const auto* password = static_cast<const LockedSecret*>(data);
  if (count <= 0) return PAM_CONV_ERR;
  auto* responses = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
  if (!responses) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    switch (messages[i]->msg_style) {
      case PAM_PROMPT_ECHO_OFF: {
        // PAM frees the answer with free(): a copy it owns.
        char* copy = static_cast<char*>(std::malloc(password->Bytes() + 1));
        if (!copy) {
          FreeResponses(responses, count);
          return PAM_BUF_ERR;
        }
        std::memcpy(copy, password->Text(), password->Bytes() + 1);
        responses[i].resp = copy;
        break;
      }
      case PAM_ERROR_MSG:
      case PAM_TEXT_INFO:
        break;
      default:
        FreeResponses(responses, count);
        return PAM_CONV_ERR;
    }
  }
  *answers = responses;
  return PAM_SUCCESS;
}

Verdict RunPam(const std::string& service, const std::string& user, const std::string& configFolder,
               const LockedSecret& password) {
  const pam_conv conversation{&Converse, const_cast<LockedSecret*>(&password)};
  pam_handle_t* handle = nullptr;
  const int started = pam_start_confdir(service.c_str(), user.c_str(), &conversation,
                                        configFolder.empty() ? nullptr : configFolder.c_str(), &handle);
  if (started != PAM_SUCCESS) return Verdict::Refused;
  const int result = pam_authenticate(handle, 0);
  pam_end(handle, result);
  return result == PAM_SUCCESS ? Verdict::Accepted : Verdict::Refused;
}

}  // namespace

PamAuthenticator::PamAuthenticator(std::string service, std::string user, std::string configFolder)
    : service_(std::move(service)), user_(std::move(user)), configFolder_(std::move(configFolder)) {}

PamAuthenticator::~PamAuthenticator() = default;

std::string PamAuthenticator::ProcessUser() {
  std::vector<char> room(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, room.data(), room.size(), &found) != 0 || !found) return {};
  return found->pw_name;
}

void PamAuthenticator::Begin(const LockedSecret& password) {
  auto check = std::make_shared<Check>();
  check->password = LockedSecret::Make();
  if (!check->password || user_.empty()) {
    check->verdict = Verdict::Refused;
    running_ = check;
    return;
  }
  check->password->CopyFrom(password);
  running_ = check;
  // Detached: the thread holds the check (and its copy) until PAM is done,
  // however long that takes, and the caller never waits for it.
  std::thread([check, service = service_, user = user_, folder = configFolder_] {
    const Verdict verdict = RunPam(service, user, folder, *check->password);
    check->password->Wipe();
    check->verdict = verdict;
  }).detach();
}

Verdict PamAuthenticator::TakeVerdict() {
  if (!running_) return Verdict::None;
  const Verdict verdict = running_->verdict.load();
  if (verdict != Verdict::None) running_.reset();
  return verdict;
}
