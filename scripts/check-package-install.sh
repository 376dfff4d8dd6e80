#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 root made with
# debootstrap and runs each program's --help and --version there, as the
# package's users will. Needs root and the Debian archive: it says so and
# exits 77 (skipped) when the archive cannot be reached.
#   scripts/check-package-install.sh [PACKAGE.deb]   (default: build-deb's)
# BRV_DEBIAN_MIRROR chooses the archive (default http://deb.debian.org/debian).
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "${1:-$(ls build-deb/brelvana_*.deb)}")
mirror=${BRV_DEBIAN_MIRROR:-http://deb.debian.org/debian}
skip() { echo "skipped: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "debootstrap and chroot need root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
# A quick look for the archive, so that an offline machine skips at once.
if ! timeout 20 bash -c "exec 3<>/dev/tcp/$(echo "$mirror" | sed -E 's|^[a-z]+://([^/:]+).*|\1|')/80" 2>/dev/null; then
  skip "the archive $mirror cannot be reached"
fi

root=$(mktemp -d /var/tmp/brelvana-root-XXXXXX)
chmod 755 "$root" # apt's download user must reach its folders
cleanup() {
  for m in proc dev/pts dev; do umount "$root/$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
echo "== a clean Debian 12 root in $root"
if ! debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1; then
  tail -n 20 "$root.log"; rm -f "$root.log"
  skip "debootstrap could not fetch Debian 12 from $mirror"
fi
rm -f "$root.log"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

echo "== installing $(basename "$deb") with its dependencies"
cp "$deb" "$root/tmp/"
chroot "$root" apt-get update -q >/dev/null
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "/tmp/$(basename "$deb")" >/dev/null

echo "== each program's --help and --version in the clean root"
status=0
for program in /usr/bin/brelvana /usr/bin/brelvana-play /usr/lib/brelvana/lumivex-sim; do
  for option in --help --version; do
    if out=$(chroot "$root" env QT_QPA_PLATFORM=offscreen "$program" "$option" 2>&1); then
      echo "$program $option: $(echo "$out" | head -n 1)"
    else
      echo "$program $option FAILED:"; echo "$out"; status=1
    fi
  done
done
exit $status
