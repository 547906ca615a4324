#!/usr/bin/env bash
# The log of a killed tool reaches the host: the real program (build/etebligat) runs the
# e-notification check against the training site under a virtual display, is killed with
# SIGKILL once the first envelope has been opened, and is started again for the same host
# database and company. The first run's lines must reach E_TEBLIGAT_LOG once, in order, before
# the second run's, followed by the line that says the previous run ended without closing; all
# rows marked as handed back, and no journal left.
SRC=${ETB_SOURCE_DIR:?}
SCENARIO="$SRC/tests/site/scenarios/demo.json"
# shellcheck source=tool_e2e_lib.sh
source "$SRC/tests/app/tool_e2e_lib.sh"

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
