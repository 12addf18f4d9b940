#!/usr/bin/env bash
# Draws the engine logo that xboard shows (width twice the height) from
# Brixa's icon into tools/package/brixa.png; run once, the logo is kept in
# the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
convert 'ui/brixa.ico[0]' -filter point -resize 64x64 \
  -background white -gravity west -extent 128x64 \
  -fill black -gravity east -pointsize 22 -annotate +6+0 'Brixa' \
  -strip tools/package/brixa.png
