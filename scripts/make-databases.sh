#!/bin/bash
# Plays the installer for the settings data sources "Lensmate" and "VideoConfig":
# SQLite files with their tables and first rows, declared for unixODBC (odbc.ini) and in
# the Wine prefix's registry as data sources of the user (where odbccp32 reads them). The data-source password is made here,
# once per installation, and kept only with the declarations.
#   make-databases.sh          create what is missing
#   make-databases.sh --fresh  start again from empty tables (the test run does this)
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/wine-env.sh"
settings="$WIN64_BUILD/settings"
sql="$REPO_ROOT/scripts/settings"
mkdir -p "$settings"
if [ "${1:-}" = "--fresh" ]; then
  rm -f "$settings"/*.db
fi
driver=$(ls /usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so 2>/dev/null || true)
[ -n "$driver" ] || { echo "the SQLite ODBC driver is not installed" >&2; exit 1; }

password_file="$settings/datasource.password"
if [ ! -s "$password_file" ]; then
  (umask 077; head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$password_file")
fi
password=$(cat "$password_file")

for dsn in Lensmate VideoConfig; do
  if [ ! -f "$settings/$dsn.db" ]; then
    sqlite3 "$settings/$dsn.db" < "$sql/$dsn.sql"
  fi
done

cat > "$settings/odbcinst.ini" <<INI
[SQLite3]
Description=SQLite 3 ODBC driver
Driver=$driver
Setup=$driver
INI
: > "$settings/odbc.ini"
chmod 600 "$settings/odbc.ini"
for dsn in Lensmate VideoConfig; do
  cat >> "$settings/odbc.ini" <<INI
[$dsn]
Driver=SQLite3
Database=$settings/$dsn.db
Password=$password
Timeout=5000

INI
done

# The same declarations as Windows keeps them, so that a program finds the password with
# SQLGetPrivateProfileString (odbccp32 reads ODBC.INI from the registry).
if [ -d "$WINEPREFIX" ]; then
  reg="$settings/datasources.reg"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources]\r\n'
    printf '"Lensmate"="SQLite3"\r\n"VideoConfig"="SQLite3"\r\n\r\n'
    for dsn in Lensmate VideoConfig; do
      printf '[HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\%s]\r\n' "$dsn"
      printf '"Driver"="SQLite3"\r\n"Password"="%s"\r\n\r\n' "$password"
    done
  } > "$reg"
  chmod 600 "$reg"
  HOME="$WINE_HOME" /usr/lib/wine/wine64 regedit /S "Z:${reg//\//\\}"
  rm -f "$reg"
fi
