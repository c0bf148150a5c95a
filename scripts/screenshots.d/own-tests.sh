# shellcheck shell=bash
# The examiner's own tests of scripts/screenshots: two tests of an invoices pool, imported with
# quil-tests before the program starts, taken by keys at an agent's pace. Which record a test
# shows is told from its picture, as for the system's tests. Sourced; needs $work, $folder,
# $shots, fail and the functions of desktop.sh, references.sh and scripts/screenshots.

# The record's reference labels at scale 1: five fields in one row, a cell 1803 twips wide from
# 120; the row at the foot of the references' panel (1320 twips under the banner), its
# reference under a 240-twip caption, 2250 twips into the panel.
own_labels=("114x19+8+272" "114x19+369+272" "114x19+489+272")
own_label_slots=(0 3 4)
own_check_title="Invoice check"
own_run_title="Invoice run"

invoice_pool() {
    cat <<'CSV'
Invoice No,Date,Amount,Customer,Town
INV-20417,03/11/2026,1250.75,Dela Cruz Trading,Quezon City
INV-20418,03/11/2026,86.40,Bautista Hardware,Makati
INV-20419,03/12/2026,4310.00,Santos Bakery,Pasig
INV-20420,03/12/2026,725.15,Reyes Pharmacy,Cebu City
INV-20421,03/13/2026,19999.99,Mendoza Electric,Davao City
INV-20422,03/13/2026,342.60,Villanueva Farms,Iloilo City
INV-20423,03/14/2026,1080.00,Garcia Printing,Baguio
INV-20424,03/16/2026,57.25,Torres Auto Supply,Taguig
CSV
}

# An exam of one record with both pass marks, and a training run of record after record for
# five minutes (a wrong field turns red on leaving it); every field longer than its values, so
# that Enter moves on.
import_own_tests() {
    invoice_pool >"$work/invoices.csv"
    cp build/bin/quil-tests "$folder/"
    (cd "$folder" &&
        ./quil-tests import "$own_check_title" "$work/invoices.csv" --seconds 90 \
            --mode one-record --feedback none --pass-kph 5000 --pass-accuracy 95 --limit 24 &&
        ./quil-tests import "$own_run_title" "$work/invoices.csv" --seconds 300 \
            --mode until-time --feedback red --pass-kph 8000 --pass-accuracy 98 --limit 24) \
        >/dev/null || fail "quil-tests did not import the invoices"
}

# The record on the main window (id), one a line, its values apart by "|".
own_record() {
    local id=$1
    local -a labels
    settle
    import -window root "$work/screen.png"
    mapfile -t labels < <(screen_labels "$id" "${own_labels[@]}")
    invoice_pool | tail -n +2 | tr ',' '|' | nearest_candidate "$work/screen.png" "|" \
        "${own_label_slots[0]}" "${labels[0]}" "${own_label_slots[1]}" "${labels[1]}" \
        "${own_label_slots[2]}" "${labels[2]}"
}

# Types fields from..to-1 of the record (values apart by "|") at an agent's pace, each ended
# with Enter; the field numbered slip gets a slip of the finger.
own_type() {
    local record=$1 from=$2 to=$3 slipped=${4:--1} k value
    local -a values
    IFS='|' read -r -a values <<<"$record"
    for ((k = from; k < to; k++)); do
        value=${values[k]}
        [ "$k" = "$slipped" ] && value=$(slip "$value")
        xdotool type --delay 400 -- "$value"
        keys Return
    done
}

# Record after record (Ctrl+5): two typed, the third begun with a slip in its date, which shows
# red once left; photographed, then ended with Reset, which stores nothing of a training run.
own_test_records() {
    local id record
    id=$(main_window)
    keys ctrl+5
    close_box "$test_box_title"
    id=$(main_window)
    own_type "$(own_record "$id")" 0 5
    own_type "$(own_record "$id")" 0 5
    record=$(own_record "$id")
    own_type "$record" 0 3 1
    xdotool type --delay 400 -- "$(cut -d'|' -f4 <<<"$record" | cut -c1-4)"
    shot own-test-records "$id"
    click "$id" "${reset_menu_title[@]}"
}

# One record (Ctrl+4), an exam: photographed with three fields typed (the amount with a slip)
# and the fourth begun; then finished, Done pressed with Enter, and the summary photographed.
own_test_one() {
    local id record
    id=$(main_window)
    keys ctrl+4
    close_box "$test_box_title"
    id=$(main_window)
    record=$(own_record "$id")
    own_type "$record" 0 3 2
    xdotool type --delay 400 -- "$(cut -d'|' -f4 <<<"$record" | cut -c1-6)"
    shot own-test "$id"
    xdotool type --delay 400 -- "$(cut -d'|' -f4 <<<"$record" | cut -c7-)"
    keys Return
    own_type "$record" 4 5
    keys Return
    id=$(wait_window "$test_box_title")
    shot own-test-summary "$id"
    close_box "$test_box_title"
}
