# Sourced by the set-up commands: makes sure the Debian packages the build and the tests need
# are installed. As root they are installed with apt-get; otherwise the missing ones are named.

# Build: compiler, CMake, Ninja, GoogleTest, Google Benchmark.
VPK_BUILD_PACKAGES="g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev"
# Tests: tmux for the end-to-end runs, the archivers whose output the archive tests read.
VPK_TEST_PACKAGES="tmux attr zip unzip arj p7zip-full lhasa unar"
# Checks: the formatting of the sources.
VPK_CHECK_PACKAGES="clang-format"

vpk_missing_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    echo "${missing[@]:-}"
}

vpk_ensure_packages() {
    local missing
    missing=$(vpk_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing missing Debian packages: $missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >/dev/null
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $missing >/dev/null
    else
        echo "These Debian packages are missing: $missing" >&2
        echo "Install them with: sudo apt-get install $missing" >&2
        return 1
    fi
}
