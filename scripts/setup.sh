# Sourced by run.sh and test.sh: installs the Debian packages the build needs
# when any is missing (as root), or says how to and stops.
brv_packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
              qt6-base-dev clang libclang-rt-14-dev dpkg-dev file)
brv_missing=()
for p in "${brv_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || brv_missing+=("$p")
done
if [ ${#brv_missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${brv_missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${brv_missing[@]}"
  else
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y ${brv_missing[*]}"
    exit 1
  fi
fi
unset brv_missing
