#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what landed there, runs the
# installed programs from a read-only copy (nothing may be written beside them), and
# builds the Debian package.
# Usage: install_and_package.sh BUILD_DIR APPSTREAM_ID
set -euo pipefail
build=$1
appid=$2
work=$(mktemp -d)
gui_pid=
cleanup() {
  if [ -n "$gui_pid" ]; then kill -KILL "$gui_pid" 2>/dev/null || true; fi
  chmod -R u+w "$work"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- the installed files ---
DESTDIR=$work/root cmake --install "$build" --prefix /usr --strip >/dev/null
usr=$work/root/usr
icons=share/icons/hicolor
for f in bin/dersova bin/dersova-cli share/applications/dersova.desktop "share/metainfo/$appid.metainfo.xml" \
  $icons/scalable/apps/dersova.svg share/man/man1/dersova.1.gz share/man/man1/dersova-cli.1.gz \
  share/bash-completion/completions/dersova-cli; do
  [ -s "$usr/$f" ] || fail "$f is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  file "$usr/$icons/${size}x$size/apps/dersova.png" | grep -q "PNG image data, $size x $size," ||
    fail "no ${size}x$size PNG icon"
done
[ "$(ls "$usr/bin" | tr '\n' ' ')" = "dersova dersova-cli " ] || fail "bin holds more than the two programs: $(ls "$usr/bin")"

desktop-file-validate "$usr/share/applications/dersova.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$appid.metainfo.xml" || fail "appstreamcli validate"
# The tree check also finds the desktop entry the metainfo launches.
appstreamcli validate-tree --no-net "$work/root" >/dev/null || fail "appstreamcli validate-tree"
grep -qx 'Exec=dersova' "$usr/share/applications/dersova.desktop" || fail "the desktop entry does not start dersova"
grep -qx 'Icon=dersova' "$usr/share/applications/dersova.desktop" || fail "the desktop entry names another icon"

# Every command that --help lists is in the manual page made from it.
commands=$("$usr/bin/dersova-cli" --help | awk '/komutlar:$/ {on = 1; next} /^$/ {on = 0} on {print $1}')
[ "$(wc -w <<<"$commands")" -ge 5 ] || fail "--help lists too few commands: $commands"
manual=$(zcat "$usr/share/man/man1/dersova-cli.1.gz" | sed 's/\\-/-/g')  # roff writes a hyphen as \-
for c in $commands; do
  grep -q "^$c\b" <<<"$manual" || fail "the manual page lacks the command $c"
done
# The sections --help does not carry, and every setting the program reads.
for section in "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
  grep -q "^\.SH \"\?$section\"\?$" <<<"$manual" || fail "the manual page lacks $section"
done
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
for setting in $(grep -rhoE '"DERSOVA_[A-Z0-9_]+"' "$source_dir/src" | tr -d '"' | sort -u); do
  grep -q "$setting" <<<"$manual" || fail "the manual page does not explain $setting"
done
grep -q "^\.SH \"\?EXIT STATUS\"\?$" <<<"$(zcat "$usr/share/man/man1/dersova.1.gz")" || fail "dersova.1 lacks EXIT STATUS"

# --- run from a read-only installation ---
chmod -R a-w "$work/root"
before=$(find "$work/root" -printf '%p %s %T@\n' | sort)
drive=$work/drive
mkdir "$drive"
cli=$usr/bin/dersova-cli
"$cli" --version | grep -Eqx 'dersova-cli [0-9]+(\.[0-9]+)+' || fail "dersova-cli --version"
"$usr/bin/dersova" --version | grep -Eqx 'dersova [0-9]+(\.[0-9]+)+' || fail "dersova --version"
# A reading command does not take an empty folder for a new school; init makes the data root.
"$cli" --drive "$drive" info >/dev/null 2>&1 && fail "dersova-cli info made up a term in an empty folder"
"$cli" --drive "$drive" init >/dev/null || fail "dersova-cli init from the installed copy"
"$cli" --drive "$drive" info >"$work/info.json" || fail "dersova-cli info from the installed copy"
grep -q '"teacherCount": 0' "$work/info.json" || fail "info printed: $(cat "$work/info.json")"
rc=0
"$cli" --drive "$drive" no-such-command 2>"$work/err" || rc=$?
[ $rc -eq 2 ] && grep -q 'Kullanım' "$work/err" || fail "an unknown command exits $rc"
rc=0
"$cli" --drive "$drive" backup 2>/dev/null || rc=$?
[ $rc -eq 2 ] || fail "a missing argument exits $rc"
rc=0
"$cli" --drive "$drive" restore "$work/no-such-archive" 2>/dev/null || rc=$?
[ $rc -eq 1 ] || fail "a failing restore exits $rc"

# The window program with a lock folder of its own (another run may hold the user's lock).
mkdir -m 700 "$work/run"
XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen "$usr/bin/dersova" --drive "$drive" >"$work/gui.out" 2>&1 &
gui_pid=$!
log=$drive/Ordema/Dersova/dersova.txt
for _ in $(seq 100); do
  [ -s "$log" ] && break
  sleep 0.2
done
kill -TERM "$gui_pid" 2>/dev/null || true
for _ in $(seq 100); do
  kill -0 "$gui_pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$gui_pid" 2>/dev/null && fail "dersova did not close on SIGTERM"
gui_pid=
[ -s "$log" ] || fail "the log is not in the data root: $(find "$drive" -type f); the window said: $(cat "$work/gui.out")"

# The command line's habits, from the installed copy: help per command on stdout, data on
# stdout, --quiet, a log line for a backup, verify, completion.
"$cli" backup --help >"$work/help" 2>"$work/err" || fail "backup --help exits $?"
grep -q '^Kullanım: dersova-cli .*backup DOSYA' "$work/help" && [ ! -s "$work/err" ] || fail "backup --help: $(cat "$work/help" "$work/err")"
"$cli" --drive "$drive" --quiet backup "$work/gece.zip" >"$work/out" 2>&1 || fail "a quiet backup failed: $(cat "$work/out")"
[ ! -s "$work/out" ] || fail "a quiet backup printed: $(cat "$work/out")"
iconv -f UTF-16LE -t UTF-8 "$log" | grep -q ";dersova-cli.backup;backup $work/gece.zip: tamamlandı;" ||
  fail "no log line of the backup: $(iconv -f UTF-16LE -t UTF-8 "$log")"
"$cli" --drive "$drive" verify "$work/gece.zip" | grep -q '^{"ok": true, "year": [0-9a-z]*, "teachers": 0, ' ||
  fail "verify of a fresh backup"
"$cli" --drive "$drive" teachers | grep -qx '\[\]' || fail "teachers of an empty term"
completion=$(bash -c 'source "$1"; COMP_WORDS=("$2" ver); COMP_CWORD=1; _dersova_cli; echo "${COMPREPLY[*]}"' _ \
  "$usr/share/bash-completion/completions/dersova-cli" "$cli")
[ "$completion" = verify ] || fail "bash completion of 'ver' gave: $completion"
rm -f "$work/gece.zip"

after=$(find "$work/root" -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "written beside the installed programs: $(diff <(echo "$before") <(echo "$after"))"
chmod -R u+w "$work/root"

# --- the Debian package ---
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pack" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/pack/dersova_*.deb)
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/dersova ./usr/bin/dersova-cli ./usr/share/applications/dersova.desktop \
  ./usr/$icons/scalable/apps/dersova.svg ./usr/$icons/48x48/apps/dersova.png \
  "./usr/share/metainfo/$appid.metainfo.xml" ./usr/share/man/man1/dersova-cli.1.gz \
  ./usr/share/bash-completion/completions/dersova-cli; do
  grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libsodium23 zlib1g; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $depends"
