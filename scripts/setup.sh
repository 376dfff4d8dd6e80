# Sourced by run.sh and test.sh: installs the Debian packages the build needs
# when any is missing (as root), or says how to and stops.

# apt-get that waits while another install holds the package manager's
# locks, instead of failing at once: the dpkg lock through apt's own
# timeout, the package-list lock of "update" by trying again.
brv_apt() {
  local log status
  log=$(mktemp)
  for _ in $(seq 120); do
    status=0
    apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$log" || status=$?
    cat "$log" >&2
    if [ "$status" -eq 0 ] || ! grep -q 'Could not get lock' "$log"; then
      rm -f "$log"
      return "$status"
    fi
    echo "Another package manager is running; waiting for it to finish."
    sleep 5
  done
  rm -f "$log"
  return 1
}

brv_packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
              qt6-base-dev qt6-websockets-dev liblo-dev clang libclang-rt-14-dev
              liblo-tools python3 chromium chromium-driver ser2net dpkg-dev file
              jackd2 libjack-jackd2-dev libltc-dev iproute2 locales libssl-dev
              lintian help2man appstream debootstrap systemd man-db clang-format)
brv_missing=()
for p in "${brv_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || brv_missing+=("$p")
done
if [ ${#brv_missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${brv_missing[*]}"
    brv_apt update
    DEBIAN_FRONTEND=noninteractive brv_apt install -y "${brv_missing[@]}"
  else
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y ${brv_missing[*]}"
    exit 1
  fi
fi
unset brv_missing
