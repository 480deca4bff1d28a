#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it the way a teacher gets it:
#  1. cpack -G DEB; the file name, the contents (dpkg-deb -c) and the control data (-I);
#  2. the menu entry and the AppStream data through desktop-file-validate and appstreamcli;
#  3. the package unpacked into a throw-away root made read-only, as under /usr; the
#     installed launcher started offscreen with a fresh HOME (as an unprivileged user when
#     run as root, since root writes anywhere): the library, lock and settings must appear
#     in that HOME and nothing may change under the install prefix;
#  4. the installed Syncora imports a data package from that HOME's settings and starts
#     the installed Lexmira again;
#  5. removing the package's files (what dpkg -r does) leaves the HOME untouched.
# Every program it starts is ended by its process id.
# Usage: check-package.sh BUILD_DIR        (exit 77: not a Debian system, skipped)
set -euo pipefail

build="$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)"
appid=org.lexmira.Lexmira
started=$SECONDS

step() { printf '== %s (%ss)\n' "$*" $((SECONDS - started)); }
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not found (packages are built on Debian)"; exit 77; }
done
for tool in desktop-file-validate appstreamcli python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (bash scripts/deps.sh installs it)"
done
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build tree"

work="$(cd "$(mktemp -d)" && pwd -P)"
chmod 755 "$work"
pids=()
# Whether a process id still names one of the programs unpacked here (ids are reused).
ours() {
  case "$(readlink -f "/proc/$1/exe" 2>/dev/null)" in
  "$work"/*) return 0 ;;
  *) return 1 ;;
  esac
}
cleanup() {
  for pid in "${pids[@]}"; do
    if ours "$pid"; then kill -9 "$pid" 2>/dev/null || true; fi
  done
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for every file given.
wait_for() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit)) f missing
  while :; do
    missing=""
    for f in "$@"; do
      [ -e "$f" ] || missing="$f"
    done
    [ -z "$missing" ] && return 0
    [ $SECONDS -ge $deadline ] && { echo "not there after ${limit}s: $missing" >&2; return 1; }
    sleep 0.2
  done
}

# Ends a program this script started, by its id.
end_program() {
  local pid=$1
  ours "$pid" || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    ours "$pid" || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

# Everything under a folder with its size, mode and modification time.
snapshot() {
  (cd "$1" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort)
}

# ---------------------------------------------------------------------------
step "building the package"
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  fail "cpack -G DEB"
}
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
arch="$(dpkg --print-architecture)"
deb="$work/out/lexmira_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no lexmira_${version}_${arch}.deb"; }
printf '%s, %s KiB\n' "$(basename "$deb")" $(($(stat -c %s "$deb") / 1024))

# ---------------------------------------------------------------------------
step "contents"
dpkg-deb -c "$deb" >"$work/contents.txt"
awk '{ p = $6; sub(/^\.\//, "/", p); print p }' "$work/contents.txt" | sed 's:/$::' | LC_ALL=C sort >"$work/paths.txt"
required=(
  /usr/bin/lexmira
  /usr/lib/lexmira/Lexmira
  /usr/lib/lexmira/Syncora
  /usr/lib/lexmira/Phonetra.ttf
  /usr/lib/lexmira/Design/Lexmira.png
  /usr/lib/lexmira/Design/Splash.jpg
  /usr/lib/lexmira/Design/BackPic/TL.bmp
  /usr/lib/lexmira/Skin/温馨回忆/SkinIni.ini
  /usr/lib/lexmira/Skin/温馨回忆/Class/A1.bmp
  "/usr/share/applications/$appid.desktop"
  "/usr/share/metainfo/$appid.metainfo.xml"
  "/usr/share/icons/hicolor/48x48/apps/$appid.png"
  "/usr/share/icons/hicolor/128x128/apps/$appid.png"
  "/usr/share/icons/hicolor/256x256/apps/$appid.png"
)
[ -d "$build/Help" ] && required+=(/usr/lib/lexmira/Help)
for path in "${required[@]}"; do
  grep -qxF "$path" "$work/paths.txt" || fail "the package lacks $path"
done
# Only the three programs are executable files; no test, benchmark or build tool.
executables="$(awk '$1 ~ /^-..x/ { p = $6; sub(/^\.\//, "/", p); print p }' "$work/contents.txt" | LC_ALL=C sort | tr '\n' ' ')"
[ "$executables" = "/usr/bin/lexmira /usr/lib/lexmira/Lexmira /usr/lib/lexmira/Syncora " ] ||
  fail "unexpected executables: $executables"
# Nothing outside the program's own places, and none of the teacher's files.
outside="$(grep -vE '^/$|^/usr$|^/usr/bin(/lexmira)?$|^/usr/lib$|^/usr/lib/lexmira(/|$)|^/usr/share$|^/usr/share/(applications|metainfo|icons|doc)(/|$)' "$work/paths.txt" || true)"
[ -z "$outside" ] || fail "files outside the program's places: $outside"
personal="$(grep -iE '(\.VQD|Lexset\.ini|\.lock)$|/VQD(/|$)' "$work/paths.txt" || true)"
[ -z "$personal" ] || fail "the package carries personal files: $personal"
echo "$(wc -l <"$work/paths.txt") entries"

# ---------------------------------------------------------------------------
step "control data"
dpkg-deb -I "$deb" | tee "$work/info.txt"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lexmira ] || fail "Package is not lexmira"
[ "$(field Version)" = "$version" ] || fail "Version is not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is not $arch"
depends="$(field Depends)"
# The package names alone, one a line.
sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends" >"$work/depends.txt"
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libsqlcipher0 libzip4 libc6 libstdc++6 \
  fonts-arphic-uming fonts-arphic-ukai fonts-wqy-microhei fonts-dejavu-core; do
  grep -qxF "$dep" "$work/depends.txt" || fail "Depends lacks $dep: $depends"
done
# No maintainer scripts and no configuration files: removal cannot reach a HOME.
mkdir "$work/control"
dpkg-deb -e "$deb" "$work/control"
for file in "$work/control"/*; do
  case "$(basename "$file")" in
  control | md5sums) ;;
  *) fail "unexpected control file: $(basename "$file")" ;;
  esac
done

# ---------------------------------------------------------------------------
step "unpacking into a throw-away root"
root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$appid.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=lexmira' "$root/usr/share/applications/$appid.desktop" || fail "the menu entry does not start lexmira"
appstreamcli validate --no-net "$root/usr/share/metainfo/$appid.metainfo.xml" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
python3 - "$root/usr/share/icons/hicolor" "$appid" <<'EOF' || fail "icons"
import struct, sys
for size in (48, 128, 256):
    path = f"{sys.argv[1]}/{size}x{size}/apps/{sys.argv[2]}.png"
    head = open(path, "rb").read(32)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    width, height = struct.unpack(">II", head[16:24])
    if (width, height) != (size, size):
        sys.exit(f"{path}: {width}x{height}, not {size}x{size}")
EOF

# ---------------------------------------------------------------------------
step "starting the installed Lexmira with a fresh HOME"
home="$work/home"
mkdir -p "$home/run"
chmod 700 "$home/run"
runas=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv is missing (util-linux)"
  chown -R 65534:65534 "$home"
  runas=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
chmod -R a-w "$root"
snapshot "$root" >"$work/root-before.txt"
program_env=(env -i "HOME=$home" "PATH=/usr/bin:/bin" "LANG=C.UTF-8" "QT_QPA_PLATFORM=offscreen"
  "XDG_RUNTIME_DIR=$home/run")

data="$home/.local/share/lexmira"
config="$home/.config/lexmira"
"${runas[@]}" "${program_env[@]}" "$root/usr/bin/lexmira" >"$work/lexmira.log" 2>&1 &
lexmira=$!
pids+=("$lexmira")
wait_for 60 "$data/VQD/Lexdata.VQD" "$config/Lexset.ini" "$data/Lexmira.lock" || {
  cat "$work/lexmira.log"
  find "$home" >&2
  fail "the library, settings and lock did not appear under HOME"
}
# It keeps running past the splash's minimum time.
sleep 2
kill -0 "$lexmira" 2>/dev/null || {
  cat "$work/lexmira.log"
  fail "Lexmira ended by itself"
}
[ "$(readlink -f "/proc/$lexmira/exe")" = "$root/usr/lib/lexmira/Lexmira" ] || fail "the launcher did not start the installed program"
[ "$(head -c 15 "$data/VQD/Lexdata.VQD")" != "SQLite format 3" ] || fail "the library is not encrypted"
[ "$(stat -c %s "$data/VQD/Lexdata.VQD")" -gt 8192 ] || fail "the library has no starter content"
end_program "$lexmira"
snapshot "$root" >"$work/root-after.txt"
diff "$work/root-before.txt" "$work/root-after.txt" || fail "something changed under the install prefix"
find "$home" -path "$home/.cache" -prune -o -print | sed "s:^$home::" | LC_ALL=C sort

# ---------------------------------------------------------------------------
step "the installed Syncora imports a package from the same HOME"
package="$home/WordOut.VQD"
cp "$data/VQD/Lexdata.VQD" "$package"
printf '[User]\r\nFormFL=%s\r\n' "$package" >>"$config/Lexset.ini"
if [ "$(id -u)" -eq 0 ]; then chown 65534:65534 "$package"; fi
"${runas[@]}" "${program_env[@]}" SYNCORA_TEST_AUTO_ANSWER=1 "$root/usr/lib/lexmira/Syncora" >"$work/syncora.log" 2>&1 &
syncora=$!
pids+=("$syncora")
for _ in $(seq 600); do
  kill -0 "$syncora" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$syncora" 2>/dev/null && {
  cat "$work/syncora.log"
  fail "Syncora did not finish within a minute"
}
grep -q '^result: 导入成功' "$work/syncora.log" || {
  cat "$work/syncora.log"
  fail "Syncora did not import the package"
}
grep -qE $'^FormFL=\r?$' "$config/Lexset.ini" || fail "Syncora did not clear the hand-over in $config/Lexset.ini"
ls "$data/VQD/Backup/"Lexdata-*.VQD >/dev/null 2>&1 || fail "no backup in $data/VQD/Backup"
# Syncora started the installed Lexmira again; it holds the lock in the HOME.
restarted=""
for _ in $(seq 150); do
  restarted="$(head -n 1 "$data/Lexmira.lock" 2>/dev/null || true)"
  [ -n "$restarted" ] && [ "$restarted" != "$lexmira" ] && kill -0 "$restarted" 2>/dev/null &&
    [ "$(readlink -f "/proc/$restarted/exe" 2>/dev/null)" = "$root/usr/lib/lexmira/Lexmira" ] && break
  restarted=""
  sleep 0.2
done
[ -n "$restarted" ] || fail "Syncora did not start the installed Lexmira again"
pids+=("$restarted")
end_program "$restarted"
snapshot "$root" >"$work/root-after.txt"
diff "$work/root-before.txt" "$work/root-after.txt" || fail "something changed under the install prefix"

# ---------------------------------------------------------------------------
step "removing the package's files leaves the HOME alone"
snapshot "$home" >"$work/home-before.txt"
chmod -R u+w "$root"
awk -v root="$root" '$1 !~ /^d/ { p = $6; sub(/^\.\//, "/", p); print root p }' "$work/contents.txt" |
  xargs -d '\n' rm -f --
find "$root" -depth -type d -empty -delete
[ ! -e "$root/usr/lib/lexmira/Lexmira" ] || fail "removal left the program"
snapshot "$home" >"$work/home-after.txt"
diff "$work/home-before.txt" "$work/home-after.txt" || fail "removal changed the HOME"

step "package check passed"
