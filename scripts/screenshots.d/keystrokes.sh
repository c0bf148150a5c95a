# shellcheck shell=bash
# The Menu's Keystrokes of scripts/screenshots: every record of the agent's keys together, with
# the keypad coloured by error rate, then the replay of the test typed last, a few seconds in.
# Sourced; needs the functions of desktop.sh and scripts/screenshots.

keystrokes_title="Keystrokes"
# The first result of the window's list, below "(all results)"; Ctrl+End then takes the last,
# the test the script typed last.
keystrokes_first_result=(40 92)

# Menu: New Agent, Swich Agent, System Usage Menu, Exit, Progress, Keystrokes.
keystrokes_window() {
    local id
    id=$(main_window)
    click "$id" "${menu_title[@]}"
    sleep 0.5
    keys Down Down Down Down Down Down Return
    id=$(wait_window "$keystrokes_title")
    shot keystrokes "$id"
    click "$id" "${keystrokes_first_result[@]}"
    activate "$id"
    keys ctrl+End
    # The Replay tab, then Play: the fields fill at real speed.
    keys alt+l alt+p
    sleep 3
    shot keystrokes-replay "$id"
    keys Escape
    wait_gone "$keystrokes_title"
}
