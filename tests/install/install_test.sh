#!/usr/bin/env bash
# install_test.sh CMAKE BUILD_DIR FIND_PROGRAM_FILE SHARE_SOURCE_DIR
# Installs the build into a DESTDIR under the prefix /usr/local, runs the installed programs
# from there and checks that the program-file search finds every shipped file in
# share/vorlapeak/.
set -euo pipefail
cmake=$1 build=$2 finder=$3 shipped=$4
stage=$(mktemp -d)
trap 'rm -rf -- "$stage"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR="$stage/root" "$cmake" --install "$build" --prefix /usr/local >"$stage/install.log" ||
    fail "cmake --install: $(cat "$stage/install.log")"
prefix="$stage/root/usr/local"

# Exactly the programs and the shipped files, nothing else (no libraries, no tests).
expected=$( (printf 'bin/%s\n' qdx vpk vpk_cfg
    cd "$shipped" && find . -type f | sed 's#^\./#share/vorlapeak/#') | sort)
installed=$(cd "$prefix" && find . -type f | sed 's#^\./##' | sort)
[ "$installed" = "$expected" ] ||
    fail "installed files differ: $(diff <(echo "$expected") <(echo "$installed") || true)"
for program in vpk vpk_cfg qdx; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done

# Nothing of the build tree or the user's configuration may answer for the installed tree.
export PATH=/usr/bin:/bin VPK_HOME="$stage/home"
unset DPATH XPATH
mkdir -p "$VPK_HOME"
cd "$stage"

status=0
"$prefix/bin/vpk" '/?' >usage.txt 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "vpk /? ended with $status"
grep -q '^Usage: ' usage.txt || fail "vpk /? printed: $(cat usage.txt)"

printf 'one\ntwo\n' >a.txt
printf 'one\ntwo\n' >b.txt
printf 'one\nthree\n' >c.txt
status=0
"$prefix/bin/qdx" -b a.txt b.txt >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "qdx -b on identical files ended with $status"
status=0
"$prefix/bin/qdx" -b a.txt c.txt >/dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "qdx -b on different files ended with $status"

# The search of a program in bin/ finds each shipped file in ../share/vorlapeak/.
cp "$finder" "$prefix/bin/vpk_find_program_file"
for file in $(cd "$shipped" && find . -maxdepth 1 -type f -printf '%f\n'); do
    found=$("$prefix/bin/vpk_find_program_file" "$file") || fail "$file is not found"
    [ "$found" -ef "$prefix/share/vorlapeak/$file" ] || fail "$file found at $found"
done
echo "installed into $prefix: programs run, shipped files found"
