# Sourced by run_all.sh: frames nobody sees are not drawn. Covered whole by
# another window, the full-screen saver sleeps until it shows again (frames
# are counted by its wake-ups, which a drawn frame is one of), then animates
# again.

# Voluntary context switches of all the saver's threads so far (timeout stands before it).
saver_wakeups() {
  local pid
  pid=$(pgrep -P "$saver_pid" -x glimmerdash) || return 1
  cat /proc/"$pid"/task/*/status | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'
}

# Wake-ups of the saver over <seconds>, in $wakeups.
count_wakeups() {  # <seconds>
  local before after
  before=$(saver_wakeups) && sleep "$1" && after=$(saver_wakeups) || { wakeups=""; return 1; }
  wakeups=$((after - before))
}

start_saver /s
if wait_until 'windows_named "Screen Saver"' 10; then
  sleep 1
  expect_animated_picture root "/s before it is covered"
  start_parent 800 600
  sleep 1
  # Drawing, it wakes at least once a frame: 90 times in 3 s.
  if count_wakeups 3 && [ "$wakeups" -lt 10 ]; then pass "/s covered whole: no frames ($wakeups wake-ups in 3 s)"; else
    fail "/s covered whole: still drawing (${wakeups:-no} wake-ups in 3 s)"
  fi
  kill "$parent_pid"
  wait "$parent_pid" 2>/dev/null
  sleep 0.5
  if count_wakeups 2 && [ "$wakeups" -ge 40 ]; then pass "/s shown again: frames ($wakeups wake-ups in 2 s)"; else
    fail "/s shown again: no frames (${wakeups:-no} wake-ups in 2 s)"
  fi
  expect_animated_picture root "/s shown again"
  running && pass "/s: covered and shown again, it runs on" || fail "/s: ended while covered"
  stop_saver
else
  fail "/s: no window titled \"Screen Saver\""
  stop_saver
fi
