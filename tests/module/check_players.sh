#!/usr/bin/env bash
# Loads the module in two players we did not write, openmpt123 and xmp: both must take
# it, report at least 15 orders and agree on its length within one row.
#   check_players.sh <module> <seconds per row>
set -euo pipefail
module=$1
row_seconds=$2

openmpt_info=$(openmpt123 --info "$module" 2>&1)
openmpt_orders=$(sed -n 's/^Orders\.*: *//p' <<<"$openmpt_info")
openmpt_duration=$(sed -n 's/^Duration\.*: *//p' <<<"$openmpt_info")  # mm:ss.mmm
openmpt_seconds=$(awk -F: '{ printf "%.3f", $1 * 60 + $2 }' <<<"$openmpt_duration")

xmp_info=$(xmp --load-only -v "$module" 2>&1)
xmp_orders=$(sed -n 's/^Module length *: *\([0-9]*\) patterns.*/\1/p' <<<"$xmp_info")
# xmp prints its estimate in whole seconds; its rendered length is exact to a tick.
xmp_bytes=$(xmp --nocmd -q -f 44100 -o - "$module" 2>/dev/null | wc -c)
xmp_seconds=$(awk -v b="$xmp_bytes" 'BEGIN { printf "%.3f", b / (44100 * 4) }')

echo "openmpt123: orders $openmpt_orders, duration $openmpt_seconds s"
echo "xmp:        orders $xmp_orders, rendered $xmp_seconds s ($(sed -n 's/^Duration *: *//p' <<<"$xmp_info"))"

fail=0
[[ "$openmpt_orders" =~ ^[0-9]+$ && "$openmpt_orders" -ge 15 ]] || { echo "openmpt123 sees fewer than 15 orders"; fail=1; }
[[ "$xmp_orders" =~ ^[0-9]+$ && "$xmp_orders" -ge 15 ]] || { echo "xmp sees fewer than 15 orders"; fail=1; }
awk -v a="$openmpt_seconds" -v b="$xmp_seconds" -v r="$row_seconds" \
  'BEGIN { d = a - b; if (d < 0) d = -d; exit !(a > 0 && d <= r) }' ||
  { echo "the players disagree on the length by more than a row"; fail=1; }
exit $fail
