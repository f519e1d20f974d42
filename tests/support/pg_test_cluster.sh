#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster for one test run, started and stopped by CTest (the fixture
# "pg_cluster" in tests/CMakeLists.txt).
#   pg_test_cluster.sh start <location file>   makes and starts a cluster in a new folder under
#                                              /tmp and writes that folder's path to the file
#   pg_test_cluster.sh stop <location file>    stops the cluster named there and removes it all
# The server listens on a Unix socket in its own folder only (no TCP), reachable by its owner and
# root. It runs as an unprivileged user: "postgres" when the tests run as root, else the caller.
# Test databases belong to the role zz_books, which may create databases but is no superuser,
# as an office's books role would be.
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
port=5432
admin=zz_admin
books=zz_books

[ $# -eq 2 ] || { echo "usage: $0 start|stop <location file>" >&2; exit 2; }
action=$1
location=$2

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  [ -f "$location" ] || return 0
  local dir
  dir=$(cat "$location")
  # Only ever a folder this script made.
  case "$dir" in
    /tmp/zz-pg-test.*) ;;
    *) echo "refusing to remove '$dir' named in $location" >&2; exit 1 ;;
  esac
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null || true
  fi
  rm -rf -- "$dir"
  rm -f -- "$location"
}

start_cluster() {
  # A cluster left behind by an interrupted run goes first.
  stop_cluster
  local dir
  dir=$(mktemp -d /tmp/zz-pg-test.XXXXXX)
  echo "$dir" >"$location"
  chmod 700 "$dir"
  [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"

  as_owner "$bin/initdb" -D "$dir/data" --username="$admin" --auth=trust \
    --encoding=UTF8 --locale=C >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  # Durability is of no use to a cluster thrown away after the run.
  cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = ''
port = $port
unix_socket_directories = '$dir'
unix_socket_permissions = 0700
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 40
EOF
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
  "$bin/psql" -X -q -h "$dir" -p "$port" -U "$admin" -d postgres -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE $books LOGIN CREATEDB" \
    -c "CREATE DATABASE $books OWNER $books TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'"
}

case "$action" in
  start) start_cluster ;;
  stop) stop_cluster ;;
  *) echo "unknown action '$action'" >&2; exit 2 ;;
esac
