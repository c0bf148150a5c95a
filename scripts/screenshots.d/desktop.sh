# shellcheck shell=bash
# The virtual desktop of scripts/screenshots: an X server (Xvfb) under a window manager
# (openbox), and the window work done on it with xdotool, xwininfo, xprop and ImageMagick.
# Sourced; needs $work (a scratch folder) and the pids array of scripts/screenshots.

wait_seconds=20

# Starts Xvfb with a screen of the given size (e.g. 1024x768) on a free display, then openbox,
# with the system's own configuration whatever the caller's home holds; sets DISPLAY.
start_desktop() {
    local size=$1 number=""
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
        3>"$work/display" 2>>"$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do
        number=$(head -n1 "$work/display")
        [ -n "$number" ] && break
        sleep 0.1
    done
    [ -n "$number" ] || fail "Xvfb named no display (see $work/xvfb.log)"
    export DISPLAY=":$number"
    XDG_CONFIG_HOME="$work/config" openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml \
        >>"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    fail "openbox did not start (see $work/openbox.log)"
}

# Stops what start_desktop and start_program started, newest first.
stop_desktop() {
    local k
    for ((k = ${#pids[@]} - 1; k >= 0; k--)); do
        kill "${pids[k]}" 2>/dev/null || true
        wait "${pids[k]}" 2>/dev/null || true
    done
    pids=()
}

# The id of the visible form or message box of exactly this title, if there is one. Drop-down
# menus (override-redirect windows) are passed over: one may carry the application's name.
find_window() {
    local title=$1 id pattern
    # xdotool takes a regular expression and matches it in any case: it only narrows the search.
    pattern="^$(printf '%s' "$title" | sed 's/[][\\.*^$+?(){}|]/\\&/g')\$"
    for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] || continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: no' || continue
        echo "$id"
        return 0
    done
    return 1
}

wait_window() {
    local title=$1 id
    for _ in $(seq $((wait_seconds * 10))); do
        id=$(find_window "$title") && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window \"$title\" appeared within $wait_seconds s"
}

wait_gone() {
    local title=$1
    for _ in $(seq $((wait_seconds * 10))); do
        find_window "$title" >/dev/null || return 0
        sleep 0.1
    done
    fail "the window \"$title\" was still open after $wait_seconds s"
}

# The client area of a window: "x y width height" in screen pixels.
client_geometry() {
    xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { print x + 0, y + 0, w + 0, h + 0 }'
}

# The window with its frame and title bar, as ImageMagick's geometry WxH+X+Y.
frame_geometry() {
    local x y w h left right top bottom
    read -r x y w h < <(client_geometry "$1")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
        sed -n 's/.* = //p' | tr -d ,)
    echo "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
}

# Waits until the window's client area is at least this wide (a window that resizes itself).
wait_width() {
    local id=$1 width=$2 x y w h
    for _ in $(seq $((wait_seconds * 10))); do
        read -r x y w h < <(client_geometry "$id")
        ((w >= width)) && return 0
        sleep 0.1
    done
    fail "window $id did not become $width pixels wide"
}

activate() {
    timeout "$wait_seconds" xdotool windowactivate --sync "$1" ||
        fail "window $1 did not become the active one within $wait_seconds s"
}

# A click at a point of a window's client area.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

keys() {
    xdotool key --delay 80 "$@"
}

type_text() {
    xdotool type --delay 30 -- "$1"
}

# The pointer to the screen's corner, away from anything it would light up, and a moment for
# the program to draw.
settle() {
    local width height
    read -r width height < <(xdotool getdisplaygeometry)
    xdotool mousemove "$((width - 1))" "$((height - 1))"
    sleep 0.6
}

# Part of the screen (ImageMagick geometry) into a file.
grab() {
    import -window root -crop "$1" +repage "$2"
}

# One window, framed, into the PNG of that name in $shots; "screen" instead of an id takes the
# whole screen.
shot() {
    local name=$1 id=$2 file="$shots/$1.png"
    settle
    if [ "$id" = screen ]; then
        import -window root "$file"
    else
        grab "$(frame_geometry "$id")" "$file"
    fi
    optipng -quiet -o5 -strip all "$file"
    echo "screenshots: $name.png $(identify -format '%wx%h' "$file"), $(stat -c %s "$file") bytes"
}
