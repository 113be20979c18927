#!/usr/bin/env bash
# The ranking store on loopback, for tests and for a local player:
#   scripts/parse-server.sh start DIR [--throwaway]
#       a PostgreSQL cluster and Parse Server in DIR; prints the settings the game needs and writes them
#       to DIR/parse.env. The database asks for a random password kept in DIR/secrets (mode 0600).
#       --throwaway (the tests' stores): PostgreSQL runs without fsync; a crash may lose the data.
#   scripts/parse-server.sh stop DIR    stops both (DIR stays; remove it to forget the data)
# Exits 77 with one line when no node that Parse Server supports is installed.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
app="$here/parse-server"
cmd="${1:-}"
dir="${2:-}"
throwaway=0
if [ "${3:-}" = "--throwaway" ]; then throwaway=1; elif [ -n "${3:-}" ]; then dir=""; fi
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start DIR [--throwaway] | stop DIR" >&2
  exit 2
fi

node_ok() {
  command -v node >/dev/null 2>&1 || return 1
  node -e '
    const [a, b] = process.versions.node.split(".").map(Number);
    process.exit((a === 20 && b >= 19) || (a === 22 && b >= 13) || (a === 24 && b >= 11) ? 0 : 1);'
}

pg_bin() {
  local bin
  bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
  [ -n "$bin" ] && [ -x "$bin/initdb" ] || return 1
  echo "$bin"
}

# Runs a PostgreSQL tool as the cluster's owner: initdb refuses root.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

random_hex() {
  node -e "console.log(require('crypto').randomBytes($1).toString('hex'))"
}

free_port() {
  node -e 'const s = require("net").createServer(); s.listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); });'
}

stop() {
  [ -d "$dir" ] || return 0
  dir="$(cd "$dir" && pwd)"
  if [ -f "$dir/parse.pid" ]; then
    local pid
    pid="$(cat "$dir/parse.pid")"
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/parse.pid"
  fi
  if [ -f "$dir/pg/data/postmaster.pid" ] && bin="$(pg_bin)"; then
    as_owner "$bin/pg_ctl" -D "$dir/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -f "$dir/ready"
}

start() {
  if ! node_ok; then
    echo "parse-server: skipped: no node that Parse Server 9 supports (found $(node --version 2>/dev/null || echo none))"
    exit 77
  fi
  local bin
  if ! bin="$(pg_bin)"; then
    echo "parse-server: skipped: PostgreSQL is not installed (scripts/deps.sh installs it)"
    exit 77
  fi
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  stop
  # Several stores start at once on a fresh checkout (the suite's tests run side by side): one of them
  # installs Parse Server, the others wait for it instead of installing over it.
  (
    flock 9
    if [ ! -f "$app/node_modules/parse-server/package.json" ] || [ "$app/package-lock.json" -nt "$app/node_modules/.package-lock.json" ]; then
      cd "$app" && npm ci --no-audit --no-fund --loglevel=error >/dev/null
    fi
  ) 9>"$app/.install.lock"

  # The cluster's owner must be able to pass through the folder; nobody else may list it.
  chmod 711 "$dir"
  umask 077
  local secrets="$dir/secrets"
  if [ ! -f "$secrets" ]; then
    {
      echo "PARSE_MASTER_KEY=$(random_hex 24)"
      echo "PARSE_REST_KEY=$(random_hex 16)"
    } >"$secrets"
  fi
  if ! grep -q '^PARSE_DB_PASSWORD=' "$secrets"; then echo "PARSE_DB_PASSWORD=$(random_hex 24)" >>"$secrets"; fi
  chmod 600 "$secrets"
  # shellcheck disable=SC1090
  . "$secrets"
  export PGPASSWORD="$PARSE_DB_PASSWORD"

  local sync_flags=() pg_opts="-c listen_addresses=127.0.0.1 -c unix_socket_directories="
  if [ "$throwaway" -eq 1 ]; then
    sync_flags=(--no-sync)
    pg_opts="$pg_opts -c fsync=off"
  fi
  if [ ! -f "$dir/pg/data/PG_VERSION" ]; then
    rm -rf "$dir/pg"
    mkdir -p "$dir/pg"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir/pg"
    # initdb reads the password from a file only the cluster's owner can read, removed at once.
    local pwfile="$dir/pg/pwfile"
    printf '%s\n' "$PARSE_DB_PASSWORD" >"$pwfile"
    [ "$(id -u)" -eq 0 ] && chown postgres "$pwfile"
    as_owner "$bin/initdb" -D "$dir/pg/data" -U postgres -A scram-sha-256 --pwfile="$pwfile" -E UTF8 \
      "${sync_flags[@]}" >"$dir/pg/initdb.log" 2>&1
    rm -f "$pwfile"
  fi
  local pg_port parse_port
  pg_port="$(free_port)"
  parse_port="$(free_port)"
  # TCP on loopback only, no socket file.
  as_owner "$bin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w -t 30 -o "$pg_opts -p $pg_port" start >/dev/null
  # A cluster made when every local user was let in without a password: give the superuser the
  # password first, then ask for it from everyone.
  if grep -Eq '^[^#]*[[:space:]]trust([[:space:]]|$)' "$dir/pg/data/pg_hba.conf"; then
    # The password goes in on standard input, never on a command line another user could list.
    "$bin/psql" -q -h 127.0.0.1 -p "$pg_port" -U postgres -d postgres -v ON_ERROR_STOP=1 >/dev/null <<SQL
SET password_encryption = 'scram-sha-256';
ALTER USER postgres PASSWORD '$PARSE_DB_PASSWORD';
SQL
    sed -Ei 's/^([^#]*[[:space:]])trust([[:space:]]|$)/\1scram-sha-256\2/' "$dir/pg/data/pg_hba.conf"
    as_owner "$bin/pg_ctl" -D "$dir/pg/data" reload >/dev/null
    echo "parse-server: the database now asks for the password in $secrets" >&2
  fi

  mkdir -p "$dir/logs"
  rm -f "$dir/ready"
  (
    cd "$dir"
    PARSE_PORT="$parse_port" PARSE_APP_ID=lumirose PARSE_MASTER_KEY="$PARSE_MASTER_KEY" \
      PARSE_REST_KEY="$PARSE_REST_KEY" PARSE_DATABASE_URI="postgres://postgres:$PARSE_DB_PASSWORD@127.0.0.1:$pg_port/postgres" \
      PARSE_SERVER_LOGS_FOLDER="$dir/logs" PARSE_READY_FILE="$dir/ready" \
      LUMIROSE_EQUIPMENT_MASTER="$repo/resources/Texts/Master/EquipmentMaster.json" \
      nohup node "$app/server.js" >"$dir/parse.log" 2>&1 </dev/null &
    echo $! >"$dir/parse.pid"
  )
  for _ in $(seq 300); do
    [ -f "$dir/ready" ] && break
    kill -0 "$(cat "$dir/parse.pid")" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -f "$dir/ready" ]; then
    echo "parse-server: did not start; the end of $dir/parse.log:" >&2
    tail -20 "$dir/parse.log" >&2 || true
    stop
    exit 1
  fi
  # The index the ranking's ordered pages and greater-than counts walk, and one record per player.
  # Records made before they had an owner take it from their write permission, the newest one of each
  # player; older extra records keep none.
  if ! "$bin/psql" -q -h 127.0.0.1 -p "$pg_port" -U postgres -d postgres -v ON_ERROR_STOP=1 >/dev/null 2>"$dir/pg/index.log" <<'SQL'
CREATE INDEX IF NOT EXISTS score_by_score ON "Score" (score DESC);
CREATE UNIQUE INDEX IF NOT EXISTS score_one_per_owner ON "Score" (owner);
UPDATE "Score" s SET owner = s."_wperm"[1]
WHERE s.owner IS NULL AND cardinality(s."_wperm") = 1
  AND s."objectId" = (SELECT t."objectId" FROM "Score" t WHERE t."_wperm" = s."_wperm"
                      ORDER BY t."updatedAt" DESC, t."objectId" LIMIT 1)
  AND NOT EXISTS (SELECT 1 FROM "Score" o WHERE o.owner = s."_wperm"[1]);
SQL
  then
    echo "parse-server: cannot add the ranking's indexes:" >&2
    cat "$dir/pg/index.log" >&2
    stop
    exit 1
  fi
  # What the game needs; the master key stays in DIR/secrets.
  cat >"$dir/parse.env" <<ENV
ranking.backend=parse
ranking.parse.serverURL=http://127.0.0.1:$parse_port/parse
ranking.parse.appId=lumirose
ranking.parse.restKey=$PARSE_REST_KEY
ENV
  cat "$dir/parse.env"
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
