# Sourced by the test scripts that run programs in a folder of their own:
# fail() counts failures, $work is that folder (the current one), and the
# processes whose ids are in pids end with the script.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
pids=()
# shellcheck source=child_process.sh
. "$(dirname "${BASH_SOURCE[0]}")/child_process.sh"
cleanup() {
  for pid in "${pids[@]}"; do child_running "$pid" && kill -9 "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
