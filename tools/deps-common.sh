# Shared by tools/web-deps and tools/native-deps, which source it after setting `tool` (their
# name, for messages), `out` (their output folder) and `jobs`: steps run once and remembered by
# stamps, with their output in logs, the Debian packages they need installed when missing, and
# Debian source packages fetched through a private deb-src list made from this machine's own
# apt sources (the machine's own apt state is neither read for source records nor changed).
src="$out/src"
bld="$out/build"
prefix="$out/prefix"
logs="$out/logs"
stamps="$out/stamps"
mkdir -p "$stamps" "$logs"

source "$(dirname "${BASH_SOURCE[0]}")/install-common.sh"
exec 3>&2  # the terminal's stderr, for messages from inside a stage (whose output goes to a log)
die() { echo "$tool: error: $*" >&3; exit 1; }
stage_name=""
stage_log=""
on_error() {
  local rc=$?
  if [ -n "$stage_name" ]; then
    echo "$tool: error: stage '$stage_name' failed (exit code $rc); log: $stage_log" >&3
    if [ -s "$stage_log" ]; then
      echo "---- last lines of $stage_log ----" >&3
      tail -n 40 "$stage_log" >&3
    fi
  fi
  exit "$rc"
}
trap on_error ERR

# stage NAME KEY FUNCTION: runs FUNCTION (output into logs/NAME.log) unless stamps/NAME holds KEY.
stage() {
  local name="$1" key="$2" fn="$3"
  if [ -f "$stamps/$name" ] && [ "$(cat "$stamps/$name")" = "$key" ]; then
    return 0
  fi
  rm -f "$stamps/$name"
  stage_name="$name"
  stage_log="$logs/$name.log"
  say "$name ..."
  local start=$SECONDS
  "$fn" >"$stage_log" 2>&1
  printf '%s' "$key" >"$stamps/$name"
  say "$name done ($((SECONDS - start)) s)"
  stage_name=""
}

# The private deb-src list, lists and cache.
aptdir="$out/apt"
apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$aptdir/sources"
  -o "Dir::State::Lists=$aptdir/lists" -o "Dir::Cache=$aptdir/cache"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User=root)

make_source_list() {
  local list parts
  eval "$(apt-config shell list Dir::Etc::SourceList/f parts Dir::Etc::SourceParts/d)"
  local dst="$aptdir/sources"
  rm -rf "$dst"
  mkdir -p "$dst"
  local n=0 f
  # One-line format: every "deb" line becomes a "deb-src" line (options and all).
  for f in "$list" "$parts"*.list; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f" >"$dst/from-list-$n.list"
  done
  # deb822 format: a stanza of binary packages becomes one of source packages.
  for f in "$parts"*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    awk '/^Types:/ { if ($0 !~ /deb-src/) sub(/[[:space:]]deb([[:space:]]|$)/, " deb-src ") }
         { print }' "$f" >"$dst/from-sources-$n.sources"
  done
  grep -qs '^deb-src \|^Types:.*deb-src' "$dst"/* ||
    { echo "no 'deb' entries in $list or ${parts}*.list / *.sources"; return 1; }
}

# fetch_sources: source_packages=(...) must be set; unpacks them into $src, replacing it.
fetch_sources() {
  make_source_list
  rm -rf "$aptdir/lists" "$aptdir/cache"
  mkdir -p "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
  apt-get "${apt_private[@]}" update
  rm -rf "$src.tmp"
  mkdir -p "$src.tmp"
  (cd "$src.tmp" && apt-get "${apt_private[@]}" source "${source_packages[@]}")
  local p
  for p in "${source_packages[@]}"; do ls -d "$src.tmp/$p"-*/; done
  rm -rf "$src"
  mv "$src.tmp" "$src"
}

one_dir() {  # the single unpacked source folder matching a pattern
  local matches=()
  for d in "$src"/$1; do [ -d "$d" ] && matches+=("$d"); done
  ((${#matches[@]} == 1)) || die "expected one source folder $src/$1, found ${#matches[@]}"
  echo "${matches[0]}"
}
