#!/bin/bash
# The lookups of a database on a medium throttled to CD speed: the first,
# found and missing, each beside a plain binary search of the index file on
# the same medium; a run of ten lookups and a missing one; when the index
# image read in the background became whole, and the run again after that.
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
missing=${calls[10]}
unset 'calls[10]'

# The number in the line that starts with $2 in the output $1.
figure() { awk -v start="$2" 'index($0, start) == 1 { sub(/^.*: /, ""); print $1 + 0; exit }' <<< "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# A new group's first reads pass in a burst, which would favour whatever is
# measured first: spend it.
throttled "$bench" plain "$work/mnt" "${calls[9]}" > /dev/null

# A first lookup beside the plain search, three times each in turn; the
# medium passes its reads in bursts, which moves each figure by up to a tenth
# of a second, so the medians are compared.
median() { sort -n | sed -n 2p; }
first_lookups() {  # CALL [missing]
    local plains="" lookups="" plain lookup
    for _ in 1 2 3; do
        plain=$(throttled "$bench" plain "$work/mnt" "$1" ${2:+missing})
        echo "$plain" >&2
        lookup=$(throttled "$bench" lookup "$work/mnt" ${2:+--missing} "$1")
        echo "$lookup" | head -1 >&2
        plains+="$(figure "$plain" "plain search:")"$'\n'
        lookups+="$(figure "$lookup" "lookup 1")"$'\n'
    done
    ratio "$(median <<< "$lookups")" "$(median <<< "$plains")"
}

echo "== the first lookup, found: ${calls[0]}"
found_ratio=$(first_lookups "${calls[0]}")
echo "== the first lookup, missing: $missing"
missing_ratio=$(first_lookups "$missing" missing)
echo "== ten lookups and a missing one"
run=$(throttled "$bench" lookup "$work/mnt" "${calls[@]}" --missing "$missing")
echo "$run"

echo "== summary"
echo "first lookup / plain search (medians of three): found ${found_ratio}x, missing ${missing_ratio}x"
echo "first lookup: $(figure "$run" "lookup 1:") ms, second: $(figure "$run" "lookup 2:") ms," \
     "tenth: $(figure "$run" "lookup 10:") ms, missing: $(figure "$run" "lookup 11 (missing):") ms;" \
     "the run of ${#calls[@]} and a missing one: $(figure "$run" "all ") ms"
whole=$(figure "$run" "index image whole:")
echo "index image whole: ${whole:-never} ms after the first lookup;" \
     "after that the second lookup: $(figure "$run" "after the image: lookup 2:") ms," \
     "the tenth: $(figure "$run" "after the image: lookup 10:") ms"
