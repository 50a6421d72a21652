#!/bin/bash
# The first and the tenth lookup of a database on a medium throttled to CD
# speed, beside a plain binary search of its index file on the same medium.
# Run as root, outside CI: it makes a loop-mounted file system, limits its
# reads through the block-I/O cgroup and drops the page cache before each run.
#
#   bench/first_lookup_slow_media.sh [BUILD_DIR [RECORDS]]
#   (BUILD_DIR: a build without sanitizers, default build/rel; RECORDS: 1000000)
# READ_BPS and READ_IOPS override the limits (default 4000000 and 20).
set -euo pipefail

build=$(realpath "${1:-build/rel}")
records=${2:-1000000}
read_bps=${READ_BPS:-4000000}
read_iops=${READ_IOPS:-20}
mkdb="$build/tools/wexonda-mkdb"
bench="$build/bench/bench_lookup_first"

[ "$(id -u)" = 0 ] || { echo "run as root" >&2; exit 1; }
for tool in "$mkdb" "$bench"; do
    [ -x "$tool" ] || { echo "missing $tool (cmake --build $build --target wexonda-mkdb bench_lookup_first)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/wexonda_slow_media.XXXXXX)
device=""
group=""
cleanup() {
    mountpoint -q "$work/mnt" && umount "$work/mnt"
    [ -n "$device" ] && losetup -d "$device"
    [ -n "$group" ] && [ -d "$group" ] && rmdir "$group"
    rm -rf "$work"
}
trap cleanup EXIT

echo "database: $records records"
"$mkdb" --synthetic "$records" --out "$work/db" > /dev/null
megabytes=$(( $(du -sm "$work/db" | cut -f1) * 2 + 64 ))
truncate -s "${megabytes}M" "$work/cd.img"
mkfs.ext4 -q -F "$work/cd.img"
# Direct I/O: the loop device's reads are not served from the backing
# file's page cache, only from the device.
device=$(losetup --find --show --direct-io=on "$work/cd.img")
mkdir "$work/mnt"
mount -o noatime "$device" "$work/mnt"
# Dated in the past, as the files of a CD are.
touch -d '2 days ago' "$work"/db/ham0/*
cp -rp "$work/db/ham0" "$work/mnt/"
sync
majmin=$(lsblk -ndo MAJ:MIN "$device" | tr -d ' ')

# The read limits: cgroup v2's io.max where the io controller is there,
# else cgroup v1's blkio throttle.
unified=/sys/fs/cgroup
[ -f "$unified/cgroup.controllers" ] || unified=/sys/fs/cgroup/unified
if [ -f "$unified/cgroup.controllers" ] && grep -qw io "$unified/cgroup.controllers"; then
    echo +io > "$unified/cgroup.subtree_control" 2>/dev/null || true
    group="$unified/wexonda_slow_media.$$"
    mkdir "$group"
    echo "$majmin rbps=$read_bps riops=$read_iops" > "$group/io.max"
    echo "limits: cgroup v2 io.max on $device ($majmin): $read_bps bytes/s, $read_iops reads/s"
elif [ -d /sys/fs/cgroup/blkio ]; then
    group="/sys/fs/cgroup/blkio/wexonda_slow_media.$$"
    mkdir "$group"
    echo "$majmin $read_bps" > "$group/blkio.throttle.read_bps_device"
    echo "$majmin $read_iops" > "$group/blkio.throttle.read_iops_device"
    echo "limits: cgroup v1 blkio throttle on $device ($majmin): $read_bps bytes/s, $read_iops reads/s"
else
    echo "no block-I/O cgroup to limit reads with" >&2
    exit 1
fi

# Runs a command in the limited group with the page cache dropped.
throttled() {
    sync
    echo 3 > /proc/sys/vm/drop_caches
    bash -c 'echo $$ > "$0/cgroup.procs" && exec "$@"' "$group" "$@"
}

mapfile -t calls < <("$bench" calls "$work/mnt" 10)
throttled "$bench" plain "$work/mnt" "${calls[0]}"
throttled "$bench" lookup "$work/mnt" "${calls[@]}"
