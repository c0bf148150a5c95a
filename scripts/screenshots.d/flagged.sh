# shellcheck shell=bash
# A result flagged for review in the Reports window: a seeded result whose record of keys shows
# the first two fields typed and the other eighteen pasted, and the window's Flagged figure of
# its row pointed at, its reasons shown over it. Sourced by scripts/screenshots; needs $folder,
# $shots and the desktop's functions.

# Juan's Numeric result of yesterday, stored after every other seeded one with the record of
# its keys (core::encodeKeyRecord of that record, written once; a record this program cannot
# read any longer shows as flagged for having none).
seed_flagged_result() {
    local day
    day=$(LC_ALL=C date -d '1 day ago' +%-m/%-d/%Y)
    sqlite3 "$folder/dbTWRes.mdb" <<SQL
INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, Keystroke, Milliseconds,
    NetKeystrokes, KeyRecord) VALUES ('$day', '11:20:45 AM', 'Juan D. Cruz', 'Numeric', '0',
    '100', '80', '17400', '80',
    'K2:AAABD3jaY2JmFGHBAlJSAnsuLr50+v2U+IXbRCLmX99UIR3lNnfuDTFRicOzw7yvMGvohUsDQTmY4CYMpWrmHXgEwgwYQIoRCjClhJkwAQOLuYWxBYuZuak5i6mZuRmLiamlKYuxqaEJi5GJsTGLobGpEYulkbkhi4WhpQGLuaGBJYuZgZEFi4mliTmLsYWZGYuRuYUpi6G5gQmLpZmRMYuFqYkRi7mJmSEAODkxdw==');
SQL
}

# The pointer rests on the Flagged figure of Juan's Numeric row (the summary's fourth, after
# Ana's three tests) until its tooltip shows; the window is taken with it.
flagged_result_shot() {
    local id=$1 file="$shots/reports-flagged.png"
    activate "$id"
    xdotool mousemove --window "$id" "${flagged_cell[@]}"
    sleep 1.5
    grab "$(frame_geometry "$id")" "$file"
    optipng -quiet -o5 -strip all "$file"
    echo "screenshots: reports-flagged.png $(identify -format '%wx%h' "$file"), $(stat -c %s "$file") bytes"
}
