# shellcheck shell=bash
# The Menu's Practice of scripts/screenshots: a drill on the signed-in agent's weakest digits,
# photographed as it runs, then left by Reset (nothing is kept). Sourced; needs $work, $folder,
# $shots, fail and the functions of desktop.sh and scripts/screenshots.

# Practice is the Menu's last item: Up from the top reaches it, whatever stands above it.
practice_drill() {
    local id
    id=$(main_window)
    click "$id" "${menu_title[@]}"
    sleep 0.5
    keys Up Return
    close_box "$test_box_title"
    id=$(main_window)
    # A few seconds of its countdown gone.
    sleep 2.5
    shot practice "$id"
    click "$id" "${reset_menu_title[@]}"
    settle
}
