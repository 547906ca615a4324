#!/usr/bin/env bash
# The log of a killed tool reaches the host: the real program (build/etebligat) runs the
# e-notification check against the training site under a virtual display, is killed with
# SIGKILL once the first envelope has been opened, and is started again for the same host
# database and company. The first run's lines must reach E_TEBLIGAT_LOG once, in order, before
# the second run's, followed by the line that says the previous run ended without closing; all
# rows marked as handed back, and no journal left.
set -uo pipefail
SRC=${ETB_SOURCE_DIR:?}
BUILD=${ETB_BINARY_DIR:?}
WORK=$(mktemp -d /tmp/etb-journal-kill.XXXXXX)
SITE_PID="" XVFB_PID="" TOOL_PID=""
cleanup() {
    for p in $TOOL_PID $XVFB_PID $SITE_PID; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap "exit 1" TERM INT
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/tool.log" ] && tail -20 "$WORK/tool.log" >&2; exit 1; }

mkdir -p "$WORK/data" "$WORK/xdg"
"$SRC/tools/make-host-db.sh" "$WORK" >/dev/null || fail "no host database"
"$BUILD/training-site" --scenario "$SRC/tests/site/scenarios/demo.json" >"$WORK/site.log" 2>"$WORK/site.err" &
SITE_PID=$!
for _ in $(seq 100); do [ -s "$WORK/site.log" ] && break; sleep 0.1; done
read -r APP_URL PORTAL_URL < <(head -n 1 "$WORK/site.log")
[ -n "${APP_URL:-}" ] || fail "the training site did not start"

for n in $(seq 120 160); do [ -e /tmp/.X11-unix/X$n ] || break; done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
export DISPLAY=":$n" QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$WORK/xdg"
export ETEBLIGAT_SITE_URL=$APP_URL ETEBLIGAT_PORTAL_URL=$PORTAL_URL ETEBLIGAT_TIME_SCALE=0.1

read -r KKODU PAROLA SIFRE < <(python3 -c '
import json,sys
u = json.load(open(sys.argv[1]))["user"]
print(u["kullaniciKodu"], u["parola"], u["sifre"])' "$SRC/tests/site/scenarios/demo.json")
DB="$WORK/company.db"
ARGS=(58317 "$KKODU" "$PAROLA" "$SIFRE" TebligatKontrol KullaniciGirisi "Provider=SQLite;Data Source=$DB" 00123
      "$WORK/data/" "" "" "")

# The ids of the captcha pictures the tool itself fetched, one a line.
indy_captchas() {
    curl -fsS "${APP_URL}_control/events" 2>/dev/null | python3 -c '
import json,sys
for e in json.load(sys.stdin):
    if e.get("kind") == "captcha-image" and "Indy" in e.get("userAgent", ""):
        print(e.get("id", ""))' 2>/dev/null
}

# Starts the tool and types the captcha code of its latest picture into its window.
start_and_log_in() {
    local before id code win
    before=$(indy_captchas | wc -l)
    "$BUILD/etebligat" "${ARGS[@]}" >>"$WORK/tool.log" 2>&1 &
    TOOL_PID=$!
    code=""
    for _ in $(seq 600); do
        id=$(indy_captchas | sed -n "$((before + 1)),\$p" | tail -n 1)
        [ -n "$id" ] && code=$(curl -fsS "${APP_URL}_control/captcha?id=$id" 2>/dev/null)
        [ -n "$code" ] && break
        kill -0 "$TOOL_PID" 2>/dev/null || fail "the tool ended during its start-up"
        sleep 0.1
    done
    [ -n "$code" ] || fail "no captcha was shown"
    sleep 1
    win=$(xdotool search --onlyvisible --name "e-Tebligat Otomatik Kontrol" 2>/dev/null | tail -n 1)
    [ -n "$win" ] || fail "the tool's window did not appear"
    for ((i = 0; i < ${#code}; i++)); do
        printf -v hex 'U%04X' "'${code:i:1}"
        xdotool key --window "$win" "$hex" 2>/dev/null
    done
    xdotool key --window "$win" Return 2>/dev/null
}

opened() {
    curl -fsS "${APP_URL}_control/state" 2>/dev/null | python3 -c '
import json,sys
print(sum(1 for n in json.load(sys.stdin)["notifications"] if n.get("opened")))' 2>/dev/null || echo 0
}

# ---- the first run, killed after the first envelope ----
start_and_log_in
for _ in $(seq 1200); do [ "$(opened)" -ge 1 ] && break; kill -0 "$TOOL_PID" 2>/dev/null || break; sleep 0.05; done
[ "$(opened)" -ge 1 ] || fail "no envelope was opened"
kill -KILL "$TOOL_PID"
wait "$TOOL_PID" 2>/dev/null
TOOL_PID=""
[ "$(sqlite3 "$DB" 'SELECT COUNT(*) FROM E_TEBLIGAT_LOG')" = 0 ] || fail "the killed run handed back"
JOURNALS=$(find "$WORK/xdg" -name 'journal-*.log' | wc -l)
[ "$JOURNALS" = 1 ] || fail "expected one journal after the kill, found $JOURNALS"
FIRST_LINES=$(find "$WORK/xdg" -name 'journal-*.log' -exec cat {} + | cut -f2- )
FIRST_COUNT=$(printf '%s\n' "$FIRST_LINES" | wc -l)
echo "first run killed with $FIRST_COUNT journal lines"

# ---- the second run, to its end ----
start_and_log_in
for _ in $(seq 1800); do kill -0 "$TOOL_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$TOOL_PID" 2>/dev/null && fail "the second run did not end"
wait "$TOOL_PID" 2>/dev/null
TOOL_PID=""

ROWS=$(sqlite3 "$DB" 'SELECT ACIKLAMA FROM E_TEBLIGAT_LOG ORDER BY ID')
# The first run's lines, in order, at the top; then the previous-run line; then the second run.
HEAD=$(printf '%s\n' "$ROWS" | head -n "$FIRST_COUNT")
[ "$HEAD" = "$FIRST_LINES" ] || { diff <(echo "$FIRST_LINES") <(echo "$HEAD") >&2; fail "the first run's lines are not the first rows, in order"; }
NEXT=$(printf '%s\n' "$ROWS" | sed -n "$((FIRST_COUNT + 1))p")
[ "$NEXT" = "Önceki çalışma kapanmadan sona erdi; günlüğü aktarıldı." ] || fail "after the first run's lines: $NEXT"
STARTS=$(printf '%s\n' "$ROWS" | grep -c '^E Tebligat Kontrol Programı Çalıştırıldı$')
[ "$STARTS" = 2 ] || fail "expected the start line of each run once, found $STARTS"
REST=$(printf '%s\n' "$ROWS" | sed -n "$((FIRST_COUNT + 2))p")
[ "$REST" = "E Tebligat Kontrol Programı Çalıştırıldı" ] || fail "the second run's lines do not follow: $REST"
UNMARKED=$(sqlite3 "$DB" 'SELECT COUNT(*) FROM E_TEBLIGAT_LOG WHERE FIRMA_ID <> 2')
[ "$UNMARKED" = 0 ] || fail "$UNMARKED rows not marked as handed back"
LEFT=$(find "$WORK/xdg" -name 'journal-*.log' | wc -l)
[ "$LEFT" = 0 ] || fail "$LEFT journals left after the second run's hand-back"
echo "ok: $(printf '%s\n' "$ROWS" | wc -l) rows, the killed run's $FIRST_COUNT lines first"
