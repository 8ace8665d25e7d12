# Installing Debian packages, for every script that needs some: source this after setting `tool`
# (the script's name, for messages). Shared by ./test, tools/setup, tools/web-build and, through
# tools/deps-common.sh, the tools that fetch sources.

say() { echo "$tool: $*"; }
die() { echo "$tool: error: $*" >&2; exit 1; }

# install_missing PACKAGE...: installs those of the Debian packages that are not installed
# (apt-get, as root or through sudo), waiting up to five minutes for another apt or dpkg that
# holds the lock to finish rather than failing at once.
install_missing() {
  local packages=("$@") installed missing=() p sudo=() apt_opts=(-o DPkg::Lock::Timeout=300)
  installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)"
  for p in "${packages[@]}"; do
    grep -q "^$p install ok installed$" <<<"$installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    say "installing ${missing[*]}"
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" update -qq ||
      die "apt-get update failed"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" install -y -qq \
      --no-install-recommends "${missing[@]}" >/dev/null ||
      die "could not install ${missing[*]}"
  fi
}
