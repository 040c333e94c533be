#include "platform/lock/pam_authenticator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

namespace {

// A folder of PAM services of the test's own (pam_start_confdir), so that
// the checks need neither root nor a user's real password.
class PamServices : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gd-pam-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void Service(const std::string& name, const std::string& lines) {
    std::ofstream(folder_ / name) << lines;
  }
  std::string Script(const std::string& name, const std::string& body) {
    const auto path = folder_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path.string();
  }
  std::string Folder() const { return folder_.string(); }
  std::filesystem::path Path(const std::string& name) const { return folder_ / name; }

  // Asks until the verdict comes. The minute is only a guard against a hang:
  // PAM's modules start programs, which a loaded machine can make slow.
  static Verdict Await(PamAuthenticator& pam) {
    for (int i = 0; i < 6000; ++i) {
      if (const Verdict verdict = pam.TakeVerdict(); verdict != Verdict::None) return verdict;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Verdict::None;
  }
  static std::unique_ptr<LockedSecret> Secret(std::string_view text) {
    auto secret = LockedSecret::Make();
    secret->Append(text);
    return secret;
  }

 private:
  std::filesystem::path folder_;
};

TEST_F(PamServices, TheServicesVerdict) {
  // pam_exec hands the module's password to the script on stdin (expose_authtok).
  const std::string check = Script("check", "[ \"$(tr -d '\\000')\" = 'right pass' ]\n");
  Service("permit", "auth required pam_permit.so\n");
  Service("deny", "auth required pam_deny.so\n");
  Service("password", "auth required pam_exec.so quiet expose_authtok " + check + "\n");
  // What PAM falls back to for a service without a file, as /etc/pam.d/other.
  Service("other", "auth required pam_deny.so\n");
  const struct Case {
    const char* service;
    const char* password;
    Verdict verdict;
  } cases[] = {
      {"permit", "anything", Verdict::Accepted},
      {"deny", "anything", Verdict::Refused},
      {"password", "right pass", Verdict::Accepted},
      {"password", "wrong pass", Verdict::Refused},
      {"password", "right pas", Verdict::Refused},
      {"no-such-service", "anything", Verdict::Refused},
  };
  for (const Case& c : cases) {
    PamAuthenticator pam(c.service, PamAuthenticator::ProcessUser(), Folder());
    EXPECT_EQ(pam.TakeVerdict(), Verdict::None) << "nothing asked yet";
    const auto secret = Secret(c.password);
    pam.Begin(*secret);
    secret->Wipe();  // the caller's copy may go at once
    EXPECT_EQ(Await(pam), c.verdict) << c.service << " with " << c.password;
    EXPECT_EQ(pam.TakeVerdict(), Verdict::None) << "a verdict is given once";
  }
}

TEST_F(PamServices, AHungModuleNeverHoldsUpTheCaller) {
  // The module waits until the test writes into the FIFO.
  const auto fifo = Path("release");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Service("hangs", "auth required pam_exec.so quiet /usr/bin/head -c 1 " + fifo.string() +
                       "\nauth required pam_permit.so\n");
  {
    PamAuthenticator pam("hangs", PamAuthenticator::ProcessUser(), Folder());
    const auto secret = Secret("pass");
    pam.Begin(*secret);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(pam.TakeVerdict(), Verdict::None);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "x", 1), 1);
    close(writer);
    EXPECT_EQ(Await(pam), Verdict::Accepted);
  }
  {
    // Gone while its check hangs: the caller is not held up by it either.
    auto pam = std::make_unique<PamAuthenticator>("hangs", PamAuthenticator::ProcessUser(), Folder());
    const auto secret = Secret("pass");
    pam->Begin(*secret);
    // The module is released only after the caller is done with it: a
    // destructor that waited for the check would never return. Bounded so
    // that such a fault fails the test rather than hanging it.
    auto gone = std::async(std::launch::async, [&pam] { pam.reset(); });
    EXPECT_EQ(gone.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the caller waited for a check that hangs";
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "x", 1), 1);
    close(writer);
  }
}

TEST_F(PamServices, AFailedAttemptWaitsOutTheDelayPamSets) {
  // pam_faildelay asks for 400 ms. PAM draws the delay it waits as the mean of
  // three even draws, between half and one and a half times that: its manual's
  // "up to 25%" does not hold, and 281 ms has been seen.
  Service("delayed", "auth optional pam_faildelay.so delay=400000\nauth required pam_deny.so\n");
  PamAuthenticator pam("delayed", PamAuthenticator::ProcessUser(), Folder());
  const auto secret = Secret("wrong");
  const auto before = std::chrono::steady_clock::now();
  pam.Begin(*secret);
  EXPECT_EQ(pam.TakeVerdict(), Verdict::None);
  EXPECT_EQ(Await(pam), Verdict::Refused);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
}

TEST(PamAuthenticator, KnowsTheProcesssUser) {
  EXPECT_FALSE(PamAuthenticator::ProcessUser().empty());
}

}  // namespace
