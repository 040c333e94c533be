#pragma once

// Whoever starts the lock and waits for it (swayidle -w, a before-sleep hook
// that holds the system awake until its command ends) must be able to go on
// once the session is locked, not once the user is back. So the lock runs in
// a child of its own session, and the process that was started ends with 0
// when the child says the session is locked, or with the child's own status
// when it ends before that.
class LockHandover {
 public:
  // Returns in the child; the process that was started waits there and never
  // returns. Where no child can be made, returns in the foreground and the
  // lock ends the process as it would anyway.
  static LockHandover Fork();

  LockHandover(LockHandover&& other) noexcept : toStarter_(other.toStarter_) { other.toStarter_ = -1; }
  LockHandover& operator=(LockHandover&&) = delete;
  ~LockHandover();

  // The compositor has said locked: the process that was started ends with 0.
  void Locked();

 private:
  explicit LockHandover(int toStarter) : toStarter_(toStarter) {}
  int toStarter_;
};
