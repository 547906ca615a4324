# Shared by the scripts that run the real program (build/etebligat) against the training site
# under a virtual display and kill it: the site, the display, a host database and a data folder
# in a fresh work folder, the tool started with the e-notification check and its captcha typed,
# and a look at the site's state. Source it with SCENARIO set to the site's scenario file.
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
"$BUILD/training-site" --scenario "$SCENARIO" >"$WORK/site.log" 2>"$WORK/site.err" &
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
print(u["kullaniciKodu"], u["parola"], u["sifre"])' "$SCENARIO")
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

