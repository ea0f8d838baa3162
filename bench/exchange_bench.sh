#!/usr/bin/env bash
# kv6c export (xml, json, tjp, svg, html) and kv6c import of a 250-task project as whole processes, each
# against /bin/true run in turn with it (A B A B ...); then tj3 scheduling the exported .tjp; then
# kv6c import of hostile Project XML files (each 16 MB or less) with their time and peak memory.
#
#   bash bench/exchange_bench.sh [RUNS]      (RUNS of each side, default 21, after one warm-up)
#
# Builds kv6c and the network generator in build-bench/ (Release; or $KV6_BENCH_BUILD) and works
# in a temporary folder. The import writes its project through the package's journaled save,
# and an export syncs its new output file before it takes the old one's place; those fsync
# calls are the disk's time: the folder is put on /dev/shm when there is one, so that the
# figure is the program's own; KV6_BENCH_DIR names another place.
set -euo pipefail
runs=${1:-21}
source "$(dirname "$0")/common.sh"
bench_build

base=${KV6_BENCH_DIR:-}
[ -z "$base" ] && [ -d /dev/shm ] && base=/dev/shm
bench_network "$base" >/dev/null
kv6c="$build/kv6c"
"$kv6c" --status-date 1987-03-02 export B:BIG --format xml --output big.xml

# One line: the command's median, /bin/true's median, and the median of the paired differences.
versus_true() {
  local label=$1
  shift
  local a=() b=() d=()
  "$@" >/dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    local ta tb
    ta=$(time_us "$@")
    tb=$(time_us /bin/true)
    a+=("$ta")
    b+=("$tb")
    d+=($((ta - tb)))
  done
  printf '%-28s median %s ms, /bin/true %s ms, paired difference %s ms (%d runs)\n' "$label" \
    "$(printf '%s\n' "${a[@]}" | median)" "$(printf '%s\n' "${b[@]}" | median)" \
    "$(printf '%s\n' "${d[@]}" | median)" "$runs"
}

versus_true "export xml (250 tasks)" "$kv6c" --status-date 1987-03-02 export B:BIG --format xml --output out.xml
versus_true "export json" "$kv6c" --status-date 1987-03-02 export B:BIG --format json --output out.json
versus_true "export tjp" "$kv6c" --status-date 1987-03-02 export B:BIG --format tjp --output out.tjp
versus_true "export svg" "$kv6c" --status-date 1987-03-02 export B:BIG --format svg --output out.svg
versus_true "export html" "$kv6c" --status-date 1987-03-02 export B:BIG --format html --output out.html
versus_true "import xml (250 tasks)" "$kv6c" --status-date 1987-03-02 import big.xml --as B:BACK --force
versus_true "kv6c print (for scale)" "$kv6c" --status-date 1987-03-02 print B:BIG B:BIGCSV --output big.csv

if command -v tj3 >/dev/null 2>&1; then
  mkdir -p tj3-out
  printf 'taskreport dates "dates" {\n  formats csv\n  columns id, start, end\n}\n' >>out.tjp
  versus_true "tj3 on the exported tjp" tj3 --silent --no-color --output-dir tj3-out out.tjp
else
  echo "tj3: not installed, skipped (apt-get install tj3)"
fi

# Hostile files, each answered with a refusal or with a plan of few lines: time and peak memory
# of the whole process.
project() { printf '<Project xmlns="http://schemas.microsoft.com/project"><StartDate>2024-03-04T08:00:00</StartDate>'; }
{
  project
  printf '<Tasks><Task><UID>1</UID><Summary>1</Summary><OutlineLevel>1</OutlineLevel>'
  awk 'BEGIN { for (k = 2; k < 40002; k++) printf "<PredecessorLink><PredecessorUID>%d</PredecessorUID></PredecessorLink>", k }'
  printf '</Task>'
  awk 'BEGIN { for (k = 2; k < 40002; k++) printf "<Task><UID>%d</UID><OutlineLevel>2</OutlineLevel></Task>", k }'
  printf '</Tasks></Project>'
} >wide_summary.xml
{
  project
  printf '<Tasks>'
  awk 'BEGIN { for (k = 1; k <= 60000; k++) printf "<Task><UID>%d</UID><Name>Task %d</Name></Task>", k, k }'
  printf '</Tasks><Assignments>'
  awk 'BEGIN { for (k = 1; k <= 120000; k++) printf "<Assignment><TaskUID>%d</TaskUID></Assignment>", k }'
  printf '</Assignments></Project>'
} >many_tasks.xml
{
  project
  printf '<Tasks>'
  awk 'BEGIN { for (k = 1; k <= 240; k++) printf "<Task><UID>%d</UID><ID>%d</ID><Name>T</Name></Task>", k, k;
               printf "<Task><UID>999</UID><Summary>1</Summary><OutlineLevel>0</OutlineLevel></Task><Task><UID>1000</UID>";
               for (k = 0; k < 19000; k++) printf "<PredecessorLink><PredecessorUID>%d</PredecessorUID></PredecessorLink>", 1 + k % 240;
               printf "</Task>" }'
  printf '</Tasks></Project>'
} >many_links.xml
{
  project
  awk 'BEGIN { for (k = 0; k < 4000000; k++) printf "<a/>" }'
  printf '</Project>'
} >elements.xml
{
  # 99 nested summaries around 150 tasks, and a summary of 100 tasks with links of every type,
  # in periods and in percent, to each of the 99: millions of conversions of links, few lines.
  project
  printf '<Tasks>'
  awk 'BEGIN { for (l = 1; l < 100; l++) printf "<Task><UID>%d</UID><Summary>1</Summary><OutlineLevel>%d</OutlineLevel></Task>", 1000 + l, l;
               for (k = 1; k <= 150; k++) printf "<Task><UID>%d</UID><ID>%d</ID><OutlineLevel>100</OutlineLevel><Duration>PT8H0M0S</Duration></Task>", k, k;
               printf "<Task><UID>5000</UID><Summary>1</Summary><OutlineLevel>1</OutlineLevel>";
               for (l = 1; l < 100; l++) for (t = 0; t < 4; t++) for (f = 7; f <= 19; f += 12)
                 printf "<PredecessorLink><PredecessorUID>%d</PredecessorUID><Type>%d</Type><LinkLag>10</LinkLag><LagFormat>%d</LagFormat></PredecessorLink>", 1000 + l, t, f;
               printf "</Task>";
               for (k = 151; k <= 250; k++) printf "<Task><UID>%d</UID><ID>%d</ID><OutlineLevel>2</OutlineLevel><Duration>PT8H0M0S</Duration></Task>", k, k }'
  printf '</Tasks></Project>'
} >summary_links.xml
{
  # A summary of 250 tasks with 19900 links to no task: each named once, not once for each task.
  project
  printf '<Tasks><Task><UID>9000</UID><Summary>1</Summary><OutlineLevel>1</OutlineLevel>'
  awk 'BEGIN { for (k = 0; k < 19900; k++) printf "<PredecessorLink><PredecessorUID>%d</PredecessorUID></PredecessorLink>", 100000 + k;
               printf "</Task>";
               for (k = 1; k <= 250; k++) printf "<Task><UID>%d</UID><ID>%d</ID><OutlineLevel>2</OutlineLevel></Task>", k, k }'
  printf '</Tasks></Project>'
} >summary_unknown_links.xml
for f in wide_summary many_tasks many_links elements summary_links summary_unknown_links; do
  bytes=$(wc -c <"$f.xml")
  /usr/bin/time -f "%e %M" -o time.txt "$kv6c" import "$f.xml" --as B:HOSTILE --force >/dev/null 2>err.txt || true
  read -r seconds kb < <(tail -n 1 time.txt)
  printf '%-14s %9d bytes: %s s, peak %d MB: %s\n' "$f" "$bytes" "$seconds" $((kb / 1024)) "$(head -c 90 err.txt | tr -d '\n')"
done
