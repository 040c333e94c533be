#pragma once
#include <memory>
#include <string>

#include "platform/lock/authenticator.h"

// The user's password checked by PAM with a service of ours, on a thread of
// its own: PAM may take seconds (a failed attempt's delay is PAM's to set,
// and it waits it out on that thread) or never answer at all, and the lock
// draws on meanwhile. Each check has its own locked copy of the password,
// wiped when PAM is done with it.
class PamAuthenticator final : public Authenticator {
 public:
  // `configFolder` empty: the system's /etc/pam.d; else PAM reads the
  // service from that folder alone.
  PamAuthenticator(std::string service, std::string user, std::string configFolder = {});
  // A check still under way is left to finish on its own (PAM can hang).
  ~PamAuthenticator() override;
  PamAuthenticator(const PamAuthenticator&) = delete;
  PamAuthenticator& operator=(const PamAuthenticator&) = delete;

  // The user the process runs as, or empty when the system does not know it.
  static std::string ProcessUser();

  void Begin(const LockedSecret& password) override;
  Verdict TakeVerdict() override;

  struct Check;

 private:
  std::string service_;
  std::string user_;
  std::string configFolder_;
  std::shared_ptr<Check> running_;
};
