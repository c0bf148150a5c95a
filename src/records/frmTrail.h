#pragma once

#include <QWidget>

class QLabel;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace store {
class DataControl;
}

// The audit trail window, opened from the admin window's records stage: every change of a
// stored result, agent or admin password, newest first, and the row chosen in full below the
// grid. It only reads: nothing in it changes the trail. The admin window gives it its data
// control, so that the trail is read where the admin window's grids are.
class frmTrail : public QWidget {
    Q_OBJECT
public:
    frmTrail();

    QLabel* note;
    QTableView* grid;
    QPlainTextEdit* chosen; // the row chosen, whole
    QPushButton* closeButton;

    // Shows the trail of the control's record source, newest first. A trail that cannot be read
    // is told, and the grid stays empty; false then.
    bool showTrail(store::DataControl& control);

signals:
    void closed();

public slots:
    void Form_Load();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showChosen(const QModelIndex& current);
};
