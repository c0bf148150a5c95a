/*
 * Builds and runs the dialog that edits one examiner's test definition: a name and a scrolling
 * grid of field rows on the left, content, run settings and pass marks on the right. The
 * constructor creates every control through the create methods, then showTest copies the given
 * definition into them; definition reads them back, keeping only the first fieldCount rows and
 * only the marks whose check boxes are set. ok_Click judges that definition by core::validate and
 * by the names of the other tests, then hands it to the store callback and accepts the dialog only
 * when the callback reports it stored, checking through a QPointer that the dialog still exists.
 */
#include "records/frmTestEditor.h"

#include "records/Buttons.h"
#include "records/TestTexts.h"
#include "ui/Accessible.h"
#include "ui/Fonts.h"
#include "ui/MessageBox.h"
#include "ui/Zoomed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

const QString kTitle = QStringLiteral("Quil's Data Entry");
// The order the Accepts combo lists its kinds in; each item carries the enum's int as data, so
// showTest and definition go through findData and currentData, not the item's index.
const core::Accepts kAcceptsOrder[] = {core::Accepts::Digits, core::Accepts::DigitsAndMarks,
                                       core::Accepts::Letters, core::Accepts::Anything};

// Sets the object name and returns the same pointer with its own type, so a control can be
// created, named and assigned in one expression.
template <class W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QSpinBox* spin(QWidget* parent, const QString& name, int least, int most) {
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(least, most);
    return box;
}

// Turns seconds into a time from midnight for the duration box, such as 90 into 00:01:30, shown as
// 01:30 by its mm:ss format.
QTime timeOf(int seconds) {
    return QTime(0, 0).addSecs(seconds);
}

// A mark's box is used only while its check box is.
void enableWith(QCheckBox* given, QWidget* value) {
    // The enabled state is taken once from the check box now, then follows each toggle; the checks
    // showTest sets later reach the box through toggled.
    value->setEnabled(given->isChecked());
    QObject::connect(given, &QCheckBox::toggled, value, &QWidget::setEnabled);
}

} // namespace

frmTestEditor::frmTestEditor(const core::TestDefinition& test, int records, QStringList takenNames,
                             Store store, QWidget* parent)
    : QDialog(parent), takenNames(std::move(takenNames)), store(std::move(store)) {
    setObjectName(QStringLiteral("frmTestEditor"));
    // The dialog deletes itself on close, which is why ok_Click's callback keeps only a QPointer
    // to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowTitle(QStringLiteral("Test"));
    ui::useFont(*this, tahoma(8.25));

    name = named(new QLineEdit(this), QStringLiteral("name"));
    name->setMaxLength(core::kMaxNameLength);
    auto* nameCaption = new QLabel(QStringLiteral("&Name"), this);
    nameCaption->setBuddy(name);
    auto* nameLine = new QHBoxLayout;
    nameLine->addWidget(nameCaption);
    nameLine->addWidget(name, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(nameLine);
    // The form takes the left column's spare height, and the columns below share the width 3 to 2.
    left->addWidget(createForm(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(createContent(records));
    right->addWidget(createRun());
    right->addWidget(createMarks());
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    okButton = records::grayButton(this, "ok", QStringLiteral("&OK"), {});
    okButton->setDefault(true);
    cancelButton = records::grayButton(this, "cancel", QStringLiteral("&Cancel"), {});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columns, 1);
    whole->addLayout(buttons);
    ui::sizeFreely(*this, QSize(700, 440), QSize(760, 520));

    connect(okButton, &QPushButton::clicked, this, &frmTestEditor::ok_Click);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // describeControls needs the OK and Cancel buttons, so it runs after they are made; showTest
    // runs last, once every control it fills exists.
    describeControls();
    showTest(test);
}

// Thirty rows made once: the count shows the first of them, and a row hidden keeps what was
// typed into it, should the count grow again.
QWidget* frmTestEditor::createForm() {
    auto* box = named(new QGroupBox(QStringLiteral("Form"), this), QStringLiteral("form"));
    // The count runs from 1 to core::kMaxFields, the number of rows built below.
    fieldCount = spin(box, QStringLiteral("fieldCount"), 1, core::kMaxFields);
    auto* countCaption = new QLabel(QStringLiteral("&Fields"), box);
    countCaption->setBuddy(fieldCount);
    auto* countLine = new QHBoxLayout;
    countLine->addWidget(countCaption);
    countLine->addWidget(fieldCount);
    countLine->addStretch();

    // The rows widget has no parent here; setWidget on the scroll area below makes the scroll area
    // its owner.
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("fieldRows"));
    auto* grid = new QGridLayout(rows);
    grid->addWidget(new QLabel(QStringLiteral("Caption"), rows), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Limit"), rows), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Accepts"), rows), 0, 3);
    // Row i sits in grid row i + 1, since grid row 0 holds the column headings.
    for (int i = 0; i < core::kMaxFields; ++i) {
        // n is 1-based, so the first row's controls are named caption1, limit1 and accepts1.
        const QString n = QString::number(i + 1);
        TestFieldRow row{new QLabel(n, rows),
                         named(new QLineEdit(rows), QStringLiteral("caption") + n),
                         spin(rows, QStringLiteral("limit") + n, 1, core::kMaxFieldLimit),
                         named(new QComboBox(rows), QStringLiteral("accepts") + n)};
        row.caption->setMaxLength(core::kMaxCaptionLength);
        for (core::Accepts kind : kAcceptsOrder)
            row.accepts->addItem(records::acceptsText(kind), int(kind));
        grid->addWidget(row.number, i + 1, 0);
        grid->addWidget(row.caption, i + 1, 1);
        grid->addWidget(row.limit, i + 1, 2);
        grid->addWidget(row.accepts, i + 1, 3);
        ui::describe({{row.caption, QStringLiteral("Field %1 caption").arg(n),
                       QStringLiteral("Shown above the field's reference")},
                      {row.limit, QStringLiteral("Field %1 limit").arg(n),
                       QStringLiteral("The most characters the field takes, 1 to 64")},
                      {row.accepts, QStringLiteral("Field %1 accepts").arg(n),
                       QStringLiteral("The characters the field takes from the keyboard")}});
        fieldRows << row;
    }
    grid->setColumnStretch(1, 1);
    // The stretch on the row after the last field keeps the shown rows packed at the top when few
    // are shown.
    grid->setRowStretch(core::kMaxFields + 1, 1);
    auto* scroll = named(new QScrollArea(box), QStringLiteral("fieldScroll"));
    scroll->setWidget(rows);
    // The rows widget follows the scroll area's width, so the caption column, which has the
    // stretch, takes the spare width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* column = new QVBoxLayout(box);
    column->addLayout(countLine);
    column->addWidget(scroll, 1);
    // Connected only after all rows exist, so building them triggers no show or hide.
    connect(fieldCount, &QSpinBox::valueChanged, this, &frmTestEditor::showFieldCount);
    return box;
}

QWidget* frmTestEditor::createContent(int records) {
    auto* box = named(new QGroupBox(QStringLiteral("Content"), this), QStringLiteral("content"));
    // With 250 records the caption reads "&Imported records (250)"; with none, the button is
    // disabled and its caption points to Import CSV.
    const QString pool = records > 0 ? QStringLiteral("&Imported records (%1)").arg(records)
                                     : QStringLiteral("&Imported records (none: Import CSV...)");
    imported = named(new QRadioButton(pool, box), QStringLiteral("imported"));
    imported->setEnabled(records > 0);
    generated = named(new QRadioButton(QStringLiteral("&Generated numbers"), box),
                      QStringLiteral("generated"));
    digits = spin(box, QStringLiteral("digits"), 1, core::kMaxNumberDigits);
    decimals = spin(box, QStringLiteral("decimals"), 0, core::kMaxNumberDecimals);
    sign = named(new QCheckBox(QStringLiteral("&Sign (may be negative)"), box),
                 QStringLiteral("sign"));
    auto* rule = new QFormLayout;
    auto* digitsCaption = new QLabel(QStringLiteral("&Digits"), box);
    digitsCaption->setBuddy(digits);
    auto* decimalsCaption = new QLabel(QStringLiteral("D&ecimals"), box);
    decimalsCaption->setBuddy(decimals);
    rule->addRow(digitsCaption, digits);
    rule->addRow(decimalsCaption, decimals);
    rule->addRow(sign);
    rule->setContentsMargins(20, 0, 0, 0);
    auto* column = new QVBoxLayout(box);
    column->addWidget(imported);
    column->addWidget(generated);
    column->addLayout(rule);
    // The number settings follow Generated's checked state, but only on a change; showTest sets
    // their first state itself.
    for (QWidget* part : {static_cast<QWidget*>(digits), static_cast<QWidget*>(decimals),
                          static_cast<QWidget*>(sign)})
        connect(generated, &QRadioButton::toggled, part, &QWidget::setEnabled);
    return box;
}

QWidget* frmTestEditor::createRun() {
    auto* box = named(new QGroupBox(QStringLiteral("Run"), this), QStringLiteral("run"));
    duration = named(new QTimeEdit(box), QStringLiteral("duration"));
    duration->setDisplayFormat(QStringLiteral("mm:ss"));
    // The box keeps the duration between core::kMinSeconds and core::kMaxSeconds.
    duration->setTimeRange(timeOf(core::kMinSeconds), timeOf(core::kMaxSeconds));
    mode = named(new QComboBox(box), QStringLiteral("mode"));
    for (core::Mode kind : {core::Mode::OneRecord, core::Mode::RecordsUntilTime})
        mode->addItem(records::modeText(kind), int(kind));
    feedback = named(new QComboBox(box), QStringLiteral("feedback"));
    for (core::Feedback kind : {core::Feedback::None, core::Feedback::RedOnLeaving})
        feedback->addItem(records::feedbackText(kind), int(kind));
    practice = named(new QCheckBox(QStringLiteral("&Practice record first (never stored)"), box),
                     QStringLiteral("practice"));
    auto* form = new QFormLayout(box);
    // Each caption becomes the buddy label of its control, so its & shortcut moves focus to that
    // control.
    const auto captioned = [box, form](const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption, box);
        label->setBuddy(control);
        form->addRow(label, control);
    };
    captioned(QStringLiteral("D&uration (min:s)"), duration);
    captioned(QStringLiteral("&Mode"), mode);
    captioned(QStringLiteral("Feed&back"), feedback);
    form->addRow(practice);
    return box;
}

QWidget* frmTestEditor::createMarks() {
    auto* box = named(new QGroupBox(QStringLiteral("Pass marks and attempts"), this),
                      QStringLiteral("marks"));
    kphGiven =
        named(new QCheckBox(QStringLiteral("Net &KPH at least"), box), QStringLiteral("kphGiven"));
    kph = spin(box, QStringLiteral("kph"), 1, core::kMaxNetKphMark);
    accuracyGiven = named(new QCheckBox(QStringLiteral("&Accuracy at least"), box),
                          QStringLiteral("accuracyGiven"));
    accuracy = named(new QDoubleSpinBox(box), QStringLiteral("accuracy"));
    // Accuracy is a percentage from 0 to 100 with one decimal.
    accuracy->setRange(0, 100);
    accuracy->setDecimals(1);
    accuracy->setSuffix(QStringLiteral(" %"));
    attemptsGiven = named(new QCheckBox(QStringLiteral("A&ttempts a day at most"), box),
                          QStringLiteral("attemptsGiven"));
    attempts = spin(box, QStringLiteral("attempts"), 1, core::kMaxAttemptsPerDay);
    auto* form = new QFormLayout(box);
    form->addRow(kphGiven, kph);
    form->addRow(accuracyGiven, accuracy);
    form->addRow(attemptsGiven, attempts);
    // Each mark's box is enabled only while its check box is set.
    enableWith(kphGiven, kph);
    enableWith(accuracyGiven, accuracy);
    enableWith(attemptsGiven, attempts);
    return box;
}

void frmTestEditor::describeControls() {
    ui::describe({
        {name, QStringLiteral("Name"),
         QStringLiteral("The test's name in the Test menu and the results")},
        {fieldCount, QStringLiteral("Fields"), QStringLiteral("How many fields a record has")},
        {imported, QStringLiteral("Imported records"),
         QStringLiteral("Each attempt draws a record imported from a CSV file")},
        {generated, QStringLiteral("Generated numbers"),
         QStringLiteral("Each field is a number made at each draw")},
        {digits, QStringLiteral("Digits"), QStringLiteral("Digits before the point")},
        {decimals, QStringLiteral("Decimals"), QStringLiteral("Digits after the point")},
        {sign, QStringLiteral("Sign"), QStringLiteral("A number may be negative")},
        {duration, QStringLiteral("Duration"),
         QStringLiteral("Minutes and seconds, 10 seconds to 15 minutes")},
        {mode, QStringLiteral("Mode"),
         QStringLiteral("One record, or record after record until the time ends")},
        {feedback, QStringLiteral("Feedback"),
         QStringLiteral("None for an exam, or a wrong field shown red on leaving it")},
        {practice, QStringLiteral("Practice record"),
         QStringLiteral("One unscored record before the test, never stored")},
        {kphGiven, QStringLiteral("Net KPH mark"), QStringLiteral("Whether net KPH is judged")},
        {kph, QStringLiteral("Lowest net KPH"), QStringLiteral("The lowest net KPH that passes")},
        {accuracyGiven, QStringLiteral("Accuracy mark"),
         QStringLiteral("Whether accuracy is judged")},
        {accuracy, QStringLiteral("Lowest accuracy"),
         QStringLiteral("The lowest accuracy in percent that passes")},
        {attemptsGiven, QStringLiteral("Attempts limit"),
         QStringLiteral("Whether an agent's attempts a day are limited")},
        {attempts, QStringLiteral("Attempts a day"),
         QStringLiteral("The most attempts an agent has a day")},
        {okButton, QStringLiteral("OK"), QStringLiteral("Checks and stores the test")},
        {cancelButton, QStringLiteral("Cancel"), QStringLiteral("Closes without storing")},
    });
}

void frmTestEditor::showTest(const core::TestDefinition& test) {
    name->setText(test.name);
    for (int i = 0; i < fieldRows.size(); ++i) {
        const TestFieldRow& row = fieldRows.at(i);
        // Rows beyond the test's fields get "Field n", limit 10 and Anything, so raising the count
        // shows filled rows; for a test of 3 fields, row 4 shows "Field 4", 10 and Anything.
        const core::FormField field = i < test.fields.size()
                                          ? test.fields.at(i)
                                          : core::FormField{QStringLiteral("Field %1").arg(i + 1),
                                                            10, core::Accepts::Anything};
        row.caption->setText(field.caption);
        row.limit->setValue(field.limit);
        // findData gives -1 for a kind not listed, which leaves the combo with no item chosen.
        row.accepts->setCurrentIndex(row.accepts->findData(int(field.accepts)));
    }
    // A test with no fields still shows one row, matching the count's minimum of 1.
    fieldCount->setValue(int(std::max<qsizetype>(1, test.fields.size())));
    // Called directly because setValue emits valueChanged only on a change: the count starts at 1,
    // so for a one-field test no signal fires and the rows would keep their first state.
    showFieldCount(fieldCount->value());
    // Imported is chosen only when the pool has records; a test of imported content with an empty
    // pool opens with Generated chosen.
    const bool isImported = test.content == core::Content::Imported && imported->isEnabled();
    (isImported ? imported : generated)->setChecked(true);
    // Set here because Generated's toggled fires only when its state changes: when Imported is
    // chosen on opening, Generated never toggles and the number controls would stay enabled.
    for (QWidget* part : {static_cast<QWidget*>(digits), static_cast<QWidget*>(decimals),
                          static_cast<QWidget*>(sign)})
        part->setEnabled(!isImported);
    digits->setValue(test.numbers.digits);
    decimals->setValue(test.numbers.decimals);
    sign->setChecked(test.numbers.sign);
    duration->setTime(timeOf(test.seconds));
    mode->setCurrentIndex(mode->findData(int(test.mode)));
    feedback->setCurrentIndex(feedback->findData(int(test.feedback)));
    practice->setChecked(test.practiceRecord);
    kphGiven->setChecked(test.marks.netKph.has_value());
    // value_or fills each box even when its mark is unset, so checking the box later starts from
    // 1, 0 % or 1.
    kph->setValue(int(test.marks.netKph.value_or(1)));
    accuracyGiven->setChecked(test.marks.accuracy.has_value());
    accuracy->setValue(test.marks.accuracy.value_or(0));
    attemptsGiven->setChecked(test.attemptsPerDay.has_value());
    attempts->setValue(test.attemptsPerDay.value_or(1));
}

// Rows are hidden rather than removed; a count of 5 shows the first five rows and hides the rest
// with their text kept.
void frmTestEditor::showFieldCount(int count) {
    for (int i = 0; i < fieldRows.size(); ++i) {
        const TestFieldRow& row = fieldRows.at(i);
        for (QWidget* part : {static_cast<QWidget*>(row.number), static_cast<QWidget*>(row.caption),
                              static_cast<QWidget*>(row.limit), static_cast<QWidget*>(row.accepts)})
            part->setVisible(i < count);
    }
}

core::TestDefinition frmTestEditor::definition() const {
    core::TestDefinition test;
    // The name and every caption are trimmed, so trailing spaces reach neither validate nor the
    // name check.
    test.name = name->text().trimmed();
    // Only the first fieldCount rows are read; hidden rows are left out even though they keep
    // their text.
    for (int i = 0; i < fieldCount->value(); ++i) {
        const TestFieldRow& row = fieldRows.at(i);
        test.fields << core::FormField{row.caption->text().trimmed(), row.limit->value(),
                                       core::Accepts(row.accepts->currentData().toInt())};
    }
    test.content = imported->isChecked() ? core::Content::Imported : core::Content::Generated;
    test.numbers = {digits->value(), decimals->value(), sign->isChecked()};
    // The duration as seconds from midnight, such as 02:30 giving 150.
    test.seconds = QTime(0, 0).secsTo(duration->time());
    test.mode = core::Mode(mode->currentData().toInt());
    test.feedback = core::Feedback(feedback->currentData().toInt());
    // A mark whose check box is clear leaves its optional empty.
    if (kphGiven->isChecked())
        test.marks.netKph = kph->value();
    if (accuracyGiven->isChecked())
        test.marks.accuracy = accuracy->value();
    if (attemptsGiven->isChecked())
        test.attemptsPerDay = attempts->value();
    test.practiceRecord = practice->isChecked();
    return test;
}

void frmTestEditor::ok_Click() {
    const core::TestDefinition test = definition();
    // validate's error names the rule broken; the name is judged afterwards against the other
    // tests, ignoring case, so "Speed" is refused when "speed" is taken.
    if (const core::Expected<void> valid = core::validate(test); !valid)
        return refuse(valid.error());
    if (takenNames.contains(test.name, Qt::CaseInsensitive))
        return refuse(QStringLiteral("A test named \"%1\" is kept already.").arg(test.name));
    // The store may answer later, after the dialog was closed and deleted; the QPointer is then
    // null and the answer is dropped.
    QPointer<frmTestEditor> self(this);
    store(test, [self](const core::Expected<void>& stored) {
        if (!self)
            return;
        // A failed store keeps the dialog open with the values as typed, so OK can be tried again.
        if (!stored)
            return ui::messageBox(ui::Icon::Critical,
                                  QStringLiteral("The test was not stored.\n\nError: ") +
                                      stored.error(),
                                  kTitle, self);
        // The dialog is accepted only once the store reports the test stored.
        self->accept();
    });
}

// Each refusal shares one prefix, followed by the reason validate or the name check gave.
void frmTestEditor::refuse(const QString& why) {
    ui::messageBox(ui::Icon::Exclamation,
                   QStringLiteral("The test cannot be stored as it is: %1").arg(why), kTitle, this);
}
