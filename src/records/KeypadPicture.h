#pragma once

#include "core/KeyAnalysis.h"

#include <QColor>
#include <QWidget>

namespace records {

// A numeric keypad (7 8 9 / 4 5 6 / 1 2 3 / 0 .), and the letter keys beside it when the
// analysis holds letters, each key coloured by its error rate: white for none, the reddest
// for the worst key, grey for a key never expected. Each key shows its character and its
// error percentage; a legend under the keys reads the scale.
class KeypadPicture : public QWidget {
    Q_OBJECT
public:
    explicit KeypadPicture(QWidget* parent = nullptr);

    void showAnalysis(const core::KeyAnalysis& analysis);
    bool showsLetters() const { return letters; }
    // The colour a key is painted in.
    QColor colourOf(QChar key) const;
    // The error rate the reddest colour stands for.
    double worstRate() const { return worst; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Key {
        QChar character;
        QRectF place; // in key widths from the picture's top left
    };
    QList<Key> keys() const;
    QString label(QChar key) const;
    double keysWide() const;

    QMap<QChar, double> rates; // of the keys expected at least once
    double worst = 0;
    bool letters = false;
};

} // namespace records
