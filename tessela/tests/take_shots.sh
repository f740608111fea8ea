#!/usr/bin/env bash
# Screenshots of the grids in both skins under a private Xvfb: take_shots.sh BUILD_DIR
# Writes BUILD_DIR/tessela_shots/<skin>-<view>.png from tessela_preview and the staged tree.
set -eu
build=$(cd "${1:-build}" && pwd)
shots=$build/tessela_shots
xshot=${XSHOT:-/work/shared/tools/xshot}
for skin in dark:1:ResourcesBlank white:2:ResourcesWhite; do
  IFS=: read -r name style folder <<< "$skin"
  mkdir -p "$shots/$name/bin" "$shots/$name/Organization"
  printf '[style]\nstyle=%s\n' "$style" > "$shots/$name/Organization/Config.ini"
  ln -sfn "$build/stage/$folder" "$shots/$name/$folder"
  ln -sfn "$build/stage/Language" "$shots/$name/Language"
  for view in "live-1:0 1" "live-4:0 4" "live-9:0 9" "live-16:0 16" "live-64:0 64" "playback:2 4" "playback-file:2 4 file" \
              "chooser:0 16 chooser" "editor:0 9 editor"; do
    # One at a time: each run takes a display of its own.
    # shellcheck disable=SC2086
    XSHOT_SIZE=1280x800 "$xshot" "$shots/$name-${view%%:*}.png" 2 "$build/tests/tessela_preview" \
      "$shots/$name/bin" ${view#*:} > /dev/null
  done
done
ls "$shots"/*.png
