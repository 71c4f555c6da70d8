#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from the install rules of the
# build folder given, checked by lintian, unpacked into a root of its own, its program
# started there to its first frame, and its MIME type and desktop entry asked of the
# freedesktop tools with that root's share/ as the data folder.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
first_pid=""
cleanup() {
  if [ -n "$first_pid" ]; then kill "$first_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}

cd "$build"
rm -f package/zantor_*.deb
cpack -G DEB --config CPackConfig.cmake >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack failed"
}
debs=(package/zantor_*_*.deb)
[ -f "${debs[0]}" ] || fail "no package made in $build/package"
deb=$build/${debs[0]}
echo "package: $deb ($(du -h "$deb" | cut -f1))"

# The control fields a user's apt reads.
control=$(dpkg-deb -f "$deb")
echo "$control"
grep -q '^Package: zantor$' <<<"$control" || fail "package name"
grep -q '^Section: graphics$' <<<"$control" || fail "section"
grep -q '^Maintainer: .*<.*@.*>$' <<<"$control" || fail "maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libzint2.11 libmpv2 libsecret-1-0 qt6-image-formats-plugins fonts-noto-cjk; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# Links, guides and folders open through xdg-open, which a minimal system lacks; apt
# installs what is recommended unless told otherwise.
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qw 'xdg-utils' <<<"$recommends" || fail "Recommends lacks xdg-utils: $recommends"

# No maintainer script: the databases are refreshed by triggers, and the program's
# private libraries need no ldconfig.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed -n 's|^\./||p' | grep -Ev '^(control|md5sums|)$' || true)
[ -z "$scripts" ] || fail "the package carries maintainer scripts: $scripts"

if command -v lintian >/dev/null; then
  # Errors and warnings fail the test; the notes below them are printed for the reader.
  lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/zantor
[ -x "$program" ] || fail "no usr/bin/zantor in the package"

# The program's own home, configuration and runtime folder; no network but loopback,
# so nothing it sends leaves this machine.
home=$work/home
mkdir -p "$home/config" "$home/runtime"
chmod 700 "$home/runtime"
run_env=(env QT_QPA_PLATFORM=offscreen HOME="$home" XDG_CONFIG_HOME="$home/config"
  XDG_RUNTIME_DIR="$home/runtime" ZANTOR_LOG_DIR="$home" ZANTOR_CLOUD_BASE_URL=https://cloud.zantor.invalid)
netns=(unshare -n)
if ! unshare -n true 2>/dev/null; then netns=(unshare -rn); fi
if ! "${netns[@]}" true 2>/dev/null; then
  # Without a namespace the program is not started here: the rest is checked, and the
  # test reports itself skipped (CTest's SKIP_RETURN_CODE).
  netns=()
fi

# --help answers without a display, and names the label argument.
"${run_env[@]}" QT_QPA_PLATFORM=no-such-platform "$program" --help >"$work/help.log" 2>&1 || {
  cat "$work/help.log" >&2
  fail "--help did not end with 0"
}
grep -q 'LABEL.znte' "$work/help.log" || fail "--help names no label argument"

# Started from a folder of labels (as a file manager does), the program writes nothing
# there: its error log and kept files go to the user's state folder.
labels=$work/labels
mkdir -p "$labels"
printf '{"labelsetting":{"labelWidth":40.0}}\n' >"$labels/Shelf.znte"
touch -d '1 minute ago' "$labels" "$labels/Shelf.znte"
stamp=$work/before-start
touch -d '30 seconds ago' "$stamp"
if [ ${#netns[@]} -gt 0 ]; then
  (cd "$labels" && "${netns[@]}" "${run_env[@]}" ZANTOR_FIRST_FRAME_EXIT=1 "$program" Shelf.znte) >"$work/first.log" 2>&1 || {
    cat "$work/first.log" >&2
    fail "the unpacked program did not reach its first frame"
  }
  grep -q '\[ZANTOR\] first frame after' "$work/first.log" || {
    cat "$work/first.log" >&2
    fail "the unpacked program printed no first frame"
  }
  echo "first frame: $(grep -o 'first frame after.*' "$work/first.log")"
  written=$(find "$labels" -newer "$stamp")
  [ -z "$written" ] || fail "the program wrote into the folder it was started from: $written"
  [ "$(stat -c %a "$home/.local/state/zantor")" = 700 ] || fail "the state folder is not the user's alone"
fi

# What the triggers of shared-mime-info and desktop-file-utils do on install.
share=$root/usr/share
export XDG_DATA_DIRS=$share XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/config
update-mime-database "$share/mime"
update-desktop-database "$share/applications"
unset XDG_CURRENT_DESKTOP
label=$work/Shipping.znte
printf '{\n "name": "Label Editor File",\n "version": "1.0",\n "tag": ".znte",\n "labelsetting": {\n  "labelWidth": 40.0\n }\n}\n' >"$label"
type=$(xdg-mime query filetype "$label")
[ "$type" = application/x-zantor-label ] || fail "xdg-mime calls a label '$type'"
# A label that lost its name is known by its content.
cp "$label" "$work/shipping-label"
type=$(xdg-mime query filetype "$work/shipping-label")
[ "$type" = application/x-zantor-label ] || fail "xdg-mime calls a label without its name '$type'"
# And a file named as a label is one by its name alone, whatever it holds yet.
printf 'not a label yet\n' >"$work/Draft.znte"
type=$(xdg-mime query filetype "$work/Draft.znte")
[ "$type" = application/x-zantor-label ] || fail "xdg-mime calls a file named *.znte '$type'"
default=$(xdg-mime query default application/x-zantor-label)
[ "$default" = zantor.desktop ] || fail "the label's default application is '$default'"
echo "MIME type: application/x-zantor-label, opened by $default"

if [ ${#netns[@]} -eq 0 ]; then
  echo "package test: no network namespace can be made here; the program was not started"
  exit 77
fi

# A second label opened while the program runs goes to the running program. Its output
# is read as it comes: each wait ends with the line looked for or with the program's end.
exec {running}< <(exec "${netns[@]}" "${run_env[@]}" "$program" 2>&1)
first_pid=$!
wait_for() {
  local line
  while IFS= read -r line <&"$running"; do
    echo "$line" >>"$work/running.log"
    [[ $line == *"$1"* ]] && return 0
  done
  return 1
}
wait_for '[SingleInstance] first instance' || {
  cat "$work/running.log" >&2
  fail "the first program did not start"
}
# The desktop entry's command, as a file manager runs it for each label (%f).
exec_line=$(sed -n 's/^Exec=//p' "$share/applications/zantor.desktop")
[ "$exec_line" = "zantor %f" ] || fail "the desktop entry runs '$exec_line'"
"${netns[@]}" "${run_env[@]}" "$program" "$label" >"$work/second.log" 2>&1 || {
  cat "$work/second.log" >&2
  fail "the second start failed"
}
wait_for "onSecondWindow: $label" || {
  cat "$work/running.log" >&2
  fail "the running program did not receive the label"
}
echo "second start: the running program received $label"
