#!/usr/bin/env bash
# A tool ended while its closing message waits hands nothing back twice: the real program
# (build/etebligat) runs the e-notification check against the training site under a virtual
# display, on a day when the tool's own download of two documents fails, so that its hand-back
# ends with the message that a download failed. The log, the notifications and the completion
# mark are with the host while that message waits; the tool is killed with SIGKILL there and
# started again for the same host database and company (whose own closing message waits as well,
# and is killed there too). Every line of the first run is in E_TEBLIGAT_LOG exactly once, the
# notifications were stored before the message, and no journal is left.
SRC=${ETB_SOURCE_DIR:?}
SCENARIO="$SRC/tests/operations/tebligat/download-failures.json"
# shellcheck source=tool_e2e_lib.sh
source "$SRC/tests/app/tool_e2e_lib.sh"

rows() { sqlite3 "$DB" "$1" 2>/dev/null; }

# ---- the first run, killed while its closing message waits ----
start_and_log_in
# The hand-back has written everything (its completion mark too) and the tool is still there:
# only the message keeps it.
for _ in $(seq 1800); do
    [ "$(rows 'SELECT COUNT(*) FROM E_TEBLIGAT_LOG WHERE FIRMA_ID = 2')" -gt 0 ] && break
    kill -0 "$TOOL_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$TOOL_PID" 2>/dev/null || fail "the first run ended by itself: no message waited"
[ "$(rows 'SELECT COUNT(*) FROM E_TEBLIGAT_LOG WHERE FIRMA_ID = 2')" -gt 0 ] || fail "the first run never handed back"
sleep 1
kill -0 "$TOOL_PID" 2>/dev/null || fail "the first run ended by itself: no message waited"
FIRST=$(rows "SELECT TARIH || '|' || ACIKLAMA FROM E_TEBLIGAT_LOG ORDER BY ID")
NOTES=$(rows 'SELECT COUNT(*) FROM E_TEBLIGAT')
kill -KILL "$TOOL_PID"
wait "$TOOL_PID" 2>/dev/null
TOOL_PID=""
[ "$NOTES" -gt 0 ] || fail "no notification was stored before the message"
LEFT=$(find "$WORK/xdg" -name 'journal-*.log' | wc -l)
[ "$LEFT" = 0 ] || fail "$LEFT journals left while the closing message waited"
echo "first run killed at its closing message with $(printf '%s\n' "$FIRST" | wc -l) log rows, $NOTES notifications"

# ---- the second run, up to its own hand-back (its closing message waits too: killed there) ----
BEFORE=$(rows 'SELECT COUNT(*) FROM E_TEBLIGAT_LOG')
start_and_log_in
for _ in $(seq 1800); do
    [ "$(rows 'SELECT COUNT(*) FROM E_TEBLIGAT_LOG WHERE FIRMA_ID = 2')" -gt "$BEFORE" ] && break
    kill -0 "$TOOL_PID" 2>/dev/null || break
    sleep 0.1
done
[ "$(rows 'SELECT COUNT(*) FROM E_TEBLIGAT_LOG')" -gt "$BEFORE" ] || fail "the second run never handed back"
kill -KILL "$TOOL_PID" 2>/dev/null
wait "$TOOL_PID" 2>/dev/null
TOOL_PID=""

ALL=$(rows "SELECT TARIH || '|' || ACIKLAMA FROM E_TEBLIGAT_LOG ORDER BY ID")
while IFS= read -r line; do
    n=$(printf '%s\n' "$ALL" | grep -cxF -- "$line")
    [ "$n" = 1 ] || fail "a line of the first run is in the host $n times: $line"
done <<<"$FIRST"
printf '%s\n' "$ALL" | grep -q 'Önceki çalışma kapanmadan sona erdi' && fail "the first run's journal was handed back again"
LEFT=$(find "$WORK/xdg" -name 'journal-*.log' | wc -l)
[ "$LEFT" = 0 ] || fail "$LEFT journals left after the second run's hand-back"
echo "ok: every line of the killed run once, $(printf '%s\n' "$ALL" | wc -l) rows in all"
