#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# The web server under load: wrk against the real orvane-serve on 127.0.0.1, beside the same
# requests answered in the process without HTTP (orvane-serve-bench inprocess):
#
#   bench/serve_bench.sh BUILD DATA RECORDS...      (scripts/bench.sh runs it: BENCH_SERVE)
#
# For each size: a generated catalogue in DATA/serve-RECORDS (kept), with a small RTF sheet for
# every 100th record and the catalogue's own full-text index (orvane-serve-bench prepare). Then
# a code search, a text search and a sheet page, each at 1, 16 and 64 connections for
# SERVE_SECONDS (20) seconds: requests a second, p50, p99, errors; the same code search at one
# connection while 1,000 idle or slow connections are held; the server's peak memory, and the
# viewer's (orvane-bench on the same catalogue and searches). Each figure beside its target.
set -euo pipefail
build=$1
data=$2
shift 2
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=${SERVE_SECONDS:-20}
seed=${BENCH_SEED:-1}
command -v wrk >/dev/null || { echo "serve_bench.sh: wrk is needed (ORVANE_SETUP_EXTRA=1 scripts/setup.sh)" >&2; exit 1; }
cmake --build "$build" --target orvane-gen-catalogue orvane-serve orvane-serve-bench orvane-bench -j2 >&2
gen="$build/bench/orvane-gen-catalogue"
server="$build/src/serve/orvane-serve"
servebench="$build/bench/orvane-serve-bench"
viewer="$build/bench/orvane-bench"
report=$(mktemp)
work=$(mktemp -d)
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$work" "$report"
}
trap cleanup EXIT

# The server's processor time so far (clock ticks), and the machine's busy and idle ticks.
server_ticks() { awk '{print $14 + $15}' "/proc/$server_pid/stat"; }
machine_ticks() { awk '/^cpu / {print $2 + $3 + $4 + $7 + $8, $5 + $6}' /proc/stat; }

# One wrk run as a JSON line: requests a second, latency percentiles in ms, errors, and the
# server's processor time a request (and how idle the machine was meanwhile: other programs
# share its cores).
run_wrk() {
    local size=$1 name=$2 connections=$3 url=$4 extra=${5:-}
    local threads=$((connections < 2 ? 1 : 2))
    local before machine_before
    before=$(server_ticks)
    machine_before=$(machine_ticks)
    wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 10s --latency "$url" >"$work/wrk.out"
    python3 - "$size" "$name" "$connections" "$extra" "$work/wrk.out" "$before" "$(server_ticks)" \
        "$machine_before" "$(machine_ticks)" "$(getconf CLK_TCK)" "$seconds" <<'PYEOF' >>"$report"
import json, re, sys
text = open(sys.argv[5]).read()
tick_ms = 1000.0 / float(sys.argv[10])
server_ms = (float(sys.argv[7]) - float(sys.argv[6])) * tick_ms
busy0, idle0 = map(float, sys.argv[8].split())
busy1, idle1 = map(float, sys.argv[9].split())
idle_share = (idle1 - idle0) / max(1.0, (busy1 - busy0) + (idle1 - idle0))
def ms(value, unit):
    return float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0, "m": 60000.0}[unit]
lat = {m.group(1): ms(m.group(2), m.group(3))
       for m in re.finditer(r"^\s+(50|75|90|99)%\s+([\d.]+)(us|ms|s|m)\s*$", text, re.M)}
rps = float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
sock = re.search(r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)", text)
errors = sum(int(g) for g in sock.groups()) if sock else 0
non2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", text)
errors += int(non2xx.group(1)) if non2xx else 0
requests = rps * float(sys.argv[11])
print(json.dumps({"size": int(sys.argv[1]), "what": "wrk", "name": sys.argv[2],
                  "connections": int(sys.argv[3]), "extra": sys.argv[4], "rps": rps,
                  "p50": lat.get("50"), "p99": lat.get("99"), "errors": errors,
                  "server_cpu_ms": server_ms / requests if requests else None,
                  "idle": idle_share}))
PYEOF
}

for n in "$@"; do
    home="$data/serve-$n"
    if [ ! -f "$home/norvaviewer.txt" ] || [ "$(cat "$home/.seed" 2>/dev/null)" != "$seed" ]; then
        echo "generating $n records into $home" >&2
        rm -rf "$home"
        "$gen" "$home" "$n" --seed "$seed"
        echo "$seed" >"$home/.seed"
    fi
    echo "sheets and the full-text index for $n records" >&2
    prepared=$("$servebench" prepare "$home" --every 100)
    sed "s/^{/{\"size\":$n,/" <<<"$prepared" >>"$report"
    id=$(python3 -c 'import json,sys
for l in sys.stdin:
    r = json.loads(l)
    if r["what"] == "sheet": print(r["id"])' <<<"$prepared")
    code="/search?code=k7"
    text="/search?text=flammable"
    page="/doc/$id"
    printf '{"size":%d,"what":"loadavg","text":"%s"}\n' "$n" "$(cut -d' ' -f1-3 /proc/loadavg)" >>"$report"
    echo "in process: $n records" >&2
    "$servebench" inprocess "$home" --target "$code" --target "$text" --target "$page" --runs 30 |
        sed "s/^{/{\"size\":$n,/" >>"$report"

    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    XDG_CACHE_HOME="$work/cache" "$server" "$home" --listen "127.0.0.1:$port" 2>"$work/serve.log" &
    server_pid=$!
    base="http://127.0.0.1:$port"
    for _ in $(seq 1 6000); do
        if python3 -c 'import sys, urllib.request
sys.exit(0 if b"complete: " in urllib.request.urlopen(sys.argv[1], timeout=2).read() else 1)' \
            "$base/status" 2>/dev/null; then break; fi
        sleep 0.1
    done
    for name in code text page; do
        case $name in code) url="$base$code" ;; text) url="$base$text" ;; page) url="$base$page" ;; esac
        for c in 1 16 64; do
            echo "wrk: $n records, $name, $c connections" >&2
            run_wrk "$n" "$name" "$c" "$url"
        done
    done
    echo "wrk: $n records, code search beside 1,000 idle or slow connections" >&2
    "$root/bench/slow_clients.py" 127.0.0.1 "$port" 1000 $((seconds + 8)) >"$work/slow.out" &
    slow_pid=$!
    sleep 5
    run_wrk "$n" code 1 "$base$code" slow
    wait "$slow_pid" || true
    printf '{"size":%d,"what":"slow_open","count":%s}\n' "$n" "$(cat "$work/slow.out")" >>"$report"
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$server_pid/status")
    printf '{"size":%d,"what":"server_rss","peak_mb":%s}\n' "$n" "$(python3 -c "print($peak / 1024)")" >>"$report"
    kill "$server_pid"
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
    echo "the viewer on $n records" >&2
    "$viewer" "$home" --search "code=k7" --search "text=flammable" |
        sed "s/^{/{\"size\":$n,\"program\":\"viewer\",/" >>"$report"
done

python3 - "$report" <<'PYEOF'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
for size in sorted({r["size"] for r in rows}):
    mine = [r for r in rows if r["size"] == size]
    get = lambda what, **kw: [r for r in mine if r.get("what") == what and
                              all(r.get(k) == v for k, v in kw.items())]
    load = get("loadavg")[0]["text"]
    sheets = get("sheets")[0]
    print(f"\n== orvane-serve, {size:,} records ({sheets['documents']:,} sheets; load average {load}) ==")
    inproc = {r["target"].split("?")[0].split("/")[1] + ("-text" if "text=" in r["target"] else ""): r
              for r in get("inprocess")}
    names = {"code": inproc.get("search"), "text": inproc.get("search-text"), "page": inproc.get("doc")}
    for name, label in (("code", "code search"), ("text", "text search"), ("page", "sheet page")):
        ip = names[name]
        found = f", {ip['matches']:,} matches" if ip.get("matches", -1) >= 0 else ""
        print(f"   {label}: in process {ip['ms']:.2f} ms wall, {ip['cpu_ms']:.2f} ms processor"
              f" ({ip['bytes']:,} bytes{found})")
        allowed = 2 * 1000.0 / ip["cpu_ms"] if ip["cpu_ms"] > 0 else float("inf")
        for r in get("wrk", name=name, extra=""):
            c = r["connections"]
            verdict = ""
            if c == 1:
                ok = r["p50"] <= ip["ms"] + 1
                verdict = f"target p50 <= {ip['ms'] + 1:.2f} ms {'ok' if ok else 'MISSED'}"
            elif c == 64:
                ok = r["rps"] >= 0.8 * allowed
                verdict = (f"target >= {0.8 * allowed:.0f}/s (80% of 2 cores / {ip['cpu_ms']:.2f} ms)"
                           f" {'ok' if ok else 'MISSED'}")
            errors = "no error" if r["errors"] == 0 else f"{r['errors']} ERRORS"
            print(f"     {c:>2} connections: {r['rps']:9.1f}/s  p50 {r['p50']:8.2f} ms"
                  f"  p99 {r['p99']:8.2f} ms  {errors}  {verdict}")
            print(f"        server {r['server_cpu_ms']:.3f} ms of processor a request,"
                  f" machine {100 * r['idle']:.0f}% idle meanwhile")
    base = get("wrk", name="code", connections=1, extra="")[0]
    slow = get("wrk", name="code", extra="slow")[0]
    opened = get("slow_open")[0]["count"]
    delay = slow["p99"] - base["p50"]
    print(f"   code search beside {opened} idle or slow connections: p50 {slow['p50']:.2f} ms,"
          f" p99 {slow['p99']:.2f} ms (alone p50 {base['p50']:.2f}, p99 {base['p99']:.2f});"
          f" delay at p99 {delay:.2f} ms  target <= 100 ms {'ok' if delay <= 100 else 'MISSED'}")
    server = get("server_rss")[0]["peak_mb"]
    viewer = [r for r in mine if r.get("program") == "viewer" and r.get("what") == "rss"]
    vpeak = viewer[0]["peak_mb"] if viewer else None
    inproc_peak = get("rss")[0]["peak_mb"] if get("rss") else None
    line = f"   memory: server peak {server:.0f} MB"
    if vpeak:
        line += f", viewer peak {vpeak:.0f} MB  target server <= viewer {'ok' if server <= vpeak else 'MISSED'}"
    if inproc_peak:
        line += f" (the work alone, in process: {inproc_peak:.0f} MB)"
    print(line)
PYEOF
