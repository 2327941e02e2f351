#!/usr/bin/env bash
# Makes the Debian package from a clean checkout: installs what building and packaging need,
# builds a release with Debian's hardening flags, runs CPack ("cpack -G DEB") and checks the
# package with lintian, desktop-file-validate and appstreamcli. The package lands in
# build-package/ (luckydraw_<version>_<arch>.deb).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh dpkg-dev file lintian desktop-file-utils appstream

# Debian's own compiler and linker flags (fortify, stack protector, relro, now, PIE).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DLUCKY_BUILD_TESTS=OFF -DLUCKY_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build build-package -j2
rm -f build-package/luckydraw_*.deb
(cd build-package && cpack -G DEB)

deb=$(ls build-package/luckydraw_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends

# The desktop entry and the metainfo as the package holds them.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$deb" "$check"
desktop-file-validate "$check"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$check"/usr/share/metainfo/*.metainfo.xml

# No errors and no warnings; lintian's informational notes are printed but do not fail.
lintian --info --display-info --fail-on error,warning "$deb"
echo "lintian: no errors, no warnings"
