#!/usr/bin/env bash
# Draws Brixa's icon (a corner of a chessboard with a rook's outline) into
# ui/brixa.ico; run once, the icon is kept in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
convert -size 32x32 xc:'rgb(200,200,220)' \
  -fill 'rgb(120,80,40)' -draw 'rectangle 0,0 15,15' -draw 'rectangle 16,16 31,31' \
  -fill 'rgb(240,220,180)' -draw 'rectangle 16,0 31,15' -draw 'rectangle 0,16 15,31' \
  -fill black -draw 'rectangle 9,24 22,28' -draw 'rectangle 11,12 20,24' \
  -draw 'rectangle 9,6 22,12' -fill 'rgb(240,220,180)' -draw 'rectangle 12,6 13,8' \
  -draw 'rectangle 18,6 19,8' \
  -define icon:auto-resize=32,16 ui/brixa.ico
