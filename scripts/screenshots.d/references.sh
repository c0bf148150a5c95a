# shellcheck shell=bash
# Which record a running test shows, told from its picture: the tests' fixed content is read
# from the program's sources, each candidate's reference texts are drawn with ImageMagick in the
# face the windows use, and the one nearest to the reference labels on the screen wins. Then the
# script can type what the reference asks, as an agent would.
# Sourced by scripts/screenshots; needs $work and fail.

content=src/core
face=/usr/share/wine/fonts/tahoma.ttf

# The Numeric test's sets, one a line, twenty numbers apart by spaces.
numeric_sets() {
    sed -n '/kNumberSets/,/^}};/p' "$content/NumericContent.h" | grep -o '"[0-9]*"' | tr -d '"' |
        xargs -n 20 echo
}

# The records of a word test's pool (kAlphaPool, kAlphaNumericPool), one a line, the twelve
# values apart by "|".
word_records() {
    awk -v pool="$1" '
        $0 ~ pool "[{][{]" { on = 1 }
        on {
            rest = $0
            while (match(rest, /"[^"]*"/)) {
                value[n++] = substr(rest, RSTART + 1, RLENGTH - 2)
                rest = substr(rest, RSTART + RLENGTH)
            }
        }
        on && /^}};/ { exit }
        END { for (i = 0; i < n; i++) printf "%s%s", value[i], (i % 12 == 11) ? "\n" : "|" }
    ' "$content/WordContent.h"
}

# The word tests' field limits, in slot order, apart by spaces.
word_limits() {
    sed -n '/kWordSlotTable/,/^}};/p' "$content/WordContent.h" |
        grep -o '{"[a-z0-9]*", [0-9]*' | sed 's/.*, //' | xargs echo
}

# A text's ink, the same way for the screen and for a drawing: grey, cut to the ink, stretched
# to one size and blurred, so that the two renderers' hinting and advances weigh little against
# other letters.
normalised() {
    convert "$1" -colorspace gray -normalize -trim +repage -resize '160x24!' -blur 0x2 "$2"
}

# How far a label's picture lies from a text drawn in the face: 0 for the same.
distance() {
    local label=$1 text=$2
    convert -background white -fill black -font "$face" -pointsize 40 label:"$text" \
        "$work/text.png"
    normalised "$work/text.png" "$work/text-ink.png"
    compare -metric RMSE "$label" "$work/text-ink.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}

# The line of candidates (standard input, values apart by separator) whose values in the given
# slots lie nearest to the labels on the screen. Arguments: screenshot, separator, then pairs of
# slot and label geometry (WxH+X+Y on the screenshot). Refuses when the best is not clearly
# nearer than the next, rather than type a wrong record.
nearest_candidate() {
    local screen=$1 separator=$2
    shift 2
    local -a slots=() labels=()
    while (($#)); do
        slots+=("$1")
        convert "$screen" -crop "$2" +repage "$work/label.png"
        normalised "$work/label.png" "$work/label-${#labels[@]}.png"
        labels+=("$work/label-${#labels[@]}.png")
        shift 2
    done
    local line best="" best_score="" second_score="" score k
    local -a values
    while IFS= read -r line; do
        IFS="$separator" read -r -a values <<<"$line"
        score=0
        for k in "${!slots[@]}"; do
            score=$(awk -v a="$score" -v b="$(distance "${labels[k]}" "${values[slots[k]]}")" \
                'BEGIN { print a + b }')
        done
        if [ -z "$best_score" ] || awk -v a="$score" -v b="$best_score" 'BEGIN { exit !(a < b) }'
        then
            second_score=$best_score
            best_score=$score
            best=$line
        elif [ -z "$second_score" ] ||
            awk -v a="$score" -v b="$second_score" 'BEGIN { exit !(a < b) }'; then
            second_score=$score
        fi
    done
    awk -v a="$best_score" -v b="$second_score" 'BEGIN { exit !(a < 0.8 * b) }' ||
        fail "cannot tell which record the test shows (nearest $best_score, next $second_score)"
    echo "$best"
}
