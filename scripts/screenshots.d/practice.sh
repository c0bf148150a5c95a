# shellcheck shell=bash
# The Menu's Practice of scripts/screenshots: a drill on the signed-in agent's weakest digits,
# photographed as it runs, then left by Reset (nothing is kept). Sourced; needs $work, $folder,
# $shots, fail and the functions of desktop.sh and scripts/screenshots.

# Menu: New Agent, Swich Agent, System Usage Menu, Exit, Progress, Practice (the menu's own
# keys: End and Up from the top do not reach it).
practice_drill() {
    local id
    id=$(main_window)
    click "$id" "${menu_title[@]}"
    sleep 0.5
    keys Down Down Down Down Down Down Down Return
    close_box "$test_box_title"
    id=$(main_window)
    # A few seconds of its countdown gone.
    sleep 2.5
    shot practice "$id"
    click "$id" "${reset_menu_title[@]}"
    settle
}
