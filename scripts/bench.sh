#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# Benchmarks on synthetic catalogues, measured against grep and ripgrep on the same index file
# in the same run:
#
#   scripts/bench.sh [RECORDS...]        (10000 50000 100000 1000000 unless told)
#
# For each size: generates the catalogue into build/bench-data/RECORDS (kept for later runs),
# times the index load alone (orvane-load-bench), runs the real program (orvane-bench) with a
# standard set of searches and header-click sorts, times `rg -c ';::;'`, `rg -c -i -F` and
# `grep -c -i -F` on the index file, and prints each figure with its target and ratio. The
# verdicts go by wall time, as the targets do; the CPU time of the process beside it tells what
# a busy machine added.
#
# Environment:
#   ORVANE_BENCH_BUILD  build folder (build/release, configured with the release preset,
#                       unless set); only the benchmark targets are built, with -j2
#   BENCH_RUNS          runs of each program and of each grep/rg, best taken (5 up to
#                       100,000 records, 3 above)
#   BENCH_SEED          generator seed (1)
#   BENCH_SHAPES        catalogue shapes to measure, space-separated (standard unless set; see
#                       orvane-gen-catalogue: long-names accents codes long-paths sparse utf8
#                       mixed products); each shape is generated into build/bench-data/SHAPE/RECORDS
#   BENCH_RTF           0 leaves out the RTF reader's section at the end (the reader on
#                       generated shapes, then the time to show sheets in the window)
#   BENCH_RTF_UNITS     units of each generated RTF shape (2500; the larger input has 4x)
#   FULLTEXT_DOCS, FULLTEXT_ONLY: the full-text part at the end (see there)
#   BENCH_SERVE, SERVE_ONLY: the web server under wrk, last (see there)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

sizes=("$@")
if [[ ${FULLTEXT_ONLY:-0} == 1 || ${SERVE_ONLY:-0} == 1 ]]; then
    sizes=()
elif [ ${#sizes[@]} -eq 0 ]; then
    sizes=(10000 50000 100000 1000000)
fi
for n in "${sizes[@]}"; do
    [[ $n =~ ^[0-9]+$ ]] || { echo "bench.sh: RECORDS must be whole numbers, not '$n'" >&2; exit 2; }
done
runs=${BENCH_RUNS:-3}
seed=${BENCH_SEED:-1}
build=${ORVANE_BENCH_BUILD:-build/release}
data="$root/build/bench-data"

command -v python3 >/dev/null || { echo "bench.sh: python3 is needed for the report" >&2; exit 1; }
if ! command -v rg >/dev/null; then
    echo "bench.sh: installing ripgrep" >&2
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y ripgrep >&2; else sudo apt-get install -y ripgrep >&2; fi
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    if [ "$build" = build/release ]; then
        cmake --preset release >/dev/null
    else
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_WERROR=ON >/dev/null
    fi
fi
cmake --build "$build" --target orvane-gen-catalogue orvane-load-bench orvane-bench -j2 >&2
gen="$build/bench/orvane-gen-catalogue"
loadbench="$build/bench/orvane-load-bench"
bench="$build/bench/orvane-bench"

# The standard searches. The code and name searches are selective (a few thousand matches in a
# million records); each is compared with rg/grep looking for the same literal in the file.
code_literal=K7
name_literal=novaseal
searches=(
    "code=k7"
    "name=novaseal"
    "name=zéph"
    "lang=Deutsch"
    "format=Safety Data Sheet"
    "subformat=OSHA/HCS"
    ""
)
# Sorted after the last search (the one that matches everything): a million rows at the top.
sorts=("Product" "Product Name" "Language" "Product SKU")

# Best wall time in ms of a command over $runs runs; the command's output is kept (GNU grep
# stops at the first match when it writes to /dev/null). Prints "ms output".
best_time() {
    local best="" out s e ms
    for ((i = 0; i < runs; i++)); do
        s=$(date +%s%N)
        out=$("$@" || true)
        e=$(date +%s%N)
        ms=$(( (e - s) / 1000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    printf '%d.%03d %s\n' $((best / 1000)) $((best % 1000)) "$out"
}
hyperfine_time() {
    # hyperfine sends output to a pipe with --output=pipe, so grep reads the whole file.
    local json
    json=$(mktemp)
    hyperfine --style none --warmup 1 --runs "$runs" --output=pipe --export-json "$json" \
        -- "$(printf '%q ' "$@")" >/dev/null 2>&1 || { rm -f "$json"; return 1; }
    python3 -c 'import json,sys; print("%.3f" % (json.load(open(sys.argv[1]))["results"][0]["min"]*1000))' "$json"
    rm -f "$json"
}
time_tool() {
    local line ms out
    line=$(best_time "$@")
    ms=${line%% *}
    out=${line#* }
    if command -v hyperfine >/dev/null && hf=$(hyperfine_time "$@"); then ms=$hf; fi
    printf '{"tool":%s,"ms":%s,"count":%s}\n' \
        "$(python3 -c 'import json,sys; print(json.dumps(" ".join(sys.argv[1:])))' "$@")" "$ms" "${out:-0}"
}

report=$(mktemp)
trap 'rm -f "$report"' EXIT

read -r -a shapes <<<"${BENCH_SHAPES:-standard}"
for shape in "${shapes[@]}"; do
for n in "${sizes[@]}"; do
    home="$data/$n"
    [ "$shape" = standard ] || home="$data/$shape/$n"
    if [ ! -f "$home/norvaviewer.txt" ] || [ "$gen" -nt "$home/norvaviewer.txt" ] ||
        [ "$(cat "$home/.seed" 2>/dev/null)" != "$seed" ]; then
        echo "generating $n records of shape $shape into $home" >&2
        "$gen" "$home" "$n" --seed "$seed" --shape "$shape"
        echo "$seed" >"$home/.seed"
    fi
    index="$home/norvaviewer.txt"
    echo "benchmarking $n records of shape $shape" >&2
    # Small catalogues cost little, and their few-millisecond figures need more tries to get
    # past a busy machine.
    runs=${BENCH_RUNS:-3}
    if [ -z "${BENCH_RUNS:-}" ] && [ "$n" -le 100000 ]; then runs=5; fi

    args=()
    for q in "${searches[@]}"; do args+=(--search "$q"); done
    for c in "${sorts[@]}"; do args+=(--sort "$c"); done
    {
        printf '{"size":%d,"bytes":%d,"loadavg":"%s"}\n' "$n" "$(stat -c %s "$index")" \
            "$(cut -d' ' -f1-3 /proc/loadavg)"
        for ((r = 0; r < runs; r++)); do
            ORVANE_BENCH_CPU=1 "$bench" "$home" "${args[@]}" | sed "s/^{/{\"run\":$r,\"size\":$n,\"program\":\"full\",/"
        done
        # The peak after start-up and one match-everything search, nothing else.
        ORVANE_BENCH_CPU=1 "$bench" "$home" --search "" | sed "s/^{/{\"size\":$n,\"program\":\"all\",/"
        # And after start-up alone, to tell whether the peak comes from the load or the search.
        "$bench" "$home" | sed "s/^{/{\"size\":$n,\"program\":\"start\",/"
        "$loadbench" "$home" --runs "$runs" | sed "s/^{/{\"size\":$n,\"program\":\"load\",/"
        for tool in "rg -c ;::;" "rg -c -i -F $code_literal" "grep -c -i -F $code_literal" \
            "rg -c -i -F $name_literal" "grep -c -i -F $name_literal"; do
            # shellcheck disable=SC2086
            time_tool $tool "$index" | sed "s/^{/{\"size\":$n,/"
        done
    } | sed "s/^{\"/{\"shape\":\"$shape\",\"/" >>"$report"
done
done

python3 - "$report" "$code_literal" "$name_literal" <<'EOF'
import json, os, sys
path, code_lit, name_lit = sys.argv[1:4]

def best(items, key="ms"):
    vals = [i[key] for i in items if key in i]
    return min(vals) if vals else None

def tool(size, prefix):
    for r in rows:
        if r.get("size") == size and r.get("tool", "").startswith(prefix):
            return r
    return None

allrows = [json.loads(l) for l in open(path) if l.strip()]
for shape in dict.fromkeys(r.get("shape", "standard") for r in allrows):
    rows = [r for r in allrows if r.get("shape", "standard") == shape]
    sizes = sorted({r["size"] for r in rows})
    print(f"\n######## catalogue shape: {shape} ########")
    summary = {}
    for size in sizes:
        mine = [r for r in rows if r.get("size") == size]
        nbytes = next(r["bytes"] for r in mine if "bytes" in r)
        full = [r for r in mine if r.get("program") == "full"]
        allrun = [r for r in mine if r.get("program") == "all"]
        load = [r for r in mine if r.get("program") == "load" and r["what"] == "load"]
        load_avg = next(r["loadavg"] for r in mine if "bytes" in r)
        print(f"\n== {size:,} records: norvaviewer.txt {nbytes / 1e6:.1f} MB "
              f"(load average {load_avg} on {os.cpu_count()} cores) ==")
        for m in {(r["title"], r["text"]) for r in mine if r.get("what") == "message"}:
            print(f"   message shown: [{m[0]}] {m[1]}")
        rg_sep = tool(size, "rg -c ;::;")
        rg_code = tool(size, f"rg -c -i -F {code_lit}")
        grep_code = tool(size, f"grep -c -i -F {code_lit}")
        rg_name = tool(size, f"rg -c -i -F {name_lit}")
        grep_name = tool(size, f"grep -c -i -F {name_lit}")
        for t in (rg_sep, rg_code, grep_code, rg_name, grep_name):
            print(f"   {t['tool'].rsplit(' ', 1)[0]:<38} {t['ms']:9.1f} ms   ({t['count']} lines)")

        # The performance targets hold for a million records (and 10 ms per search for 50,000); for
        # other sizes the ratio is shown without a verdict.
        big = size >= 1_000_000

        def line(label, ms, target=None, note="", key=None, applies=None, cpu=None):
            applies = big if applies is None else applies
            ok = "" if target is None else ("ok" if ms <= target else "MISSED") if applies else "(info)"
            tgt = "" if target is None else f"target <= {target:8.1f} ms  x{ms / target:5.2f}  {ok}"
            cpu_text = f"cpu {cpu:8.1f}" if cpu is not None else " " * 12
            print(f"   {label:<38} {ms:9.1f} ms {cpu_text}   {tgt} {note}")
            summary.setdefault(key or label, {})[size] = ms

        startups = [r for r in full + allrun if r["what"] == "startup"]
        startup = best(startups)
        line("start-up to Idle", startup, 400, cpu=best(startups, "cpu_ms"))
        load_ms = best(load)
        line("index load alone", load_ms, 8 * rg_sep["ms"], "(8 x rg ';::;')",
             cpu=best(load, "cpu_ms"))
        keys = [r for r in mine if r.get("program") == "load" and r["what"] == "keys"]
        if keys:
            line("search keys built at start-up", best(keys), None, f"({keys[0]['held_mb']:.1f} MB)",
                 cpu=best(keys, "cpu_ms"))
        searches = {}
        for r in full:
            if r["what"] == "search":
                searches.setdefault(r["query"], []).append(r)
        for q, items in searches.items():
            ms = best(items)
            matches = items[0]["matches"]
            target = None
            note = ""
            if q.startswith(f"code=") and q[5:].upper() == code_lit.upper():
                target = rg_code["ms"]
                note = f"(1 x rg -i -F {code_lit}; x{ms / grep_code['ms']:.2f} of grep)"
            elif q == f"name={name_lit}":
                target = rg_name["ms"]
                note = f"(1 x rg -i -F {name_lit}; x{ms / grep_name['ms']:.2f} of grep)"
            elif q == "":
                target = 300
            if size <= 50_000:
                target, note = 10, "(50,000 records: 10 ms)"
            name = f"search {q or '(everything)'}"
            line(f"{name} [{matches}]", ms, target, note, key=name, applies=big or size <= 50_000,
                 cpu=best(items, "cpu_ms"))
        sorts = {}
        for r in full:
            if r["what"] == "sort":
                sorts.setdefault(r["column"], []).append(r)
        for c, items in sorts.items():
            line(f"sort column {c}", best(items), 300, cpu=best(items, "cpu_ms"))
        rss = best([r for r in allrun if r["what"] == "rss"], "peak_mb")
        limit = 1.5 * nbytes / 1048576
        verdict = ("ok" if rss <= limit else "MISSED") if big else "(info)"
        print(f"   {'peak RSS (start-up + everything)':<38} {rss:9.1f} MB   target <= {limit:8.1f} MB  "
              f"x{rss / limit:5.2f}  {verdict}")
        summary.setdefault("peak RSS MB", {})[size] = rss
        start_rss = best([r for r in mine if r.get("program") == "start" and r["what"] == "rss"],
                         "peak_mb")
        print(f"   {'peak RSS (start-up alone)':<38} {start_rss:9.1f} MB")
        loadrss = best([r for r in mine if r.get("program") == "load" and r["what"] == "rss"], "peak_mb")
        held = load[0]["held_mb"] if load else 0
        print(f"   {'index store held / load-only peak':<38} {held:9.1f} MB / {loadrss:.1f} MB")
        mem = [r for r in mine if r.get("what") == "memory"]
        keys_mb = keys[0]["held_mb"] if keys else 0
        if mem:
            print(f"   {'memory: Qt + window / store / keys':<38} "
                  f"{best(mem, 'before_load_mb'):9.1f} MB / {best(mem, 'store_mb'):.1f} MB / "
                  f"{keys_mb:.1f} MB")
        for t, label in ((rg_sep, "rg ';::;'"), (rg_code, f"rg -i -F {code_lit}"),
                         (grep_code, f"grep -i -F {code_lit}")):
            summary.setdefault(label, {})[size] = t["ms"]

    if len(sizes) > 1:
        print("\n== growth (ms, MB); last column: growth from the first size per 10x records ==")
        print(f"   {'':<40}" + "".join(f"{s:>12,}" for s in sizes) + "   per 10x")
        import math
        for label, by in summary.items():
            vals = [by.get(s) for s in sizes]
            cells = "".join(f"{v:12.1f}" if v is not None else f"{'-':>12}" for v in vals)
            growth = ""
            if vals[0] and vals[-1] and sizes[-1] > sizes[0]:
                per10 = (vals[-1] / vals[0]) ** (1 / math.log10(sizes[-1] / sizes[0]))
                growth = f"{per10:8.1f}x"
            print(f"   {label[:40]:<40}{cells}   {growth}")
EOF

# ---- RTF reader -------------------------------------------------------------------------------
# Processor time of the RTF reader on generated documents of every risky construct at n and 4n
# units (the ratio stays near 4 when the time grows linearly), with the first screen's layout
# at the viewer's width and the longest layout step; then a 4 MB table read and laid out.
if [ "${BENCH_RTF:-1}" != 0 ] && [ "${SERVE_ONLY:-0}" != 1 ]; then
    cmake --build "$build" --target orvane-rtf -j2 >&2
    rtf="$build/tools/orvane-rtf"
    echo
    echo "== RTF reader: growth from n to 4n units (processor time) =="
    "$rtf" --time --units "${BENCH_RTF_UNITS:-2500}" --layout
    table="$data/rtf-table-3000.rtf"
    if [ ! -f "$table" ] || [ "$rtf" -nt "$table" ]; then
        mkdir -p "$data"
        "$rtf" --make-table 3000 "$table" >/dev/null
    fi
    echo
    echo "== RTF reader: a table of 3,000 rows, $(($(stat -c %s "$table") / 1000)) kB =="
    "$rtf" --time "$table" | sed '1s/^/read (wall) /; 1s/$/ ms/'

    # Time to show in the real window, under Xvfb when it is there (else offscreen): a 4 MB
    # sheet with a 3,000-row table, a 28 MB one with 20,000 rows, 4 MB of tiny paragraphs and
    # 4 MB of tiny cells, each opened by a double-click on its row.
    cmake --build "$build" --target orvane-show-bench -j2 >&2
    big="$data/rtf-table-20000.rtf"
    [ -f "$big" ] && [ "$big" -nt "$rtf" ] || "$rtf" --make-table 20000 "$big" >/dev/null
    paragraphs="$data/rtf-tiny-paragraphs.rtf"
    [ -f "$paragraphs" ] && [ "$paragraphs" -nt "$rtf" ] ||
        "$rtf" --make-shape tiny-paragraphs 620000 "$paragraphs" >/dev/null
    cells="$data/rtf-tiny-cells.rtf"
    [ -f "$cells" ] && [ "$cells" -nt "$rtf" ] ||
        "$rtf" --make-shape tiny-cells 25000 "$cells" >/dev/null
    show=("$build/bench/orvane-show-bench")
    if command -v xvfb-run >/dev/null; then
        show=(xvfb-run -a env QT_QPA_PLATFORM=xcb "${show[@]}")
    fi
    echo
    echo "== RTF sheets in the window: double-click to Idle, first screen, whole sheet (ms) =="
    printf '   %-28s %7s %15s %15s %17s %9s %9s\n' sheet MB "Idle wall/cpu" "screen wall/cpu" \
        "complete wall/cpu" "stall" "find"
    for sheet in "$table" "$big" "$paragraphs" "$cells"; do
        "${show[@]}" "$sheet" 2>/dev/null | python3 -c '
import json, os, sys
rows = [json.loads(l) for l in sys.stdin if l.startswith("{")]
show = next(r for r in rows if r["what"] == "show")
find = next((r for r in rows if r["what"] == "find"), {"find_ms": float("nan")})
print("   %-28s %7.1f %7.0f/%-7.0f %7.0f/%-7.0f %8.0f/%-8.0f %9.0f %9.0f" % (
    os.path.basename(show["file"]), show["bytes"] / 1e6, show["idle_ms"], show["idle_cpu_ms"],
    show["paint_ms"], show["paint_cpu_ms"], show["complete_ms"], show["complete_cpu_ms"],
    show["longest_stall_ms"], find["find_ms"]))'
    done
fi

# The full-text index ("Text in Document") on generated catalogues of realistic sheets, a
# quarter each RTF, HTML, PDF and TXT: the readers alone beside indexing (same files, same two
# threads), pdftotext over the same PDFs, the database's size beside the text it holds, and a
# one-word text search through the real window with the grid filled.
#   FULLTEXT_DOCS   sizes in documents ("1000 10000 100000" unless set; "" skips this part)
#   FULLTEXT_ONLY=1 skips the catalogue part above (give no RECORDS then)
read -r -a ft_sizes <<<"${FULLTEXT_DOCS-1000 10000 100000}"
[ "${SERVE_ONLY:-0}" = 1 ] && ft_sizes=()
if ((${#ft_sizes[@]} > 0)); then
    cmake --build "$build" --target orvane-fulltext-bench orvane-bench -j2 >&2
    ftbench="$build/bench/orvane-fulltext-bench"
    ftreport=$(mktemp)
    for n in "${ft_sizes[@]}"; do
        dir="$data/fulltext-$n"
        echo "full-text index on $n documents (generated into $dir on first use)" >&2
        {
            printf '{"size":%d,"what":"loadavg","text":"%s"}\n' "$n" "$(cut -d' ' -f1-3 /proc/loadavg)"
            "$ftbench" "$dir" "$n" --jobs 2 | sed "s/^{/{\"size\":$n,/"
            s=$(date +%s%N)
            find "$dir/home/1" -name '*.pdf' -print0 |
                xargs -0 -P2 -n50 sh -c 'for f; do pdftotext -q "$f" /dev/null; done' sh
            e=$(date +%s%N)
            printf '{"size":%d,"what":"pdftotext","ms":%d.%03d}\n' "$n" \
                $(((e - s) / 1000000)) $(((e - s) / 1000 % 1000))
            # The window builds its own index first (reported as text_index), then searches.
            "$bench" "$dir/home" --search "text=flammable" --search "text=flammable" \
                --search "text=P123" | sed "s/^{/{\"size\":$n,\"program\":\"window\",/"
        } >>"$ftreport"
    done
    python3 - "$ftreport" <<'PYEOF'
import json, math, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
sizes = sorted({r["size"] for r in rows})
growth = {}
for size in sizes:
    mine = [r for r in rows if r["size"] == size]
    get = lambda what: next((r for r in mine if r.get("what") == what), None)
    ext, idx, pdf = get("extract"), get("index"), get("pdftotext")
    print(f"\n== full-text index, {size:,} documents (load average {get('loadavg')['text']}) ==")
    print(f"   readers alone (2 threads)   {ext['ms']:10.1f} ms  cpu {ext['cpu_ms']:10.1f} ms"
          f"  text {ext['text_mb']:.1f} MB")
    print(f"   pdftotext on the PDFs alone {pdf['ms']:10.1f} ms")
    ratio = idx["cpu_ms"] / ext["cpu_ms"]
    load = (get("ratio") or {}).get("loadavg", "?")
    print(f"   indexing from nothing       {idx['ms']:10.1f} ms  cpu {idx['cpu_ms']:10.1f} ms"
          f"  x{idx['ms'] / ext['ms']:.2f} wall, x{ratio:.2f} cpu of the readers"
          f"  target x2  {'ok' if ratio <= 2 else 'MISSED'} (cpu; load after: {load})")
    print(f"   database                    {idx['db_mb']:10.1f} MB  x{idx['db_mb'] / ext['text_mb']:.2f}"
          f" of the text  target x1  {'ok' if idx['db_mb'] <= ext['text_mb'] else 'MISSED'}")
    print(f"   update, nothing changed     {get('update')['ms']:10.1f} ms")
    for r in mine:
        if r.get("what") == "text_search":
            print(f"   search {r['query']:<22} {r['ms']:10.1f} ms  cpu {r.get('cpu_ms', 0):6.1f} ms"
                  f"  [{r['matches']}] (index alone)")
    window = [r for r in mine if r.get("program") == "window" and r.get("what") == "search"]
    for r in window:
        target = 50 if size >= 100_000 else None
        verdict = "" if target is None else f"target <= 50 ms  {'ok' if r['ms'] <= 50 else 'MISSED'}"
        print(f"   window {r['query']:<22} {r['ms']:10.1f} ms  [{r['matches']}] {verdict}  {r['msg']}")
    ti = next((r for r in mine if r.get("what") == "text_index"), None)
    if ti:
        print(f"   window's background index   {ti['ms']:10.1f} ms")
    for label, value in (("index ms", idx["ms"]), ("index cpu ms", idx["cpu_ms"]),
                         ("readers cpu ms", ext["cpu_ms"]), ("db MB", idx["db_mb"]),
                         ("window search ms", window[0]["ms"] if window else None)):
        growth.setdefault(label, {})[size] = value
if len(sizes) > 1:
    print("\n== full-text growth; last column: per 10x documents ==")
    print(f"   {'':<20}" + "".join(f"{s:>12,}" for s in sizes) + "   per 10x")
    for label, by in growth.items():
        vals = [by.get(s) for s in sizes]
        cells = "".join(f"{v:12.1f}" if v is not None else f"{'-':>12}" for v in vals)
        per10 = ""
        if vals[0] and vals[-1]:
            per10 = f"{(vals[-1] / vals[0]) ** (1 / math.log10(sizes[-1] / sizes[0])):8.1f}x"
        print(f"   {label:<20}{cells}   {per10}")
PYEOF
    rm -f "$ftreport"
fi

# The web server (orvane-serve) under wrk on 127.0.0.1, beside the same requests answered in the
# process: a code search, a text search and a sheet page at 1, 16 and 64 connections, a search
# beside 1,000 idle or slow connections, and the server's memory beside the viewer's
# (bench/serve_bench.sh; needs wrk, which ORVANE_SETUP_EXTRA=1 scripts/setup.sh installs).
#   BENCH_SERVE     sizes in records ("100000 1000000" unless set; "" skips this part)
#   SERVE_ONLY=1    runs this part alone (give no RECORDS then)
#   SERVE_SECONDS   each wrk run's length (20)
read -r -a serve_sizes <<<"${BENCH_SERVE-100000 1000000}"
if ((${#serve_sizes[@]} > 0)); then
    "$root/bench/serve_bench.sh" "$build" "$data" "${serve_sizes[@]}"
fi
