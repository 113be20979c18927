#!/usr/bin/env bash
# The online board at scale, on loopback (a benchmark, never run by the tests):
#   bench/parse-board.sh [DIR]   (default build/bench-board)
# Starts a throwaway store in DIR, fills it to 1,000,000 scores, times the top page and the around-me
# calls, then runs 200 clients posting and reading for 60 s, and stops the store. The sign-up limit is
# raised for the run (200 installs sign up from one address within seconds); the write limit stays.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$repo/build/bench-board}"
store="$repo/scripts/parse-server.sh"
export PARSE_SIGNUP_LIMIT=100000
trap '"$store" stop "$dir" >/dev/null 2>&1 || true' EXIT

"$store" start "$dir" --throwaway >/dev/null
set -a
# shellcheck disable=SC1091
. "$dir/secrets"
set +a
export PGPASSWORD="$PARSE_DB_PASSWORD"
port="$(sed -n 4p "$dir/pg/data/postmaster.pid")"
psql=(psql -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -tA)
have="$("${psql[@]}" -c 'SELECT count(*) FROM "Score"')"
if [ "$have" -lt 1000000 ]; then
  echo "filling the board to 1,000,000 scores..."
  "${psql[@]}" <<SQL
INSERT INTO "Score" ("objectId","createdAt","updatedAt","_rperm","_wperm","name","score","owner","idol_id0","idol_id1","idol_id2","idol_id3","idol_id4")
SELECT 'b' || lpad(to_hex(i), 9, '0'), now(), now(), '{*}', ARRAY['bench' || i], 'p' || i, floor(random() * 1515801),
       'bench' || i, 1001, 1002, 1003, 1004, 1005
FROM generate_series(1, 1000000 - $have) AS i;
VACUUM ANALYZE "Score";
SQL
  # The server reads the ranks when it starts.
  "$store" start "$dir" --throwaway >/dev/null
fi
node "$repo/bench/parse_board.js" pages "$dir/parse.env" 2000
node "$repo/bench/parse_board.js" load "$dir/parse.env" 200 60 "$(cat "$dir/parse.pid")"
