#!/usr/bin/env bash
# Installs the build into a temporary root and makes its Debian package, then tries the
# package as a user would: unpack it, ask its version, start it once headless with a new HOME
# (which lays down the user's data folder from the template) and check the draw record there.
#   check_install.sh <build folder> <source folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Width and height of a PNG file, from its IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3*256+$4, $7*256+$8 }'; }

# --- The install tree ---------------------------------------------------------------------
DESTDIR="$work/install" cmake --install "$build" --prefix /usr >/dev/null
usr="$work/install/usr"
for program in luckydraw luckydraw-makedb; do
  [ -x "$usr/bin/$program" ] || fail "bin/$program is not installed"
done
[ ! -e "$usr/bin/Data" ] || fail "an installed program must not bring a data folder beside it"
desktop="$usr/share/applications/cn.chenglan.LuckyDraw.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx 'Name=Lucky Draw' "$desktop" || fail "desktop entry without its English name"
grep -qx 'Name\[zh_CN\]=澄岚抽奖软件' "$desktop" || fail "desktop entry without its Chinese name"
grep -qx 'Exec=luckydraw' "$desktop" || fail "desktop entry does not start the program"
grep -qx 'Icon=luckydraw' "$desktop" || fail "desktop entry without the icon"
grep -q '^Categories=.*;' "$desktop" || fail "desktop entry without categories"
for size in 16 22 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/luckydraw.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
done
metainfo="$usr/share/metainfo/cn.chenglan.LuckyDraw.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream metainfo"
for page in luckydraw luckydraw-makedb; do
  gzip -t "$usr/share/man/man1/$page.1.gz" || fail "no manual page for $page"
done
diff -r "$source/assets/Data" "$usr/share/luckydraw/template" || fail "the installed template differs from assets/Data"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net "$metainfo" >/dev/null; fi

# --- The package --------------------------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/deb/luckydraw_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6multimedia6 libsqlcipher0 gstreamer1.0-plugins-base fonts-noto-cjk; do
  case "$depends" in *"$needed"*) ;; *) fail "Depends lacks $needed: $depends" ;; esac
done
case "$(dpkg-deb -f "$deb" Recommends)" in *gstreamer1.0-plugins-good*) ;; *) fail "Recommends lacks plugins-good" ;; esac
dpkg-deb -x "$deb" "$work/root"
program=$(find "$work/root" -path '*/bin/luckydraw' -type f)
[ -x "$program" ] || fail "the package holds no program"
"$program" --version | grep -q '^luckydraw ' || fail "--version"

# --- First start as a user ----------------------------------------------------------------
template="$(dirname "$program")/../share/luckydraw/template"
fingerprint() { (cd "$template" && find . -type f -exec sha256sum {} + | sort); }
before=$(fingerprint)
home="$work/home"
mkdir "$home"
env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$program" >"$work/start.log" 2>&1 &
pid=$!
user="$home/.local/share/luckydraw"
for _ in $(seq 1 600); do
  if grep -q '数据文件夹：' "$work/start.log" && [ -f "$user/Data.dll" ]; then break; fi
  kill -0 "$pid" 2>/dev/null || { cat "$work/start.log"; fail "the program ended at its first start"; }
  sleep 0.1
done
sleep 1 # let the start-up finish its first look at the database
kill -0 "$pid" 2>/dev/null || { cat "$work/start.log"; fail "the program ended after laying down its folder"; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
cat "$work/start.log"
grep -q "数据文件夹：$user（本用户的数据文件夹）" "$work/start.log" || { cat "$work/start.log"; fail "no word of the folder"; }
[ -f "$user/Data.dll" ] || fail "no database in the user's folder"
[ -f "$user/奖品图片/一等奖.png" ] && [ -f "$user/抽奖音乐/Start/ExeRun.mp3" ] || fail "template not copied"
[ "$(ls -A "$home/.local/share")" = "luckydraw" ] || fail "left over: $(ls -A "$home/.local/share")"
[ "$before" = "$(fingerprint)" ] || fail "the template was changed by a run"

# --- The record check in the user's folder ------------------------------------------------
env -u XDG_DATA_HOME HOME="$home" "$program" --verify-record >"$work/verify.log" 2>&1 \
  || { cat "$work/verify.log"; fail "--verify-record in the user's folder"; }
grep -q "$user" "$work/verify.log" || fail "--verify-record did not read the user's folder"
echo "install tree and package: all checks passed"
