#pragma once

#include "core/KeyReplay.h"

#include <QWidget>

namespace records {

// A test's references and fields as the agent saw them at one moment of its record: each
// reference above its field, the field's text red where the system coloured it, the focused
// field framed with its cursor; the cells wrap to the view's width.
class ReplayView : public QWidget {
    Q_OBJECT
public:
    explicit ReplayView(QWidget* parent = nullptr);

    // The record whose moments are shown (its references give the cells their width), and the
    // moment shown, both kept by the caller while shown; nullptr shows nothing.
    void setRecord(const core::KeyRecord* record);
    void setState(const core::ReplayState* state);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void measure();
    int cells() const;
    int columnsFor(int width) const;
    int rowHeight() const;
    void paintCell(QPainter& painter, const QRect& cell, int slot) const;

    const core::KeyRecord* record = nullptr;
    const core::ReplayState* state = nullptr;
    int cellWidth = 0;
    int places = 0;
};

} // namespace records
