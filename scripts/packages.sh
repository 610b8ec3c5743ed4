# Shared by the other scripts. Source it, and call need_packages with Debian package names.

BUILD_PACKAGES=(g++ cmake ninja-build bison libcrypt-dev)
# Lua and Redis are only the yardsticks of the benchmarks; telnet is the client that players have.
TEST_PACKAGES=(libgtest-dev libgmock-dev lua5.4 redis-server telnet)

# Installs those that are missing. Where that is not allowed, says what to install and exits.
need_packages() {
    local package missing=() as_root=()
    if ! command -v dpkg-query >/dev/null; then
        echo "This needs what Debian calls: $*" >&2
        return
    fi
    for package in "$@"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    # sudo must not stop to ask for a password: where it would, this says what is missing.
    ((EUID == 0)) || as_root=(sudo -n)
    if command -v apt-get >/dev/null && { ((EUID == 0)) || sudo -n true 2>/dev/null; }; then
        echo "Installing ${missing[*]}"
        "${as_root[@]}" apt-get update -qq &&
            "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
                apt-get install -qq --no-install-recommends "${missing[@]}" >/dev/null &&
            return 0
    fi
    echo "Please install these packages and try again: ${missing[*]}" >&2
    exit 1
}
