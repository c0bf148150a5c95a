/*
 * Paints a keyboard heat map of per-key error rates. showAnalysis folds the analysis into one
 * lower-cased rate per key and the worst rate, then asks for a new layout and a repaint. keys()
 * lays out the numeric pad and, when any expected key was a letter, three letter rows, all
 * measured in key widths. paintEvent scales those units to the widget, colours each key through
 * colourOf and draws a legend below the keys. heightForWidth and the size hints use the same unit
 * arithmetic as paintEvent.
 */
#include "records/KeypadPicture.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace records {

namespace {

const QColor kNoError(255, 255, 255);
const QColor kWorst(214, 39, 40);
const QColor kNeverTyped(196, 196, 196);
const QColor kEdge(90, 90, 90);

constexpr double kPadWidth = 3;
constexpr double kLettersLeft = 3.6;
constexpr double kLettersWidth = 10.6; // the top row, and the gap before it
constexpr double kKeysHigh = 4;
constexpr double kLegendHigh = 0.9;
constexpr int kLargestKey = 52; // pixels

// Mixes each channel linearly and rounds to the nearest value: with share 0.5 from white to
// kWorst, red is int(255 - 41*0.5 + 0.5) = 235, green 147 and blue 148.
QColor between(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](int a, int b) { return int(a + (b - a) * share + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

// Rates above zero but under ten percent keep one decimal, so small rates don't round to a whole
// number: 0.034 gives "3.4%", 0.25 gives "25%" and 0 gives "0%".
QString percent(double rate) {
    const double value = rate * 100;
    if (value > 0 && value < 10)
        return QString::number(value, 'f', 1) + QLatin1Char('%');
    return QString::number(qRound(value)) + QLatin1Char('%');
}

} // namespace

KeypadPicture::KeypadPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("keypad"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void KeypadPicture::showAnalysis(const core::KeyAnalysis& analysis) {
    // A letter key stands for both of its cases.
    QMap<QChar, std::pair<int, int>> counts; // wrong, typed
    // Reset on each call so that letters from an earlier analysis don't keep the letter rows on
    // screen.
    letters = false;
    for (const core::ExpectedKey& key : analysis.keys) {
        const QChar character = key.expected.toLower();
        letters = letters || character.isLetter();
        // The upper- and lower-case entries for a letter add into one pair under the lower-case
        // key.
        auto& [wrong, typed] = counts[character];
        wrong += key.wrong;
        typed += key.typed;
    }
    rates.clear();
    worst = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // A key with no typed count gets no rate, so colourOf paints it grey as never typed
        // instead of dividing by zero.
        if (it->second == 0)
            continue;
        // The rate is wrong over typed: 3 wrong of 40 typed gives 0.075.
        const double rate = double(it->first) / it->second;
        rates.insert(it.key(), rate);
        worst = std::max(worst, rate);
    }
    // keysWide, and with it the size hints, depends on letters, which may just have changed.
    updateGeometry();
    update();
}

QColor KeypadPicture::colourOf(QChar key) const {
    const auto rate = rates.constFind(key.toLower());
    if (rate == rates.cend())
        return kNeverTyped;
    // Colours are relative to the worst key, which always gets the full red; when every rate is
    // zero, every typed key is white.
    return worst <= 0 ? kNoError : between(kNoError, kWorst, *rate / worst);
}

QList<KeypadPicture::Key> KeypadPicture::keys() const {
    QList<Key> placed;
    const QString pad = QStringLiteral("789456123");
    for (int i = 0; i < pad.size(); ++i)
        placed << Key{pad.at(i), QRectF(i % 3, i / 3, 1, 1)};
    placed << Key{QLatin1Char('0'), QRectF(0, 3, 2, 1)}
           << Key{QLatin1Char('.'), QRectF(2, 3, 1, 1)};
    if (!letters)
        return placed;
    const QString rows[] = {QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"),
                            QStringLiteral("zxcvbnm")};
    const double indent[] = {0, 0.25, 0.75};
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < rows[row].size(); ++i)
            placed << Key{rows[row].at(i), QRectF(kLettersLeft + indent[row] + i, row, 1, 1)};
    return placed;
}

QString KeypadPicture::label(QChar key) const {
    const QString name = QString(key.toUpper());
    // The key is looked up as given; keys() supplies lower-case letters, which matches how
    // showAnalysis stored the rates.
    const auto rate = rates.constFind(key);
    return rate == rates.cend() ? name : name + QLatin1Char('\n') + percent(*rate);
}

double KeypadPicture::keysWide() const {
    // With letters the picture is 3.6 + 10.6 = 14.2 key widths wide, otherwise 3 + 2.4 = 5.4.
    return letters ? kLettersLeft + kLettersWidth : kPadWidth + 2.4;
}

// As high as the keys drawn at that width need, no higher.
int KeypadPicture::heightForWidth(int width) const {
    // The 2 pixels taken off match the one-pixel margin paintEvent leaves on each side. For
    // example, with letters at width 500 the unit is min(52, 498/14.2 ≈ 35.07), and the height is
    // int(35.07*4.9) + 2 = 173.
    const double unit = std::min(double(kLargestKey), (width - 2) / keysWide());
    return int(unit * (kKeysHigh + kLegendHigh)) + 2;
}

QSize KeypadPicture::sizeHint() const {
    const double wide = keysWide();
    // This is the size at the largest key: with letters, 14.2*52 by 4.9*52 gives 738 by 254
    // pixels.
    return QSize(int(wide * kLargestKey), int((kKeysHigh + kLegendHigh) * kLargestKey));
}

QSize KeypadPicture::minimumSizeHint() const {
    return sizeHint() / 2;
}

void KeypadPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double wide = keysWide();
    // The unit is the largest key size that fits both the width and the height, capped at 52
    // pixels, so the keys stay square.
    const double unit = std::min(
        {double(kLargestKey), (width() - 2) / wide, (height() - 2) / (kKeysHigh + kLegendHigh)});
    const QPointF origin(1, 1);
    QFont font = this->font();
    painter.setFont(font);
    for (const Key& key : keys()) {
        const QRectF place(origin + key.place.topLeft() * unit, key.place.size() * unit);
        // The two-pixel inset on every side leaves a gap between neighbouring keys.
        const QRectF face = place.adjusted(2, 2, -2, -2);
        const QColor colour = colourOf(key.character);
        painter.setPen(kEdge);
        painter.setBrush(colour);
        painter.drawRoundedRect(face, 4, 4);
        // Dark keys take white text so the label stays readable on the reddest colours.
        painter.setPen(colour.lightness() < 120 ? Qt::white : Qt::black);
        painter.drawText(face, Qt::AlignCenter, label(key.character));
    }

    // The legend: the scale from no error to the worst key's rate, and the grey of no key.
    const double top = origin.y() + (kKeysHigh + 0.2) * unit;
    // The legend starts 0.2 units below the four key rows, and its swatches are 0.4 units high,
    // within the 0.9 units the size calculations reserve; the text baselines sit three quarters of
    // the way down the swatch height.
    const double high = unit * 0.4;
    const QFontMetricsF metrics(font);
    const QString caption = QStringLiteral("Error rate: ");
    double x = origin.x();
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x, top + high * 0.75), caption);
    x += metrics.horizontalAdvance(caption);
    painter.drawText(QPointF(x, top + high * 0.75), QStringLiteral("0%"));
    x += metrics.horizontalAdvance(QStringLiteral("0% "));
    const QRectF bar(x, top, unit * 2.5, high);
    QLinearGradient scale(bar.topLeft(), bar.topRight());
    scale.setColorAt(0, kNoError);
    scale.setColorAt(1, kWorst);
    painter.setPen(kEdge);
    painter.setBrush(scale);
    painter.drawRect(bar);
    // Each legend piece starts after the advance of the text before it, so the pieces run left to
    // right on one line.
    x = bar.right() + metrics.horizontalAdvance(QLatin1Char(' '));
    painter.setPen(Qt::black);
    const QString most = percent(worst) + QStringLiteral(" (the worst key)   ");
    painter.drawText(QPointF(x, top + high * 0.75), most);
    x += metrics.horizontalAdvance(most);
    painter.setPen(kEdge);
    painter.setBrush(kNeverTyped);
    painter.drawRect(QRectF(x, top, high, high));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x + high * 1.4, top + high * 0.75), QStringLiteral("never typed"));
}

} // namespace records
