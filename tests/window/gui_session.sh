# Sourced by the window tests that play in brixa.exe's window under Wine as
# a person would: a display and a Wine prefix of their own, the program
# started in a scratch folder, and helpers that find the board in a
# screenshot by its frame colour, drag pieces, press keys, answer message
# boxes and read the position back through the clipboard (Ctrl+C).
# The sourcing script sets gui_name (its Wine prefix's suffix) first; its
# arguments are brixa.exe and an optional folder for the screenshots,
# unless it names them in gui_exe and gui_shots.
set -uo pipefail
# Each test has a display and a Wine prefix of its own: windows of other
# tests on a shared display would take the keys and the mouse, and a Wine
# server started for another display would keep the clipboard there.
if [ -z "${BRIXA_GUI_TEST_DISPLAY:-}" ]; then
  export BRIXA_GUI_TEST_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}.$gui_name"
exe=$(realpath "${gui_exe:-$1}")
shots="${gui_shots-${2:-}}"
title="Brixa 4.03a"
scratch=$(mktemp -d)
export WINEDEBUG=-all
failures=0
pid=""
window=""

# A failure keeps a picture of the screen beside the others.
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
  [ -n "$shots" ] && import -window root "$shots/failure-$failures.png" 2>/dev/null
}

if [ ! -d "$WINEPREFIX" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi
# A server left by an earlier run would still show the windows on its own
# display.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null

cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wineserver -k 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
cd "$scratch"

# Starts the program in the scratch folder and waits for its window.
start_brixa() {
  # A test may give the configuration file's words.
  [ -n "${gui_ini:-}" ] && printf '%s\n' "$gui_ini" >"$scratch/brixa.ini"
  wine "$exe" </dev/null >"$scratch/out.txt" 2>/dev/null &
  pid=$!
  for _ in $(seq 1 120); do
    window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || { echo "FAIL: no window titled '$title' appeared"; exit 1; }
  sleep 2
}

# Closing the window ends the program.
close_brixa() {
  for _ in $(seq 1 12); do
    wine taskkill /IM brixa.exe >/dev/null 2>&1
    for _ in $(seq 1 10); do
      kill -0 "$pid" 2>/dev/null || break 2
      sleep 0.5
    done
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window was closed"
}

shot() { import -window root "$scratch/screen.png" 2>/dev/null; }
keep() { [ -n "$shots" ] && cp "$scratch/screen.png" "$shots/$1.png"; }
# The colour of one screen pixel as "r,g,b".
pixel() {
  convert "$scratch/screen.png" -format '%[fx:int(255*p{'"$1,$2"'}.r)],%[fx:int(255*p{'"$1,$2"'}.g)],%[fx:int(255*p{'"$1,$2"'}.b)]' info:
}
# The box around every pixel of one colour as "WxH+X+Y".
colour_box() {
  convert "$scratch/screen.png" -fill black +opaque "$1" -format '%@' info:
}

# The frame (RGB 180,160,120) gives the board's place: F = 9 S. Fails when
# no frame is on the last screenshot. Its visible width is less than its
# height when something covers its edge.
frame=0 frameWidth=0 frameLeft=0 frameTop=0 square=0 boardLeft=0 boardTop=0
find_board() {
  local box; box=$(colour_box 'rgb(180,160,120)')
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  frameWidth=${BASH_REMATCH[1]} frame=${BASH_REMATCH[2]} frameLeft=${BASH_REMATCH[3]} frameTop=${BASH_REMATCH[4]}
  square=$((frame / 9))
  boardLeft=$((frameLeft + square / 2)) boardTop=$((frameTop + square / 2))
}
flip=0
# Screen point of a square ("e2") at hundredths of the square across and down.
point() {
  local file=$(( $(printf '%d' "'${1:0:1}") - 97 )) rank=$(( ${1:1:1} - 1 ))
  [ "$flip" = 1 ] && { file=$((7 - file)); rank=$((7 - rank)); }
  echo "$((boardLeft + file * square + square * ${2:-50} / 100)) $((boardTop + (7 - rank) * square + square * ${3:-50} / 100))"
}
expect_pixel() {  # square, across, down, colour, what
  local p; p=$(point "$1" "$2" "$3")
  local got; got=$(pixel $p)
  [ "$got" = "$4" ] || fail "$5: pixel at $1 is $got, expected $4"
}
drag() {  # from to (squares or "x y" points)
  local a b
  if [[ "$1" =~ ^[a-h][1-8]$ ]]; then a=$(point "$1"); else a="$1"; fi
  if [[ "$2" =~ ^[a-h][1-8]$ ]]; then b=$(point "$2"); else b="$2"; fi
  xdotool mousemove $a mousedown 1
  sleep 0.2
  local ax=${a% *} ay=${a#* } bx=${b% *} by=${b#* }
  xdotool mousemove $(((ax + bx) / 2)) $(((ay + by) / 2))
  sleep 0.1
  xdotool mousemove $b
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
}
key() { xdotool windowfocus "$window" 2>/dev/null; xdotool key "$@"; sleep 0.6; }
# Gives the main window the keyboard again with a click into the read-only
# move text: with no window manager, Wine does not always hand the
# activation back to the main window when a dialog ends right after its
# message box, and the next keys are lost.
activate_main() {
  xdotool mousemove $((frameLeft + frame + 40)) $((frameTop + frame / 2)) click 1
  sleep 0.3
}
# The clipboard's text without line ends; empty when it holds none.
clipboard() { xclip -selection clipboard -o 2>/dev/null | tr -d '\r\000' | tr '\n' '|'; }
clear_clipboard() { printf '' | xclip -selection clipboard >/dev/null 2>&1; }
# The game's FEN through Ctrl+C: the clipboard is emptied first, so that a
# lost key is seen and given again instead of reading an old position.
fen() {
  local text=""
  clear_clipboard
  for _ in $(seq 1 4); do
    key ctrl+c
    for _ in $(seq 1 5); do
      text=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r\n\000')
      [ -n "$text" ] && { echo "$text"; return; }
      sleep 0.2
    done
  done
}
# A file of the scratch folder by its full Windows name: a file dialog
# opens in the folder the prefix used last, not in the working folder.
windows_path() { winepath -w "$scratch/$1" 2>/dev/null; }
initial_fen="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
# A new game (Ctrl+N), asked again when the key was lost.
new_game() {
  for _ in $(seq 1 3); do
    key ctrl+n
    [ "$(fen)" = "$initial_fen" ] && return 0
  done
  fail "no new game after Ctrl+N"
  return 1
}
bells() { tr -cd '\007' <"$scratch/out.txt" | wc -c; }

# What a window with this exact caption shows, read by the Windows helper
# windowtext.exe: "window|handle" per window, then "class|id|text" per
# control and "item|text" per list line. Windows are told apart by their
# handles: X keeps a closed dialog's window a while, and the next dialog
# may have the same caption.
windowtext="$(dirname "$exe")/tools/windowtext.exe"
# Its status is 0 when the window is open, 3 when it is not, anything else
# when the helper could not look (a busy machine).
window_text() { wine "$windowtext" "$1" 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
# Whether the window with this handle and caption is certainly not open.
window_absent() {
  local text status
  text=$(window_text "$2"); status=$?
  [ "$status" = 3 ] || { [ "$status" = 0 ] && ! grep -qxF "window|$1" <<<"$text"; }
}
# The text of the control with this id in the window with this caption.
control_text() { window_text "$1" | grep -m1 "^[A-Za-z]*|$2|" | cut -d'|' -f3-; }
# The status line at the foot of the main window.
status_line() { control_text "$title" 1063; }
expect_status() {  # text, when
  local got
  for _ in $(seq 1 10); do
    got=$(status_line)
    [ "$got" = "$1" ] && return 0
    sleep 0.3
  done
  fail "status line $2: '$got', expected '$1'"
}
# The message of the message box with this caption.
box_message() { control_text "$1" 65535; }
# The handle of the window with this caption, other than those given after
# the waiting time (tenths of seconds).
find_window() {  # caption, tenths, handles to skip...
  local found
  for _ in $(seq 1 "${2:-30}"); do
    found=$(window_text "$1" | grep '^window|' | cut -d'|' -f2 | grep -vxF -e "${3:-none}" -e "${4:-none}" | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
# Whether the window with this handle and caption has gone, waiting up to
# the given tenths of seconds. It must stay away for a moment: a file
# dialog is away briefly while it takes a name.
window_gone() {  # handle, caption, tenths
  for _ in $(seq 1 "${3:-20}"); do
    if window_absent "$1" "$2"; then
      sleep 0.3
      window_absent "$1" "$2" && return 0
    fi
    sleep 0.1
  done
  return 1
}
# Answers the message box with this caption: waits until it is up, presses
# the key and waits until it has gone (asking again if the key was lost).
answer() {
  local box=""
  box=$(find_window "$1" 60) || { fail "no message box '$1'"; return 1; }
  for _ in $(seq 1 5); do
    sleep 0.3
    xdotool key "$2"
    window_gone "$box" "$1" && return 0
  done
  fail "message box '$1' did not take the key $2"
  return 1
}
# A menu command: Alt with the popup's letter, then the item's keys.
menu() {
  xdotool windowfocus "$window" 2>/dev/null
  xdotool key "alt+$1"
  sleep 0.4
  for k in "${@:2}"; do xdotool key "$k"; sleep 0.3; done
  sleep 0.3
}
# Opens a dialog through the menu and prints its id; a lost key leaves no
# dialog, and the menu is closed and asked again.
open_dialog() {  # caption, menu keys...
  local caption="$1" found
  shift
  for _ in $(seq 1 4); do
    menu "$@"
    found=$(find_window "$caption" 40) && { echo "$found"; return 0; }
    xdotool key Escape Escape
    sleep 0.5
  done
  fail "dialog '$caption' did not open"
  return 1
}
# Types text into the focused control; a leading minus is a key of its own,
# as xdotool would take it for an option.
type_text() {
  local text="$1"
  if [ "${text:0:1}" = "-" ]; then xdotool key minus; text="${text:1}"; fi
  [ -n "$text" ] && xdotool type --delay 60 "$text"
}
# Replaces the text of the focused edit, control id in the dialog with this
# caption, and makes sure every key arrived.
fill_edit() {  # caption, id, text
  for _ in $(seq 1 4); do
    xdotool key End shift+Home BackSpace
    sleep 0.2
    type_text "$3"
    sleep 0.3
    [ "$(control_text "$1" "$2")" = "$3" ] && return 0
  done
  fail "the edit of '$1' did not take '$3'"
  return 1
}
# Presses Return in a dialog until it closes, or, when a message box is
# expected, until that box is up (its id is printed).
submit() {  # dialog id, caption, message box caption or ""
  local box
  for _ in $(seq 1 4); do
    xdotool key Return
    for _ in $(seq 1 30); do
      if [ -n "$3" ]; then
        box=$(find_window "$3" 1) && { echo "$box"; return 0; }
      fi
      if window_gone "$1" "$2" 1; then
        [ -z "$3" ] && return 0
        box=$(find_window "$3" 100) && { echo "$box"; return 0; }
        fail "no message box '$3' after dialog '$2'"
        return 1
      fi
    done
  done
  fail "dialog '$2' did not close"
  return 1
}
# An option dialog: checks the value it shows, enters a new one and closes
# it with OK; an expected message box is checked by its text and answered.
option_dialog() {  # caption, menu keys ("o t"), edit id, shown value or "", new text, box caption, box text
  local d shown
  d=$(open_dialog "$1" $2) || return 1
  if [ -n "$4" ]; then
    shown=$(control_text "$1" "$3")
    [ "$shown" = "$4" ] || fail "dialog '$1' shows '$shown', expected '$4'"
  fi
  fill_edit "$1" "$3" "$5" || { xdotool key Escape; return 1; }
  submit "$d" "$1" "${6:-}" >/dev/null || return 1
  [ -n "${6:-}" ] || return 0
  local text; text=$(box_message "$6")
  [[ "$text" == $7 ]] || fail "message box '$6' after '$5' in '$1' says '$text', expected '$7'"
  answer "$6" Return
  activate_main
}
