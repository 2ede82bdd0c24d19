#!/usr/bin/env bash
# Checks the Debian package as an operator gets it: built by scripts/package.sh, no lintian
# error, installed with apt-get, the demo database and the analytic report made by the installed
# programs in a temporary folder (nothing of the build tree on the path or the library path),
# the installed extension loaded by sqlite3, the host loading the installed module without a
# window; then removed again, and nothing the package listed is left behind. Needs root (sudo
# otherwise) and a machine where the package is not installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
name=keldo-adiantamentos
private=/usr/lib/$name
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
installed() { dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; }
fail() {
    echo "package-check: $*" >&2
    exit 1
}
if installed; then
    fail "$name is installed on this machine; remove it first (apt-get remove --purge $name)"
fi

deb="$(bash "$root/scripts/package.sh" | tail -n 1)"
echo "Package: $deb"
echo "lintian:"
lintian --fail-on error "$deb" || fail "lintian reports an error"

work="$(mktemp -d)"
cleanup() {
    if installed; then
        $SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq "$name" \
            >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# apt reads the file as its own user: a copy in a folder everybody may read.
chmod 755 "$work"
cp "$deb" "$work/"
chmod 644 "$work/$(basename "$deb")"
apt_get() {
    if ! $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -y -qq "$@" >"$work/apt.log" 2>&1; then
        cat "$work/apt.log" >&2
        fail "apt-get $* failed"
    fi
}
apt_get install "$work/$(basename "$deb")"
mapfile -t listed < <(dpkg -L "$name")
echo "Installed: ${#listed[@]} paths"

# The installed programs only: a bare environment, a folder outside the source tree.
mkdir -p "$work/run" "$work/home"
mkdir -m 700 "$work/runtime"
cd "$work/run"
run() {
    env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 \
        TZ=America/Sao_Paulo "$@"
}
for program in keldo-demo-db keldo-sql keldo-report keldo-host; do
    [ "$(run sh -c "command -v $program")" = "/usr/bin/$program" ] ||
        fail "$program is not /usr/bin/$program"
    run "$program" --version | grep -qx "$program [0-9.]*" || fail "$program --version"
    [ -f "/usr/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done
for path in "${listed[@]}"; do
    if [ -f "$path" ] && readelf -h "$path" >/dev/null 2>&1; then
        if readelf -d "$path" | grep -E 'R(UN)?PATH' | grep -v '\$ORIGIN' | grep -q .; then
            fail "$path searches libraries outside the package: $(readelf -d "$path" | grep PATH)"
        fi
    fi
done
run keldo-demo-db --output demo.db
run keldo-report --db demo.db --analitico --data-inicial 01/01/2024 --data-final 30/06/2024 \
    --data-base 30/06/2024 --pendentes --compensados --output analitico.pdf
[ "$(head -c 5 analitico.pdf)" = "%PDF-" ] || fail "analitico.pdf is not a PDF"
echo "Analytic report with the installed programs: $(stat -c %s analitico.pdf) bytes"
run keldo-sql --help | grep -qF ".load $private/keldo_functions.so" ||
    fail "keldo-sql --help does not name $private/keldo_functions.so"
translated="$(run keldo-sql --translate "select 0.7 + 0.1 s from dual")"
[ "$(sqlite3 demo.db ".load $private/keldo_functions.so" "$translated")" = "0.8" ] ||
    fail "the installed extension does not run what keldo-sql --translate prints"
# The dynamic loader's trace names every library it opens.
run env LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" keldo-host --no-window --db demo.db ||
    fail "keldo-host --no-window failed"
grep -q "file=$private/libkeldo_adiantfornec.so " "$work"/loader.* ||
    fail "keldo-host did not load $private/libkeldo_adiantfornec.so"
echo "keldo-host loaded $private/libkeldo_adiantfornec.so without a window"

cd /
apt_get remove --purge "$name"
left=()
for path in "${listed[@]}"; do
    [ "$path" = "/." ] && continue
    if [ -e "$path" ] || [ -L "$path" ]; then
        # A folder other packages share stays.
        if [ -d "$path" ] && [ ! -L "$path" ] && dpkg -S "$path" >/dev/null 2>&1; then
            continue
        fi
        left+=("$path")
    fi
done
[ ${#left[@]} -eq 0 ] || fail "left behind after removal: ${left[*]}"
echo "Removed: none of the ${#listed[@]} paths is left"
